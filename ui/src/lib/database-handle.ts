import { callHost } from "./call-host";

/** A value bound to one "?" placeholder. */
export type SqlValue = string | number | boolean | null;

/** One result row, keyed by column name in column order. */
export type SqlRow = Record<string, unknown>;

export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

/** The page's side of one database identity of the host's SQL bridge. */
export class DatabaseHandle {
  private constructor(readonly identity: string) {}

  /** Opens (or reopens) the identity on the host and answers a handle for the identity it names. */
  static async load(identity: string): Promise<DatabaseHandle> {
    return new DatabaseHandle(await callHost<string>("plugin:sql|load", { db: identity }));
  }

  async execute(query: string, values: readonly SqlValue[] = []): Promise<ExecuteResult> {
    const [rowsAffected, lastInsertId] = await callHost<[number, number]>("plugin:sql|execute", {
      db: this.identity,
      query,
      values,
    });
    return { rowsAffected, lastInsertId };
  }

  select<Row = SqlRow>(query: string, values: readonly SqlValue[] = []): Promise<Row[]> {
    return callHost<Row[]>("plugin:sql|select", { db: this.identity, query, values });
  }

  /** Closes this identity on the host; it refuses requests until loaded again. */
  close(): Promise<boolean> {
    return callHost<boolean>("plugin:sql|close", { db: this.identity });
  }
}

/** Closes every database the host's bridge holds open, by whatever identity it was loaded. */
export function closeEveryDatabase(): Promise<boolean> {
  return callHost<boolean>("plugin:sql|close", {});
}
