// Exchange files as the host's export writes them (export_exchange_file), built from records in
// the tests and benchmarks: the whole text at once, or in parts for a file too large to hold.
import type { Note, Tombstone } from "../src/store/records";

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

/** A note as the file carries it: the ten members in their order, and nothing else a caller's object may hold. */
function exchangeNote(note: Note): Note {
  return {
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
  };
}

function exchangeTombstone(tombstone: Tombstone): Tombstone {
  return { noteId: tombstone.noteId, deletedAt: tombstone.deletedAt };
}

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
    notes: notes.map(exchangeNote),
    tombstones: tombstones.map(exchangeTombstone),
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

/**
 * The same text in parts, for a file too large to hold whole: `head` first, then `notes` for each run of
 * notes in file order, then `tail` with the deletion records. Joined, the parts are exactly what
 * serializeExchangeFile writes of the same records. One text per instance.
 */
export class ExchangeFileText {
  private noteCount = 0;

  constructor(private readonly exportedAt: string) {}

  /** Everything up to the first note. */
  head(): string {
    const head = JSON.stringify(
      { app: "Kelvo", schemaVersion: 1, appVersion: APP_VERSION, exportedAt: this.exportedAt },
      null,
      2,
    );
    return `${head.slice(0, -"\n}".length)},\n  "notes": `;
  }

  /** The next notes, each as an element of the array two levels in. */
  notes(notes: readonly Note[]): string {
    const parts = notes.map((note) => element(exchangeNote(note)));
    const text = (this.noteCount === 0 ? "[\n" : ",\n") + parts.join(",\n");
    this.noteCount += notes.length;
    return notes.length === 0 ? "" : text;
  }

  /** The end of the notes, the deletion records and the closing brace. */
  tail(tombstones: readonly Tombstone[]): string {
    const notesEnd = this.noteCount === 0 ? "[]" : "\n  ]";
    const records =
      tombstones.length === 0
        ? "[]"
        : `[\n${tombstones.map((t) => element(exchangeTombstone(t))).join(",\n")}\n  ]`;
    return `${notesEnd},\n  "tombstones": ${records}\n}`;
  }
}

/** A record as an element of one of the document's arrays: indented four spaces, its members six. */
function element(record: Note | Tombstone): string {
  // JSON.stringify escapes every line feed inside a text, so each one here is the layout's own.
  return `    ${JSON.stringify(record, null, 2).replaceAll("\n", "\n    ")}`;
}
