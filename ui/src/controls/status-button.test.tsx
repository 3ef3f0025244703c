import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import "../../testing/dom";
import type { NoteStatus } from "../store/records";
import { StatusButton } from "./status-button";

function renderInRow(status: NoteStatus = "active") {
  const actions = { onToggle: vi.fn(), onArchive: vi.fn() };
  const row = { onClick: vi.fn(), onDoubleClick: vi.fn() };
  render(
    <div {...row}>
      <StatusButton status={status} {...actions} />
    </div>,
  );
  return { ...actions, row, button: screen.getByRole("button", { name: "Zmień status" }) };
}

describe("StatusButton", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());
  const user = () => userEvent.setup({ advanceTimers: (ms) => vi.advanceTimersByTime(ms) });

  test("one click toggles 225 ms later and never reaches the row", async () => {
    const { onToggle, onArchive, row, button } = renderInRow();
    await user().click(button);
    vi.advanceTimersByTime(224);
    expect(onToggle).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(onToggle).toHaveBeenCalledTimes(1);
    expect(onArchive).not.toHaveBeenCalled();
    expect(row.onClick).not.toHaveBeenCalled();
  });

  test("a double click archives, never toggles, and never reaches the row", async () => {
    const { onToggle, onArchive, row, button } = renderInRow();
    await user().dblClick(button);
    vi.advanceTimersByTime(1000);
    expect(onArchive).toHaveBeenCalledTimes(1);
    expect(onToggle).not.toHaveBeenCalled();
    expect(row.onClick).not.toHaveBeenCalled();
    expect(row.onDoubleClick).not.toHaveBeenCalled();
  });

  test.each<[NoteStatus, boolean]>([
    ["active", false],
    ["completed", true],
    ["archived", true],
  ])("status %s shows the completed look: %s", (status, completed) => {
    const { button } = renderInRow(status);
    expect(button.classList.contains("is-completed")).toBe(completed);
    const check = button.querySelector("svg");
    expect(check !== null).toBe(completed);
    if (check !== null) expect(check.getAttribute("stroke-width")).toBe("3");
    expect(button).toHaveAttribute("title", "1 klik: ukończ lub cofnij. 2 kliknięcia: archiwizuj.");
  });
});
