// Puts projects and their details straight into the testhost's database, then reloads the page so
// the projects view lists them. Faster than typing them, and independent of the page under test.
import { randomUUID } from "node:crypto";

import type { Kelvo } from "../testing/kelvo";

export interface SeedProject {
  title: string;
  details?: string[];
}

const DB = "sqlite:kelvo.db";
const INSERT =
  "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at) VALUES (?, ?, ?, '', ?, 'active', ?, ?)";

/**
 * Sends one statement through the host's SQL bridge. The host opens the database at start-up; the
 * page's first storage call opens it anew, so connection-bound state (a TEMP trigger) set up before
 * the page has listed its projects would be lost.
 */
export async function execute(kelvo: Kelvo, query: string, values: unknown[] = []): Promise<void> {
  await kelvo.host.call("plugin:sql|execute", { db: DB, query, values });
}

export async function seedProjects(kelvo: Kelvo, projects: SeedProject[]): Promise<void> {
  const now = new Date().toISOString();
  const rows: unknown[][] = [];
  projects.forEach((project, index) => {
    const id = randomUUID();
    rows.push([id, null, project.title, index + 1, now, now]);
    (project.details ?? []).forEach((title, position) =>
      rows.push([randomUUID(), id, title, position + 1, now, now]),
    );
  });
  // One statement each, no transaction: the page's own load may reopen the database meanwhile.
  for (const row of rows) await execute(kelvo, INSERT, row);
  await kelvo.page.reload();
}

/** The column values of every note with this title, read from the database. */
export async function noteByTitle(kelvo: Kelvo, title: string): Promise<Record<string, unknown>> {
  const rows = await kelvo.host.call<Record<string, unknown>[]>("plugin:sql|select", {
    db: DB,
    query: "SELECT * FROM notes WHERE title = ?",
    values: [title],
  });
  if (rows.length !== 1) throw new Error(`expected one note titled ${title}, found ${rows.length}`);
  return rows[0] as Record<string, unknown>;
}

const SEEDED_AT = "2025-01-02T11:00:00.000Z";

/**
 * `count` projects "Projekt 1" … and `detailsOfLast` details "Detal 1" … of the last, in two statements:
 * typing them, or one request each, would take minutes.
 */
export async function seedManyProjects(kelvo: Kelvo, count: number, detailsOfLast = 0): Promise<void> {
  await execute(
    kelvo,
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
     INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at)
     SELECT printf('00000000-0000-4000-8000-%012d', i), NULL, 'Projekt ' || i, '', i, 'active', ?, ?
     FROM n`,
    [count, SEEDED_AT, SEEDED_AT],
  );
  if (detailsOfLast > 0) {
    await execute(
      kelvo,
      `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
       INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at)
       SELECT printf('00000000-0000-4000-9000-%012d', i), printf('00000000-0000-4000-8000-%012d', ?),
              'Detal ' || i, '', i, 'active', ?, ?
       FROM n`,
      [detailsOfLast, count, SEEDED_AT, SEEDED_AT],
    );
  }
  await kelvo.page.reload();
}
