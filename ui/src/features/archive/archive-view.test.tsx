// The archive view against the real host and SQLite (a testhost per file).
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import "../../../testing/dom";
import { archiveNote } from "../../store/lifecycle";
import { noteRepository } from "../../store/note-repository";
import { installTestHost } from "../../../testing/install-test-host";
import { clearDatabase, rawExecute, rawSelect, setColumns } from "../../../testing/store-fixtures";
import { ArchiveView } from "./archive-view";

installTestHost();

const user = userEvent.setup({ delay: null });

/** A project "Dom" with the details "Okna" and "Drzwi", all archived at 2024-12-14 17:41 UTC. */
async function archivedProject() {
  const project = await noteRepository.exclusive((session) => session.createNote(null, "Dom"));
  await noteRepository.exclusive((session) => session.createNote(project.id, "Okna"));
  await noteRepository.exclusive((session) => session.createNote(project.id, "Drzwi"));
  await noteRepository.exclusive((session) => archiveNote(session, project.id, "2024-12-14T17:41:00.000Z"));
  return project.id;
}

function renderView() {
  const onBack = vi.fn();
  render(<ArchiveView onBack={onBack} />);
  return onBack;
}

const entries = () => screen.queryAllByRole("listitem");
const entryOf = async (title: string) =>
  (await screen.findByRole("heading", { name: title })).closest("li") as HTMLElement;

const storedRows = async () =>
  (await rawSelect("SELECT title || ':' || status AS row FROM notes ORDER BY title")).map((row) => row.row);

describe("ArchiveView", () => {
  beforeEach(async () => {
    await clearDatabase();
  });
  afterEach(() => vi.restoreAllMocks());

  test("an empty archive says so", async () => {
    const onBack = renderView();
    expect(await screen.findByText("Archiwum jest puste.")).toBeInTheDocument();
    expect(entries()).toEqual([]);
    await user.click(screen.getByRole("button", { name: "Powrót" }));
    expect(onBack).toHaveBeenCalledOnce();
  });

  test("lists an archived project and its details with kind lines and four dates", async () => {
    const projectId = await archivedProject();
    // Archiving sets a completion time; a record merged from elsewhere may come without one.
    await setColumns(projectId, { completed_at: null, created_at: "2024-03-09T23:00:00.000Z" });
    renderView();
    const project = within(await entryOf("Dom"));
    expect(project.getByText("Projekt")).toBeInTheDocument();
    for (const detail of ["Okna", "Drzwi"]) {
      expect(within(await entryOf(detail)).getByText("Detal w projekcie: Dom")).toBeInTheDocument();
    }
    const dates = Array.from(
      project.getAllByText(/^(Dodano|Zmieniono|Ukończono|Zarchiwizowano)$/),
      (label) => label.parentElement?.textContent,
    );
    expect(dates).toEqual([
      "Dodano10 mar 2024, 00:00",
      "Zmieniono14 gru 2024, 18:41",
      "Ukończonobrak",
      "Zarchiwizowano14 gru 2024, 18:41",
    ]);
    expect(entries()).toHaveLength(3);
  });

  test("a detail of an archived project is not restored and says why; the project brings all back", async () => {
    const log = vi.spyOn(console, "error");
    await archivedProject();
    renderView();
    await user.click(within(await entryOf("Okna")).getByRole("button", { name: "Przywróć" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("Najpierw przywróć projekt nadrzędny.");
    expect(entries()).toHaveLength(3);
    expect(log).not.toHaveBeenCalled();

    await user.click(within(await entryOf("Dom")).getByRole("button", { name: "Przywróć" }));
    expect(await screen.findByText("Archiwum jest puste.")).toBeInTheDocument();
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
    expect(await storedRows()).toEqual(["Dom:completed", "Drzwi:completed", "Okna:completed"]);
  });

  test("deleting for good asks first; the dialog closes only through its buttons", async () => {
    const projectId = await archivedProject();
    renderView();
    await user.click(within(await entryOf("Dom")).getByRole("button", { name: "Usuń trwale" }));
    const dialog = screen.getByRole("dialog", { name: "Usunąć trwale?" });
    expect(dialog).toHaveTextContent("Tej operacji nie można cofnąć.");
    await user.keyboard("{Escape}");
    await user.click(dialog.parentElement as HTMLElement);
    expect(screen.getByRole("dialog")).toBeInTheDocument();

    await user.click(within(dialog).getByRole("button", { name: "Anuluj" }));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(entries()).toHaveLength(3);

    await user.click(within(await entryOf("Dom")).getByRole("button", { name: "Usuń trwale" }));
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Usuń trwale" }));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(await screen.findByText("Archiwum jest puste.")).toBeInTheDocument();
    expect(await storedRows()).toEqual([]);
    expect(
      await rawSelect("SELECT note_id FROM sync_tombstones WHERE note_id = ?", [projectId]),
    ).toHaveLength(1);
  });

  test("a failed deletion shows the banner and keeps the list", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await archivedProject();
    await rawExecute(
      "CREATE TEMP TRIGGER refuse_delete BEFORE DELETE ON notes BEGIN SELECT RAISE(ABORT, 'delete refused'); END",
    );
    try {
      renderView();
      await user.click(within(await entryOf("Okna")).getByRole("button", { name: "Usuń trwale" }));
      await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Usuń trwale" }));
      expect(await screen.findByRole("alert")).toHaveTextContent("Nie udało się zapisać zmian.");
      expect(entries()).toHaveLength(3);
      expect(log).toHaveBeenCalledWith(expect.stringContaining("delete refused"));
    } finally {
      await rawExecute("DROP TRIGGER refuse_delete");
    }
  });

  test("a failed load shows the banner together with the empty text", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await rawExecute("ALTER TABLE notes RENAME TO notes_away");
    try {
      renderView();
      expect(await screen.findByRole("alert")).toHaveTextContent("Nie udało się wczytać archiwum.");
      expect(screen.getByText("Archiwum jest puste.")).toBeInTheDocument();
      await waitFor(() => expect(log).toHaveBeenCalledWith(expect.stringContaining("no such table")));
    } finally {
      await rawExecute("ALTER TABLE notes_away RENAME TO notes");
    }
  });
});
