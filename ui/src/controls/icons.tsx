// Line icons on a 24-unit grid, drawn in the colour of the control that holds them. They are
// decoration: the control around an icon carries the accessible name.
import type { ReactNode } from "react";

interface IconProps {
  size: number;
}

function LineIcon({
  size,
  strokeWidth = 2,
  children,
}: IconProps & { strokeWidth?: number; children: ReactNode }) {
  return (
    <svg
      className="icon"
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {children}
    </svg>
  );
}

export function EllipsisVerticalIcon({ size }: IconProps) {
  return (
    <LineIcon size={size}>
      <circle cx="12" cy="5" r="1" />
      <circle cx="12" cy="12" r="1" />
      <circle cx="12" cy="19" r="1" />
    </LineIcon>
  );
}

export function SearchIcon({ size }: IconProps) {
  return (
    <LineIcon size={size}>
      <circle cx="11" cy="11" r="7" />
      <path d="m20 20-4-4" />
    </LineIcon>
  );
}

export function PencilIcon({ size }: IconProps) {
  return (
    <LineIcon size={size}>
      <path d="M17 3a2.85 2.85 0 0 1 4 4L7.5 20.5 2 22l1.5-5.5Z" />
      <path d="m15 5 4 4" />
    </LineIcon>
  );
}

/** The status button draws its check mark heavier than the other icons. */
export function CheckIcon({ size, heavy = false }: IconProps & { heavy?: boolean }) {
  return (
    <LineIcon size={size} strokeWidth={heavy ? 3 : 2}>
      <path d="M20 6 9 17l-5-5" />
    </LineIcon>
  );
}

export function CloseIcon({ size }: IconProps) {
  return (
    <LineIcon size={size}>
      <path d="M18 6 6 18" />
      <path d="m6 6 12 12" />
    </LineIcon>
  );
}

export function ChevronUpIcon({ size }: IconProps) {
  return (
    <LineIcon size={size}>
      <path d="m18 15-6-6-6 6" />
    </LineIcon>
  );
}

export function ChevronDownIcon({ size }: IconProps) {
  return (
    <LineIcon size={size}>
      <path d="m6 9 6 6 6-6" />
    </LineIcon>
  );
}

export function PlusIcon({ size }: IconProps) {
  return (
    <LineIcon size={size}>
      <path d="M12 5v14" />
      <path d="M5 12h14" />
    </LineIcon>
  );
}

export function ArrowLeftIcon({ size }: IconProps) {
  return (
    <LineIcon size={size}>
      <path d="M19 12H5" />
      <path d="m12 19-7-7 7-7" />
    </LineIcon>
  );
}

export function RotateCounterClockwiseIcon({ size }: IconProps) {
  return (
    <LineIcon size={size}>
      <path d="M3 12a9 9 0 1 0 9-9 9.75 9.75 0 0 0-6.74 2.74L3 8" />
      <path d="M3 3v5h5" />
    </LineIcon>
  );
}

export function TrashIcon({ size }: IconProps) {
  return (
    <LineIcon size={size}>
      <path d="M3 6h18" />
      <path d="M19 6v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V6" />
      <path d="M8 6V4a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2" />
      <path d="M10 11v6" />
      <path d="M14 11v6" />
    </LineIcon>
  );
}
