// Closing the connection for the host's file copies: nothing of the page may open it meanwhile.
import { expect, test } from "vitest";

import { rawSelect } from "../../testing/store-fixtures";
import { installTestHost } from "../../testing/install-test-host";
import { NoteRepository } from "./note-repository";

installTestHost();

test("operations started while the database is closed wait until the work is done, then reopen it", async () => {
  const repo = new NoteRepository();
  await repo.exclusive((session) => session.createNote(null, "Przed"));
  let finishWork = () => {};
  let reportSelect: (answer: string) => void = () => {};
  const selectDuringWork = new Promise<string>((resolve) => (reportSelect = resolve));
  const closed = repo.whileClosed(async () => {
    // The bridge holds no open database now: the host may copy or replace the file.
    reportSelect(await rawSelect("SELECT 1").then(String, String));
    await new Promise<void>((resolve) => (finishWork = resolve));
    return "copied";
  });
  const listed = repo.exclusive((session) => session.listActiveProjects());
  let listedEarly = false;
  void listed.then(() => (listedEarly = true));

  expect(await selectDuringWork).toBe("attempted to acquire a connection on a closed pool");
  await new Promise((resolve) => setTimeout(resolve, 50));
  expect(listedEarly).toBe(false);
  finishWork();
  expect(await closed).toBe("copied");
  expect((await listed).map((note) => note.title)).toEqual(["Przed"]);
});
