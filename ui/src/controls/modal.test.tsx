// The one modal mechanism: the rest of the page inert while it is open, Tab kept inside, and the
// focus back where it was afterwards.
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, test } from "vitest";

import "../../testing/dom";
import { Modal } from "./modal";

function Page() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Otwórz
      </button>
      {open && (
        <Modal labelledBy="question">
          <h2 id="question">Pytanie</h2>
          <button type="button">Pierwszy</button>
          <button type="button" onClick={() => setOpen(false)}>
            Ostatni
          </button>
        </Modal>
      )}
    </>
  );
}

const named = (name: string) => screen.getByRole("button", { name });

describe("Modal", () => {
  test("makes the rest inert while open, then frees it and gives the focus back", async () => {
    const { container } = render(<Page />);
    await userEvent.click(named("Otwórz"));
    const dialog = screen.getByRole("dialog", { name: "Pytanie" });
    expect(dialog).toHaveAttribute("aria-modal", "true");
    expect(container).toHaveAttribute("inert");
    expect(dialog.closest("[inert]")).toBeNull();

    await userEvent.click(named("Ostatni"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(container).not.toHaveAttribute("inert");
    expect(named("Otwórz")).toHaveFocus();
  });

  test("leaves inert what was inert before it opened", async () => {
    const other = document.body.appendChild(document.createElement("div"));
    other.setAttribute("inert", "");
    render(<Page />);
    await userEvent.click(named("Otwórz"));
    await userEvent.click(named("Ostatni"));
    expect(other).toHaveAttribute("inert");
    other.remove();
  });

  test("Tab and Shift+Tab cycle through its own controls", async () => {
    render(<Page />);
    await userEvent.click(named("Otwórz"));
    named("Ostatni").focus();
    await userEvent.tab();
    expect(named("Pierwszy")).toHaveFocus();
    await userEvent.tab({ shift: true });
    expect(named("Ostatni")).toHaveFocus();
    await userEvent.tab({ shift: true });
    expect(named("Pierwszy")).toHaveFocus();
  });
});
