import { DatabaseHandle } from "../lib/database-handle";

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

  /** Closes every database of the bridge (the close names none) so the next `open` loads afresh. */
  async close(): Promise<void> {
    if (this.load === null) return;
    const handle = await this.load;
    await handle.close();
    this.load = null;
  }
}
