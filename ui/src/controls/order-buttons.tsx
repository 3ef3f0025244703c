// Up and down buttons that move a row one place among its siblings.
import type { MouseEvent } from "react";

import { IconButton } from "./icon-button";
import { ChevronDownIcon, ChevronUpIcon } from "./icons";

interface OrderButtonsProps {
  /** A cell of a list's grid, whose rows are one Tab stop: the buttons stay out of the Tab order. */
  cell?: boolean;
  index: number;
  count: number;
  onMoveUp: () => void;
  onMoveDown: () => void;
}

// Stopped on the column itself, so that presses on a disabled button or between the two do not
// select or open the row either.
const keepFromRow = (event: MouseEvent) => event.stopPropagation();

export function OrderButtons({ cell = false, index, count, onMoveUp, onMoveDown }: OrderButtonsProps) {
  const tabIndex = cell ? -1 : undefined;
  return (
    <div
      className="order-buttons"
      role={cell ? "gridcell" : "group"}
      aria-label="Zmień kolejność"
      onClick={keepFromRow}
      onDoubleClick={keepFromRow}
    >
      <IconButton
        size="mini"
        label="Przesuń w górę"
        disabled={index === 0}
        tabIndex={tabIndex}
        onClick={onMoveUp}
      >
        <ChevronUpIcon size={15} />
      </IconButton>
      <IconButton
        size="mini"
        label="Przesuń w dół"
        disabled={index === count - 1}
        tabIndex={tabIndex}
        onClick={onMoveDown}
      >
        <ChevronDownIcon size={15} />
      </IconButton>
    </div>
  );
}
