// The note store at a realistic worst size: 1,000 projects with 10 details each, written through the
// repository to a real kelvo-testhost. Times the operations the views run on every change.
import { beforeAll, bench, describe } from "vitest";

import { archiveNote } from "../../ui/src/store/lifecycle";
import { NoteRepository } from "../../ui/src/store/note-repository";
import type { NoteSummary } from "../../ui/src/store/records";
import { installTestHost } from "../../ui/testing/install-test-host";

const PROJECTS = 1_000;
const DETAILS = 10;

installTestHost();

const repo = new NoteRepository();
let projects: readonly NoteSummary[] = [];

beforeAll(async () => {
  const started = performance.now();
  for (let index = 0; index < PROJECTS; index++) {
    // One transaction per project keeps the seeding from waiting on a commit per row.
    await repo.exclusive((session) =>
      session.runInTransaction(async (tx) => {
        const project = await tx.createNote(null, `Projekt ${index + 1}`);
        for (let detail = 0; detail < DETAILS; detail++)
          await tx.createNote(project.id, `Detal ${detail + 1}`);
      }),
    );
  }
  projects = await repo.exclusive((session) => session.listActiveProjects());
  const seconds = ((performance.now() - started) / 1000).toFixed(1);
  console.log(
    `seeded ${PROJECTS} projects x ${DETAILS} details (${PROJECTS * (DETAILS + 1)} notes) in ${seconds} s`,
  );
});

const project = (index: number): NoteSummary => {
  const note = projects[index];
  if (note === undefined) throw new Error(`no project ${index}`);
  return note;
};

describe(`${PROJECTS} projects x ${DETAILS} details`, () => {
  bench("listActiveProjects (1,000 rows)", async () => {
    await repo.exclusive((session) => session.listActiveProjects());
  });

  bench("listChildren (10 rows)", async () => {
    await repo.exclusive((session) =>
      session.listChildren(project(PROJECTS / 2).id),
    );
  });

  let direction: "up" | "down" = "up";
  bench(
    "moveNote among 1,000 siblings (1,000 updates in one transaction)",
    async () => {
      await repo.exclusive((session) =>
        session.moveNote(project(PROJECTS / 2).id, direction),
      );
      direction = direction === "up" ? "down" : "up";
    },
    { time: 0, iterations: 10, warmupIterations: 1 },
  );

  // Each run archives another project, from the end of the list, so every run has 10 details to move.
  let next = PROJECTS - 1;
  bench(
    "archiveNote of a project with 10 details",
    async () => {
      const id = project(next--).id;
      await repo.exclusive((session) => archiveNote(session, id));
    },
    { time: 0, iterations: 50, warmupIterations: 2 },
  );
});
