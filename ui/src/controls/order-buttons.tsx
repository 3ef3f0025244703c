// Up and down buttons that move a row one place among its siblings.
import type { MouseEvent } from "react";

import { IconButton } from "./icon-button";
import { ChevronDownIcon, ChevronUpIcon } from "./icons";

interface OrderButtonsProps {
  index: number;
  count: number;
  onMoveUp: () => void;
  onMoveDown: () => void;
}

// Stopped on the column itself, so that presses on a disabled button or between the two do not
// select or open the row either.
const keepFromRow = (event: MouseEvent) => event.stopPropagation();

export function OrderButtons({ index, count, onMoveUp, onMoveDown }: OrderButtonsProps) {
  return (
    <div
      className="order-buttons"
      role="group"
      aria-label="Zmień kolejność"
      onClick={keepFromRow}
      onDoubleClick={keepFromRow}
    >
      <IconButton size="mini" label="Przesuń w górę" disabled={index === 0} onClick={onMoveUp}>
        <ChevronUpIcon size={15} />
      </IconButton>
      <IconButton size="mini" label="Przesuń w dół" disabled={index === count - 1} onClick={onMoveDown}>
        <ChevronDownIcon size={15} />
      </IconButton>
    </div>
  );
}
