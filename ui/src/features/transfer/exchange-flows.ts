// The exchange-file flows of the header menu: export every note and deletion record to a file, and
// import such a file by merging it into this database.
import { reloadInterface } from "../../lib/reload-interface";
import { reportProgress, whileWorking } from "../../lib/pending-work";
import { noteRepository, type NoteRepository } from "../../store/note-repository";
import { callHost } from "../../lib/call-host";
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
  // The host reads one snapshot of the database and writes the file itself, on the connection the
  // page's statements use: through the queue, so that no operation of the page is open meanwhile.
  await whileWorking(
    () => repository.exclusive(() => callHost("export_exchange_file", { destination })),
    "long",
  );
  return true;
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
