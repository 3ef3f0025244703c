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
  private constructor(readonly path: string) {}

  /** Opens (or reopens) the identity on the host and answers a handle for the identity it names. */
  static async load(identity: string): Promise<DatabaseHandle> {
    return new DatabaseHandle(await callHost<string>("plugin:sql|load", { db: identity }));
  }

  /** A handle for an identity the host already holds; sends nothing. */
  static get(identity: string): DatabaseHandle {
    return new DatabaseHandle(identity);
  }

  async execute(query: string, values: readonly SqlValue[] = []): Promise<ExecuteResult> {
    const [rowsAffected, lastInsertId] = await callHost<[number, number]>("plugin:sql|execute", {
      db: this.path,
      query,
      values,
    });
    return { rowsAffected, lastInsertId };
  }

  select<Row = SqlRow>(query: string, values: readonly SqlValue[] = []): Promise<Row[]> {
    return callHost<Row[]>("plugin:sql|select", { db: this.path, query, values });
  }

  /**
   * Closes the given identity, or every open database when none is given. The handle's own `path`
   * is deliberately not used, so `close()` closes everything.
   */
  close(identity?: string): Promise<boolean> {
    return callHost<boolean>("plugin:sql|close", identity === undefined ? {} : { db: identity });
  }
}
