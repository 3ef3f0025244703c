/** Restoring a detail whose project is still archived; callers tell it apart by type. */
export class ParentArchivedError extends Error {
  override readonly name = "ParentArchivedError";

  constructor() {
    super("Najpierw przywróć projekt nadrzędny.");
  }
}
