import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";

import "../../testing/dom";
import { InlineTitleForm } from "./inline-title-form";

function renderForm(onSave = vi.fn(() => Promise.resolve())) {
  const onCancel = vi.fn();
  render(<InlineTitleForm placeholder="Tytuł projektu" onSave={onSave} onCancel={onCancel} />);
  return { onSave, onCancel, field: screen.getByPlaceholderText("Tytuł projektu") };
}

describe("InlineTitleForm", () => {
  test("takes the focus and saves the trimmed title with Enter or the confirm button", async () => {
    const { onSave, onCancel, field } = renderForm();
    expect(field).toHaveFocus();
    await userEvent.keyboard("  Nowy projekt \t{Enter}");
    expect(onSave).toHaveBeenLastCalledWith("Nowy projekt");
    await userEvent.click(screen.getByRole("button", { name: "Zapisz" }));
    expect(onSave).toHaveBeenCalledTimes(2);
    expect(onCancel).not.toHaveBeenCalled();
  });

  test.each([
    ["a title of white space only", "   {Enter}"],
    ["Escape", "Coś{Escape}"],
  ])("%s cancels and saves nothing", async (_name, keys) => {
    const { onSave, onCancel } = renderForm();
    await userEvent.keyboard(keys);
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(onSave).not.toHaveBeenCalled();
  });

  test("the cancel button cancels", async () => {
    const { onCancel } = renderForm();
    await userEvent.click(screen.getByRole("button", { name: "Anuluj" }));
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  test("keeps the typed text after a save, for its owner to remove or keep", async () => {
    const { field } = renderForm(vi.fn(() => Promise.reject(new Error("disk full")).catch(() => undefined)));
    await userEvent.keyboard("Zostaje{Enter}");
    expect(field).toHaveValue("Zostaje");
  });
});
