/** Saving the text of a note that is no longer in the database (deleted meanwhile, e.g. in another window). */
export class NoteGoneError extends Error {
  override readonly name = "NoteGoneError";

  constructor(id: string) {
    super(`Nie ma już notatki ${id}.`);
  }
}
