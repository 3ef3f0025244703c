// The projects view against the real host and SQLite (a testhost per file); the browser tests cover
// the same paths in Chromium with the built page.
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import "../../../testing/dom";
import { noteRepository } from "../../store/note-repository";
import { NoteSession } from "../../store/note-session";
import { clearDatabase, rawExecute, rawSelect } from "../../../testing/store-fixtures";
import { installTestHost } from "../../../testing/install-test-host";
import { readProjectsEarly } from "./early-projects-read";
import { forgetProjects } from "./projects-memory";
import { ProjectsView } from "./projects-view";

installTestHost();

function renderView() {
  const onOpenEditor = vi.fn();
  const { unmount } = render(<ProjectsView onOpenEditor={onOpenEditor} />);
  return { onOpenEditor, unmount, list: within(screen.getByRole("region", { name: "Projekty" })) };
}

async function addProject(title: string) {
  await userEvent.click(await screen.findByRole("button", { name: "Dodaj nowy" }));
  await userEvent.keyboard(`${title}{Enter}`);
}

const titles = async () =>
  (await rawSelect("SELECT title FROM notes ORDER BY title")).map((row) => row.title);

// Real host round trips: generous time on a busy machine.
describe("ProjectsView", { timeout: 20_000 }, () => {
  beforeEach(async () => {
    // Each test is a fresh start of the interface, with nothing kept from an earlier view.
    forgetProjects();
    await clearDatabase();
  });
  afterEach(() => vi.restoreAllMocks());

  test("creates projects and details and numbers the details p.d", async () => {
    const { list } = renderView();
    await addProject("Alfa");
    await addProject("Beta");
    await userEvent.click(await list.findByRole("button", { name: "Beta" }));
    for (const title of ["Szkic", "Druk"]) {
      await userEvent.click(await screen.findByRole("button", { name: "Dodaj detal" }));
      await userEvent.keyboard(`${title}{Enter}`);
      await list.findByRole("button", { name: title });
    }
    expect(list.getAllByText(/^\d\.\d$/).map((number) => number.textContent)).toEqual(["2.1", "2.2"]);
    expect(await titles()).toEqual(["Alfa", "Beta", "Druk", "Szkic"]);
  });

  test("a title of white space only closes the form and creates nothing", async () => {
    renderView();
    await addProject("   ");
    expect(await screen.findByRole("button", { name: "Dodaj nowy" })).toBeInTheDocument();
    expect(await titles()).toEqual([]);
  });

  test("a failed create keeps the form with its text, shows the banner and logs the failure", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await rawExecute(
      "CREATE TEMP TRIGGER refuse_insert BEFORE INSERT ON notes BEGIN SELECT RAISE(ABORT, 'insert refused'); END",
    );
    try {
      renderView();
      await addProject("Gamma");
      expect(await screen.findByRole("alert")).toHaveTextContent("Nie udało się zapisać zmian.");
      expect(screen.getByPlaceholderText("Tytuł projektu")).toHaveValue("Gamma");
      expect(log).toHaveBeenCalledWith(expect.stringContaining("insert refused"));
    } finally {
      await rawExecute("DROP TRIGGER refuse_insert");
    }
  });

  test("the list is marked busy until the first answer, even an empty one", async () => {
    const region = () => screen.getByRole("region", { name: "Projekty" });
    const first = renderView();
    expect(region()).toHaveAttribute("aria-busy", "true");
    await waitFor(() => expect(region()).toHaveAttribute("aria-busy", "false"));
    first.unmount();

    // Back to a list left before: what it showed is drawn at once, not as a list still loading.
    renderView();
    expect(region()).toHaveAttribute("aria-busy", "false");
  });

  test("tells the host of its first view once the list holds its first answer, not while it loads", async () => {
    const region = () => screen.getByRole("region", { name: "Projekty" });
    const busyWhenReported: (string | null)[] = [];
    globalThis.__KELVO_HOST__.firstView = () => busyWhenReported.push(region().getAttribute("aria-busy"));
    try {
      renderView();
      await waitFor(() => expect(busyWhenReported).toEqual(["false"]));
    } finally {
      delete globalThis.__KELVO_HOST__.firstView;
    }
  });

  test("the projects read before the first render serve that view only; a later view reads afresh", async () => {
    await noteRepository.exclusive((session) => session.createNote(null, "Alfa"));
    readProjectsEarly();
    const first = renderView();
    expect(await first.list.findByRole("button", { name: "Alfa" })).toBeInTheDocument();
    first.unmount();

    // A reload of the interface: nothing kept, and a project written since the early read.
    forgetProjects();
    await noteRepository.exclusive((session) => session.createNote(null, "Beta"));
    const { list } = renderView();
    expect(await list.findByRole("button", { name: "Beta" })).toBeInTheDocument();
  });

  test("a failed load shows its banner", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await rawExecute("ALTER TABLE notes RENAME TO notes_away");
    try {
      const { list } = renderView();
      expect(await screen.findByRole("alert")).toHaveTextContent("Nie udało się wczytać projektów.");
      expect(log).toHaveBeenCalledWith(expect.stringContaining("no such table: notes"));
      await waitFor(() =>
        expect(screen.getByRole("region", { name: "Projekty" })).toHaveAttribute("aria-busy", "false"),
      );
      expect(list.queryAllByRole("listitem")).toEqual([]);
    } finally {
      await rawExecute("ALTER TABLE notes_away RENAME TO notes");
    }
  });

  test("one press selects a detail, a double press opens it in the editor", async () => {
    const project = await noteRepository.exclusive((session) => session.createNote(null, "Alfa"));
    const detail = await noteRepository.exclusive((session) => session.createNote(project.id, "Szkic"));
    const { list, onOpenEditor } = renderView();
    await userEvent.click(await list.findByRole("button", { name: "Rozwiń projekt" }));
    const title = await list.findByRole("button", { name: "Szkic" });
    await userEvent.click(title);
    expect(title.closest(".detail-row")).toHaveClass("is-selected");
    expect(onOpenEditor).not.toHaveBeenCalled();
    await userEvent.dblClick(title);
    expect(onOpenEditor).toHaveBeenCalledWith(detail.id);
  });

  test("expanding another project closes the detail form and shows only that project's details", async () => {
    const alfa = await noteRepository.exclusive((session) => session.createNote(null, "Alfa"));
    const beta = await noteRepository.exclusive((session) => session.createNote(null, "Beta"));
    await noteRepository.exclusive((session) => session.createNote(alfa.id, "Szkic"));
    await noteRepository.exclusive((session) => session.createNote(beta.id, "Druk"));
    const { list } = renderView();
    await userEvent.click(await list.findByRole("button", { name: "Alfa" }));
    await userEvent.click(await list.findByRole("button", { name: "Dodaj detal" }));
    await userEvent.click(list.getByRole("button", { name: "Beta" }));
    await list.findByRole("button", { name: "Druk" });
    expect(list.queryByRole("button", { name: "Szkic" })).toBeNull();
    expect(list.queryByPlaceholderText("Tytuł detalu")).toBeNull();
    expect(list.getAllByRole("button", { name: "Zwiń projekt" })).toHaveLength(1);
    await userEvent.click(list.getByRole("button", { name: "Zwiń projekt" }));
    await waitFor(() => expect(list.queryByRole("button", { name: "Druk" })).toBeNull());
  });

  test("coming back reads the projects again only when the database was written meanwhile", async () => {
    const alfa = await noteRepository.exclusive((session) => session.createNote(null, "Alfa"));
    const first = renderView();
    await first.list.findByRole("button", { name: "Alfa" });
    first.unmount();
    const reads = vi.spyOn(noteRepository, "listProjectEntriesMarked");
    const checks = vi.spyOn(NoteSession.prototype, "changedSince");

    const second = renderView();
    await waitFor(() => expect(checks).toHaveBeenCalledOnce());
    expect(await checks.mock.results[0]?.value).toBe(false);
    expect(reads).not.toHaveBeenCalled();
    second.unmount();

    // Written on the view's own connection, as a merge or the editor writes.
    await rawExecute("UPDATE notes SET title = 'Beta' WHERE id = ?", [alfa.id]);
    const third = renderView();
    expect(await third.list.findByRole("button", { name: "Beta" })).toBeInTheDocument();
    expect(reads).toHaveBeenCalledOnce();
  });
});
