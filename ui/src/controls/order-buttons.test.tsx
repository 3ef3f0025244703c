import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";

import "../../testing/dom";
import { OrderButtons } from "./order-buttons";

function renderInRow(index: number, count: number) {
  const moves = { onMoveUp: vi.fn(), onMoveDown: vi.fn() };
  const row = { onClick: vi.fn(), onDoubleClick: vi.fn() };
  render(
    <div {...row}>
      <OrderButtons index={index} count={count} {...moves} />
    </div>,
  );
  const group = within(screen.getByRole("group", { name: "Zmień kolejność" }));
  return {
    ...moves,
    row,
    up: group.getByRole("button", { name: "Przesuń w górę" }),
    down: group.getByRole("button", { name: "Przesuń w dół" }),
  };
}

describe("OrderButtons", () => {
  test.each([
    { index: 0, count: 1, upDisabled: true, downDisabled: true },
    { index: 0, count: 3, upDisabled: true, downDisabled: false },
    { index: 1, count: 3, upDisabled: false, downDisabled: false },
    { index: 2, count: 3, upDisabled: false, downDisabled: true },
  ])("at $index of $count: up disabled $upDisabled, down disabled $downDisabled", (row) => {
    const { up, down } = renderInRow(row.index, row.count);
    expect(up.hasAttribute("disabled")).toBe(row.upDisabled);
    expect(down.hasAttribute("disabled")).toBe(row.downDisabled);
  });

  test("a double click on a button is two moves and neither a press nor a double press of the row", async () => {
    const { onMoveUp, onMoveDown, row, up, down } = renderInRow(1, 3);
    await userEvent.dblClick(up);
    await userEvent.click(down);
    expect(onMoveUp).toHaveBeenCalledTimes(2);
    expect(onMoveDown).toHaveBeenCalledTimes(1);
    expect(row.onClick).not.toHaveBeenCalled();
    expect(row.onDoubleClick).not.toHaveBeenCalled();
  });
});
