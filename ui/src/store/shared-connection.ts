import { closeEveryDatabase, DatabaseHandle } from "../lib/database-handle";

/**
 * The page's one connection to a database identity, loaded on first use. Every caller shares the one
 * load, also while it is under way; a failed load stays remembered until the page reloads.
 */
export class SharedConnection {
  private load: Promise<DatabaseHandle> | null = null;

  constructor(private readonly identity: string) {}

  open(): Promise<DatabaseHandle> {
    this.load ??= DatabaseHandle.load(this.identity);
    return this.load;
  }

  /**
   * Closes every database of the bridge, not this identity alone: the host is about to copy or replace
   * the file, and no connection the page opened may hold it then. The next `open` loads afresh; a
   * failed load is passed on, as to every other caller.
   */
  async close(): Promise<void> {
    if (this.load === null) return;
    await this.load;
    await closeEveryDatabase();
    this.load = null;
  }
}
