// The exchange-file flows of the header menu: export every note and deletion record to a file, and
// import such a file by merging it into this database.
import { reloadInterface } from "../../lib/reload-interface";
import { reportProgress, whileWorking } from "../../lib/pending-work";
import { noteRepository, type NoteRepository } from "../../store/note-repository";
import { nowTimestamp } from "../../lib/timestamps";
import { ExchangeFileText } from "../../store/exchange-file";
import type { NoteSession } from "../../store/note-session";
import type { Tombstone } from "../../store/records";
import { writeInParts } from "../../store/exchange-file-parts";
import { mergeExchangeFile } from "../../store/merge-exchange-file";
import { exchangeFileName } from "./file-names";
import { formatMergeSummary } from "./format-merge-summary";
import { chooseOpenFile, chooseSavePath, type FileFilter } from "./host-dialogs";
import { runReported } from "./run-reported";

const EXCHANGE_FILTER: FileFilter = { name: "Plik wymiany Kelvo", extensions: ["kelvo", "json"] };

export const EXPORT_DONE = "Plik wymiany Kelvo został zapisany.";
export const EXPORT_FAILED = "Nie udało się wyeksportować pliku wymiany Kelvo.";
export const IMPORT_FAILED = "Nie udało się scalić danych z pliku wymiany Kelvo.";
export const RELOAD_NOTICE = "Aplikacja odświeży teraz widok.";

/** Writes the exchange file where the user chooses; false when the user cancels. */
export async function exportExchangeFile(repository: NoteRepository = noteRepository): Promise<boolean> {
  const destination = await chooseSavePath({
    title: "Eksportuj plik wymiany Kelvo",
    defaultPath: exchangeFileName(),
    filters: [EXCHANGE_FILTER],
  });
  if (destination === null) return false;
  // One snapshot of the database for the whole file, read a few hundred notes at a time.
  await whileWorking(
    () =>
      repository.exclusive((session) =>
        session.readConsistently(async () => {
          const ids = await session.listIdsForSync();
          const tombstones = await session.listTombstones();
          await writeInParts(destination, exchangeFileParts(session, ids, tombstones, nowTimestamp()));
        }),
      ),
    "long",
  );
  return true;
}

/** Notes read and written at a time: about half a megabyte of file with bodies of a kilobyte. */
const NOTES_PER_PART = 500;

async function* exchangeFileParts(
  session: NoteSession,
  ids: readonly string[],
  tombstones: readonly Tombstone[],
  exportedAt: string,
): AsyncGenerator<string> {
  const text = new ExchangeFileText(exportedAt);
  yield text.head();
  for (let at = 0; at < ids.length; at += NOTES_PER_PART) {
    yield text.notes(await session.getNotes(ids.slice(at, at + NOTES_PER_PART)));
  }
  yield text.tail(tombstones);
}

/** How far a merge has come, while it is slow; the count of records once the whole file is read. */
export function mergeProgressText(done: number, total: number | null): string {
  return total === null ? `Scalanie danych: ${done}` : `Scalanie danych: ${done} z ${total}`;
}

/** Merges the exchange file the user chooses and answers the summary; null when the user cancels. */
export async function importExchangeFile(
  repository: NoteRepository = noteRepository,
): Promise<string | null> {
  const source = await chooseOpenFile("Importuj i scal plik wymiany Kelvo", EXCHANGE_FILTER);
  if (source === null) return null;
  // The host reads, checks and merges the file in one piece of work, so the note does not flicker.
  return whileWorking(async () => {
    const summary = await mergeExchangeFile(
      source,
      (done, total) => reportProgress(mergeProgressText(done, total)),
      repository,
    );
    return formatMergeSummary(summary);
  }, "long");
}

/** The menu's "Eksportuj plik wymiany"; reports in a message box and never fails. */
export async function onExportSync(): Promise<void> {
  if (await runReported(exportExchangeFile, EXPORT_FAILED)) alert(EXPORT_DONE);
}

/** The menu's "Importuj i scal dane"; after a merge the interface is rebuilt from the merged data. */
export async function onImportSync(): Promise<void> {
  const summary = await runReported(importExchangeFile, IMPORT_FAILED);
  if (typeof summary !== "string") return;
  // The box does not hold the flow up: the reload starts while it is still open.
  alert(`${summary}\n\n${RELOAD_NOTICE}`);
  reloadInterface();
}
