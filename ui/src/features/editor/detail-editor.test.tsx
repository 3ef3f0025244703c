// The detail editor against the real host and SQLite (a testhost per file). The save goes through a
// spy that passes every call on to the session's statement, so a test sees when a save starts.
import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import "../../../testing/dom";
import { noteRepository } from "../../store/note-repository";
import { NoteSession } from "../../store/note-session";
import { installTestHost } from "../../../testing/install-test-host";
import { clearDatabase, rawExecute, rawSelect, setColumns } from "../../../testing/store-fixtures";
import { DetailEditor } from "./detail-editor";

installTestHost();

const user = userEvent.setup({ delay: null });

async function createDetail(columns: Record<string, string | null> = {}) {
  const project = await noteRepository.exclusive((session) => session.createNote(null, "Projekt"));
  const detail = await noteRepository.exclusive((session) => session.createNote(project.id, "Szkic"));
  await setColumns(detail.id, {
    body: "Pierwsza linia",
    created_at: "2024-12-14T17:41:00.000Z",
    updated_at: "2024-12-15T08:05:00.000Z",
    ...columns,
  });
  return detail.id;
}

async function storedText(id: string) {
  const [row] = await rawSelect("SELECT title, body, updated_at FROM notes WHERE id = ?", [id]);
  return row;
}

/** Renders the editor and waits until the note is read; `onBack` records the stored text it found. */
async function openEditor(id: string) {
  const textAtBack: Promise<unknown>[] = [];
  const onBack = vi.fn(() => {
    textAtBack.push(storedText(id));
  });
  const view = render(<DetailEditor noteId={id} onBack={onBack} />);
  const title = await screen.findByRole("textbox", { name: "Tytuł detalu" });
  const body = screen.getByRole("textbox", { name: "Treść detalu" });
  const status = screen.getByRole("status");
  return { view, title, body, status, onBack, textAtBack };
}

const dates = () => Array.from(document.querySelectorAll(".date-meta"), (block) => block.textContent ?? "");

describe("DetailEditor", () => {
  beforeEach(async () => {
    await clearDatabase();
  });
  afterEach(() => vi.restoreAllMocks());

  test.each([
    ["an active detail", {}, ["Dodano14 gru 2024, 18:41", "Zmieniono15 gru 2024, 09:05"]],
    [
      "a completed detail",
      { status: "completed", completed_at: "2025-01-02T11:00:00.000Z" },
      ["Dodano14 gru 2024, 18:41", "Zmieniono15 gru 2024, 09:05", "Ukończono2 sty 2025, 12:00"],
    ],
  ])("opens %s with its title, body and dates", async (_, columns, shown) => {
    const id = await createDetail(columns);
    render(<DetailEditor noteId={id} onBack={vi.fn()} />);
    expect(screen.getByText("Ładowanie...")).toBeInTheDocument();
    expect(await screen.findByRole("textbox", { name: "Tytuł detalu" })).toHaveValue("Szkic");
    expect(screen.getByPlaceholderText("Treść detalu")).toHaveValue("Pierwsza linia");
    expect(screen.getByRole("status")).toHaveTextContent("Zapisano");
    expect(dates()).toEqual(shown);
  });

  test("'Powrót' without a change saves nothing", async () => {
    const save = vi.spyOn(NoteSession.prototype, "updateNoteText");
    const { status, onBack } = await openEditor(await createDetail());
    await user.click(screen.getByRole("button", { name: "Powrót" }));
    await waitFor(() => expect(onBack).toHaveBeenCalledOnce());
    expect(save).not.toHaveBeenCalled();
    expect(status).toHaveTextContent("Zapisano");
  });

  test("typing saves the whole draft after a pause", async () => {
    const save = vi.spyOn(NoteSession.prototype, "updateNoteText");
    const id = await createDetail();
    const { body, status } = await openEditor(id);
    await user.type(body, " i druga");
    await waitFor(() => expect(save).toHaveBeenCalledOnce(), { timeout: 3_000 });
    expect(save).toHaveBeenCalledWith(
      id,
      { title: "Szkic", body: "Pierwsza linia i druga" },
      expect.any(String),
    );
    await waitFor(() => expect(status).toHaveTextContent("Zapisano"));
    expect(await storedText(id)).toMatchObject({ body: "Pierwsza linia i druga" });
  });

  test("leaving a field saves at once", async () => {
    const save = vi.spyOn(NoteSession.prototype, "updateNoteText");
    const id = await createDetail();
    const { title, body, status } = await openEditor(id);
    await user.clear(title);
    await user.type(title, "Plan");
    expect(save).not.toHaveBeenCalled();
    await user.click(body);
    // Called on leaving the field, before any pause could have started it.
    expect(save).toHaveBeenCalledWith(id, { title: "Plan", body: "Pierwsza linia" }, expect.any(String));
    await waitFor(() => expect(status).toHaveTextContent("Zapisano"));
    expect(await storedText(id)).toMatchObject({ title: "Plan" });
  });

  // Escape leaves the focus in the field: nothing saves on leaving it, the way back itself must.
  test.each([
    ["'Powrót'", () => user.click(screen.getByRole("button", { name: "Powrót" }))],
    ["Escape in the body", () => user.keyboard("{Escape}")],
  ])("%s saves the draft before it leaves", async (_, leave) => {
    const id = await createDetail();
    const { body, onBack, textAtBack } = await openEditor(id);
    await user.type(body, "!");
    await leave();
    await waitFor(() => expect(onBack).toHaveBeenCalledOnce());
    expect(await textAtBack[0]).toMatchObject({ body: "Pierwsza linia!" });
  });

  // Another window deleted the detail: the save changes no row, which must not pass for a save.
  test("typing into a detail deleted elsewhere shows the failure, never 'Zapisano', and keeps the text", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const id = await createDetail();
    const { body, status } = await openEditor(id);
    await rawExecute("DELETE FROM notes WHERE id = ?", [id]);
    await user.type(body, " i druga");
    expect(await screen.findByRole("alert", {}, { timeout: 3_000 })).toHaveTextContent(
      "Nie udało się zapisać zmian.",
    );
    expect(status).not.toHaveTextContent("Zapisano");
    expect(body).toHaveValue("Pierwsza linia i druga");
    expect(log).toHaveBeenCalled();
  });

  test("a failed save keeps the user in the editor with the banner, and the next save hides it", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const id = await createDetail();
    const { body, status, onBack } = await openEditor(id);
    await rawExecute(
      "CREATE TEMP TRIGGER refuse_update BEFORE UPDATE ON notes BEGIN SELECT RAISE(ABORT, 'update refused'); END",
    );
    try {
      await user.type(body, "?");
      await user.click(screen.getByRole("button", { name: "Powrót" }));
      expect(await screen.findByRole("alert")).toHaveTextContent("Nie udało się zapisać zmian.");
      // The status tells the failure apart from a save under way, with what happens next beside it.
      // On a slow machine the typing's own save may have failed first, so the banner can be there
      // while the save of "Powrót" is still under way.
      await waitFor(() => expect(status).toHaveTextContent("Nie zapisano"));
      expect(screen.getByText("Kolejna próba za kilka sekund.")).toBeInTheDocument();
      expect(log).toHaveBeenCalledWith(expect.stringContaining("update refused"));
    } finally {
      await rawExecute("DROP TRIGGER refuse_update");
    }
    await user.click(screen.getByRole("button", { name: "Powrót" }));
    await waitFor(() => expect(onBack).toHaveBeenCalledOnce());
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
    expect(await storedText(id)).toMatchObject({ body: "Pierwsza linia?" });
  });

  test("a note that cannot be read shows only the banner", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const id = await createDetail();
    await rawExecute("ALTER TABLE notes RENAME TO notes_away");
    try {
      render(<DetailEditor noteId={id} onBack={vi.fn()} />);
      expect(await screen.findByRole("alert")).toHaveTextContent("Nie udało się otworzyć edytora.");
      expect(screen.queryByRole("button", { name: "Powrót" })).not.toBeInTheDocument();
      expect(screen.queryByRole("textbox")).not.toBeInTheDocument();
      expect(log).toHaveBeenCalledWith(expect.stringContaining("no such table: notes"));
    } finally {
      await rawExecute("ALTER TABLE notes_away RENAME TO notes");
    }
  });

  test("closing the window first saves the pending draft, through the hook the open editor sets", async () => {
    const id = await createDetail();
    const { body, view } = await openEditor(id);
    await user.type(body, " przed zamknięciem");
    const beforeClose = window.__KELVO_BEFORE_CLOSE__;
    expect(beforeClose).toBeTypeOf("function");
    await act(() => beforeClose?.());
    expect(await storedText(id)).toMatchObject({ body: "Pierwsza linia przed zamknięciem" });

    view.unmount();
    expect(window.__KELVO_BEFORE_CLOSE__).toBeUndefined();
  });
});
