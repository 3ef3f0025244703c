// Another process on the same database file, as a second Kelvo would be: a testhost on the same data
// folder that holds the write lock until released. The page's writes wait on it (up to 5 s).
import { onTestFinished } from "vitest";

import type { Kelvo } from "../testing/kelvo";
import { TestHost } from "../testing/testhost";

const DB = "sqlite:kelvo.db";

/** Takes the database's write lock from another process; answers the function that lets it go. */
export async function holdDatabaseLock(kelvo: Kelvo): Promise<() => Promise<void>> {
  const other = await TestHost.start({ dataHome: kelvo.host.dataHome });
  onTestFinished(() => other.close());
  await other.call("plugin:sql|execute", { db: DB, query: "BEGIN IMMEDIATE TRANSACTION", values: [] });
  let released = false;
  return async () => {
    if (released) return;
    released = true;
    await other.call("plugin:sql|execute", { db: DB, query: "COMMIT", values: [] });
    await other.close();
  };
}
