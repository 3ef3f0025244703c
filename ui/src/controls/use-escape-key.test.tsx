// Escape as a view's way back: taken only when nothing else took it and no dialog is open.
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";

import "../../testing/dom";
import { useEscapeKey } from "./use-escape-key";

const user = userEvent.setup({ delay: null });

function View({ onEscape, enabled, dialog }: { onEscape: () => void; enabled: boolean; dialog: boolean }) {
  useEscapeKey(onEscape, enabled);
  return (
    <>
      <input aria-label="Zwykłe pole" />
      <input
        aria-label="Pole z własnym Escape"
        onKeyDown={(event) => {
          if (event.key === "Escape") event.preventDefault();
        }}
      />
      {dialog && (
        <div role="dialog" aria-modal="true" aria-label="Pytanie">
          <button type="button">Anuluj</button>
        </div>
      )}
    </>
  );
}

describe("useEscapeKey", () => {
  test.each([
    ["Escape in a plain field", "Zwykłe pole", "{Escape}", true, false, 1],
    ["Escape with the focus nowhere", null, "{Escape}", true, false, 1],
    ["another key", "Zwykłe pole", "{Enter}", true, false, 0],
    ["Escape in a field that handles it itself", "Pole z własnym Escape", "{Escape}", true, false, 0],
    ["Escape while a dialog is open", "Zwykłe pole", "{Escape}", true, true, 0],
    ["Escape while not enabled", "Zwykłe pole", "{Escape}", false, false, 0],
  ])("%s", async (_, focus, keys, enabled, dialog, calls) => {
    const onEscape = vi.fn();
    render(<View onEscape={onEscape} enabled={enabled} dialog={dialog} />);
    if (focus !== null) await user.click(screen.getByRole("textbox", { name: focus }));
    await user.keyboard(keys);
    expect(onEscape).toHaveBeenCalledTimes(calls);
  });
});
