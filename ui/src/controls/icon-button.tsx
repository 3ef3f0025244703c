// A button that shows only an icon. The icon is decoration, so the button carries the accessible name
// and the tooltip; both are required or defaulted here, so that no icon button goes unnamed.
import type { ButtonHTMLAttributes, ReactNode, Ref } from "react";

type ButtonProps = Omit<ButtonHTMLAttributes<HTMLButtonElement>, "aria-label" | "title" | "children">;

interface IconButtonProps extends ButtonProps {
  /** The accessible name. */
  label: string;
  /** The text shown on hover; the label unless given. */
  tooltip?: string;
  /** "mini" for the small ones beside a row or a field; the bare one, as large as its icon, by default. */
  size?: "bare" | "mini";
  /** The icon. */
  children: ReactNode;
  ref?: Ref<HTMLButtonElement>;
}

export function IconButton({
  label,
  tooltip = label,
  size = "bare",
  className,
  type = "button",
  children,
  ...button
}: IconButtonProps) {
  const sizeClass = size === "mini" ? "mini-icon-button" : "icon-button";
  return (
    <button
      type={type}
      className={className === undefined ? sizeClass : `${sizeClass} ${className}`}
      title={tooltip}
      aria-label={label}
      {...button}
    >
      {children}
    </button>
  );
}
