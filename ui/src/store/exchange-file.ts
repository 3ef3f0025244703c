// The exchange file: every note and every deletion record of one installation, written as JSON that
// another installation merges into its own database.
import type { Note, Tombstone } from "./records";

export interface ExchangeFile {
  app: "Kelvo";
  schemaVersion: 1;
  appVersion: string;
  exportedAt: string;
  notes: Note[];
  tombstones: Tombstone[];
}

/** The version of Kelvo that writes the file; no reader looks at it. */
export const APP_VERSION = "0.1.0";

/**
 * Assembles the document. Each record is copied member by member, so the file keeps its fixed member
 * order and carries nothing else a caller's objects may hold (such as an archive listing's parentTitle).
 */
export function buildExchangeFile(
  notes: readonly Note[],
  tombstones: readonly Tombstone[],
  exportedAt: string,
): ExchangeFile {
  return {
    app: "Kelvo",
    schemaVersion: 1,
    appVersion: APP_VERSION,
    exportedAt,
    notes: notes.map((note) => ({
      id: note.id,
      parentId: note.parentId,
      title: note.title,
      body: note.body,
      sortOrder: note.sortOrder,
      status: note.status,
      createdAt: note.createdAt,
      updatedAt: note.updatedAt,
      completedAt: note.completedAt,
      archivedAt: note.archivedAt,
    })),
    tombstones: tombstones.map((tombstone) => ({ noteId: tombstone.noteId, deletedAt: tombstone.deletedAt })),
  };
}

/**
 * The file's text. JSON.stringify with a two-space indent already is the layout: members in insertion
 * order, "[]" for an empty array, the shortest escapes (\b \f \n \r \t, \u00xx in lower case for the
 * other control characters, everything else unescaped) and no line break after the closing brace.
 */
export function serializeExchangeFile(file: ExchangeFile): string {
  return JSON.stringify(file, null, 2);
}
