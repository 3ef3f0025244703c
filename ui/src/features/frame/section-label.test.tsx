import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, test } from "vitest";

import "../../../testing/dom";
import { HEADER_LABEL_KEY } from "./header-label";
import { SectionLabel } from "./section-label";

async function startEditing(stored?: string) {
  if (stored !== undefined) localStorage.setItem(HEADER_LABEL_KEY, stored);
  render(
    <>
      <SectionLabel />
      <p>elsewhere</p>
    </>,
  );
  await userEvent.click(screen.getByRole("button", { name: "Edytuj nazwę sekcji" }));
  return screen.getByRole<HTMLInputElement>("textbox", { name: "Nazwa sekcji" });
}

describe("SectionLabel", () => {
  test("the field opens focused with the whole label selected, so typing replaces it", async () => {
    const field = await startEditing("Zlecenia");
    expect(field).toHaveFocus();
    expect([field.selectionStart, field.selectionEnd]).toEqual([0, "Zlecenia".length]);
    await userEvent.keyboard("Klienci");
    expect(field).toHaveValue("Klienci");
  });

  test.each([
    ["Enter", async () => userEvent.keyboard("{Enter}")],
    ["the confirm button", async () => userEvent.click(screen.getByRole("button", { name: "Zapisz nazwę" }))],
  ])("confirming with %s shows and stores the trimmed label as typed", async (_name, confirm) => {
    await startEditing();
    await userEvent.keyboard("  małe litery  ");
    await confirm();
    expect(screen.queryByRole("textbox")).toBeNull();
    expect(screen.getByText("małe litery")).toBeInTheDocument();
    expect(localStorage.getItem(HEADER_LABEL_KEY)).toBe("małe litery");
  });

  test("an emptied label shows and stores PROJEKTY", async () => {
    await startEditing("Zlecenia");
    await userEvent.keyboard("{Backspace}{Enter}");
    expect(screen.getByText("PROJEKTY")).toBeInTheDocument();
    expect(localStorage.getItem(HEADER_LABEL_KEY)).toBe("PROJEKTY");
  });

  test.each([
    ["Escape", async () => userEvent.keyboard("{Escape}")],
    ["the cancel button", async () => userEvent.click(screen.getByRole("button", { name: "Anuluj edycję" }))],
  ])("cancelling with %s brings back the label and writes nothing", async (_name, cancel) => {
    const field = await startEditing("Zlecenia");
    await userEvent.keyboard("Inna nazwa");
    await cancel();
    expect(field).not.toBeInTheDocument();
    expect(screen.getByText("Zlecenia")).toBeInTheDocument();
    expect(localStorage.getItem(HEADER_LABEL_KEY)).toBe("Zlecenia");
    // The next edit starts again from the shown label, not from the abandoned draft.
    await userEvent.click(screen.getByRole("button", { name: "Edytuj nazwę sekcji" }));
    expect(screen.getByRole("textbox", { name: "Nazwa sekcji" })).toHaveValue("Zlecenia");
  });

  test("a press elsewhere leaves the field open with its draft", async () => {
    const field = await startEditing();
    await userEvent.keyboard("Szkic");
    await userEvent.click(screen.getByText("elsewhere"));
    expect(field).not.toHaveFocus();
    expect(screen.getByRole("textbox", { name: "Nazwa sekcji" })).toHaveValue("Szkic");
  });
});
