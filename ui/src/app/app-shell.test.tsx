// The frame around the views: the menu, the About box and the switching between views. The projects
// view below it talks to a real testhost.
import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, test } from "vitest";

import "../../testing/dom";
import { installTestHost } from "../../testing/install-test-host";
import { AppShell } from "./app-shell";

installTestHost();

const MENU_ENTRIES = [
  "Archiwum",
  "Eksportuj plik wymiany",
  "Importuj i scal dane",
  "Eksportuj kopię bazy",
  "Importuj bazę awaryjnie",
  "O aplikacji",
];

const menuButton = () => screen.getByRole("button", { name: "Menu" });
const entry = (name: string) => screen.queryByRole("button", { name });

describe("the header menu", { timeout: 20_000 }, () => {
  test("the menu button toggles a panel of the six entries in order", async () => {
    const { container } = render(<AppShell />);
    expect(entry("Archiwum")).toBeNull();
    await userEvent.click(menuButton());
    expect(menuButton()).toHaveAttribute("aria-expanded", "true");
    const panel = container.querySelector(".menu-panel") as HTMLElement;
    expect(
      within(panel)
        .getAllByRole("button")
        .map((button) => button.textContent),
    ).toEqual(MENU_ENTRIES);
    await userEvent.click(menuButton());
    expect(entry("Archiwum")).toBeNull();
  });

  test("while open, Tab and Shift+Tab cycle through the button and the entries", async () => {
    render(<AppShell />);
    menuButton().focus();
    await userEvent.keyboard("{Enter}");
    const stops = [menuButton(), ...MENU_ENTRIES.map((name) => entry(name))];
    for (const stop of [...stops.slice(1), stops[0]]) {
      await userEvent.tab();
      expect(stop).toHaveFocus();
    }
    await userEvent.tab({ shift: true });
    expect(entry("O aplikacji")).toHaveFocus();
  });

  test("a press outside closes the panel; the pencil then opens the label field", async () => {
    render(<AppShell />);
    await userEvent.click(menuButton());
    await userEvent.click(screen.getByRole("button", { name: "Edytuj nazwę sekcji" }));
    expect(entry("Archiwum")).toBeNull();
    expect(screen.getByRole("textbox", { name: "Nazwa sekcji" })).toHaveFocus();
  });

  test.each(MENU_ENTRIES.slice(1, 5))("%s closes the panel and leaves the view as it is", async (name) => {
    render(<AppShell />);
    await userEvent.click(menuButton());
    await userEvent.click(screen.getByRole("button", { name }));
    expect(entry(name)).toBeNull();
    expect(screen.getByRole("region", { name: "Projekty" })).toBeInTheDocument();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("Archiwum shows the archive and Powrót the projects again", async () => {
    render(<AppShell />);
    await userEvent.click(menuButton());
    await userEvent.click(screen.getByRole("button", { name: "Archiwum" }));
    expect(screen.queryByRole("region", { name: "Projekty" })).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Powrót" }));
    expect(screen.getByRole("region", { name: "Projekty" })).toBeInTheDocument();
  });
});

describe("the About box", { timeout: 20_000 }, () => {
  test("opens from the menu and closes only through Zamknij", async () => {
    render(<AppShell />);
    await userEvent.click(menuButton());
    await userEvent.click(screen.getByRole("button", { name: "O aplikacji" }));
    const dialog = screen.getByRole("dialog", { name: "Kelvo" });
    expect(dialog).toHaveAttribute("aria-modal", "true");
    expect(within(dialog).getAllByRole("listitem")).toHaveLength(7);
    expect(within(dialog).getByRole("button", { name: "Zamknij" })).toHaveFocus();

    await userEvent.keyboard("{Escape}");
    await userEvent.click(dialog.parentElement as HTMLElement);
    expect(screen.getByRole("dialog", { name: "Kelvo" })).toBeInTheDocument();

    await userEvent.click(within(dialog).getByRole("button", { name: "Zamknij" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("opened by keys, it leaves the page behind inert and gives the focus back to the menu button", async () => {
    const { container } = render(<AppShell />);
    menuButton().focus();
    await userEvent.keyboard("{Enter}");
    // Shift+Tab from the button goes round to the last entry.
    await userEvent.tab({ shift: true });
    expect(screen.getByRole("button", { name: "O aplikacji" })).toHaveFocus();
    await userEvent.keyboard("{Enter}");
    expect(container).toHaveAttribute("inert");
    await userEvent.keyboard("{Enter}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(container).not.toHaveAttribute("inert");
    expect(menuButton()).toHaveFocus();
  });
});
