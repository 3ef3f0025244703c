// The search panel against the real host: what it shows for a query, and the keys that close it and
// open a result.
import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeAll, describe, expect, test, vi } from "vitest";

import "../../../testing/dom";
import { installTestHost } from "../../../testing/install-test-host";
import { clearDatabase } from "../../../testing/store-fixtures";
import { noteRepository } from "../../store/note-repository";
import { SearchPanel } from "./search-panel";

installTestHost();

const user = userEvent.setup({ delay: null });
const field = () => screen.getByRole("searchbox", { name: "Szukaj w projektach i detalach" });
const region = () => screen.getByRole("region", { name: "Wyniki wyszukiwania" });

function renderPanel() {
  const onClose = vi.fn();
  const onOpen = vi.fn();
  render(<SearchPanel visible focusRequest={1} onClose={onClose} onOpen={onOpen} />);
  return { onClose, onOpen };
}

beforeAll(async () => {
  await clearDatabase();
  const garden = await noteRepository.exclusive((session) => session.createNote(null, "Ogród"));
  const turtle = await noteRepository.exclusive((session) => session.createNote(garden.id, "Żółw"));
  await noteRepository.exclusive((session) =>
    session.updateNoteText(
      turtle.id,
      { title: "Żółw", body: "Karmić ŻÓŁWIA rano." },
      "2031-01-01T10:00:00.000Z",
    ),
  );
});

describe("SearchPanel", { timeout: 20_000 }, () => {
  test("opens focused and shows the count and the found notes, words marked", async () => {
    renderPanel();
    expect(field()).toHaveFocus();
    expect(field()).toHaveAttribute("placeholder", "Szukaj w projektach i detalach");
    await user.type(field(), "zolw");
    expect(await screen.findByText("Znaleziono: 1")).toBeInTheDocument();
    const result = within(region()).getByRole("button");
    expect(result).toHaveTextContent("Detal w projekcie: Ogród");
    expect([...result.querySelectorAll("mark")].map((mark) => mark.textContent)).toEqual(["Żółw", "ŻÓŁW"]);
  });

  test("a query of punctuation finds nothing and says so", async () => {
    renderPanel();
    await user.type(field(), "?! %");
    expect(await screen.findByText("Nic nie znaleziono.")).toBeInTheDocument();
    expect(within(region()).queryAllByRole("button")).toEqual([]);
  });

  test("down arrow moves to a result, Enter opens it, Escape closes the search", async () => {
    const { onOpen, onClose } = renderPanel();
    await user.type(field(), "rano");
    await screen.findByText("Znaleziono: 1");
    await user.keyboard("{ArrowDown}");
    expect(within(region()).getByRole("button")).toHaveFocus();
    await user.keyboard("{Enter}");
    expect(onOpen).toHaveBeenCalledWith(expect.objectContaining({ kind: "detail", projectTitle: "Ogród" }));
    await user.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  test("while a new query waits for its answer, no result of an earlier one is shown", async () => {
    renderPanel();
    await user.type(field(), "zolw");
    await screen.findByText("Znaleziono: 1");
    await user.clear(field());
    // "x" finds nothing: before its answer and after it, "Żółw" must not be shown.
    await user.type(field(), "x");
    expect(screen.getByRole("status")).not.toHaveTextContent("Znaleziono");
    expect(within(region()).queryAllByRole("button")).toEqual([]);
    expect(await screen.findByText("Nic nie znaleziono.")).toBeInTheDocument();
    expect(within(region()).queryAllByRole("button")).toEqual([]);
  });

  test("Escape closes the search from anywhere in it, once", async () => {
    const { onClose } = renderPanel();
    await user.type(field(), "rano");
    await screen.findByText("Znaleziono: 1");
    await user.click(screen.getByRole("status"));
    expect(field()).not.toHaveFocus();
    await user.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  test("the field's clear button closes the search", async () => {
    const { onClose } = renderPanel();
    await user.click(screen.getByRole("button", { name: "Wyczyść i zamknij wyszukiwanie" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
