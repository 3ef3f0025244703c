// The emergency flows of the header menu: a copy of the whole database, which the host has SQLite
// make (its online backup, so the copy holds every committed change, also one still in the
// write-ahead log), and putting such a copy in place of the current database after the host has
// backed that one up beside it.
import { reloadInterface } from "../../lib/reload-interface";
import { callHost } from "../../lib/call-host";
import { whileWorking } from "../../lib/pending-work";
import { noteRepository, type NoteRepository } from "../../store/note-repository";
import { RELOAD_NOTICE } from "./exchange-flows";
import { databaseCopyName } from "./file-names";
import { askConfirmation, chooseOpenFile, chooseSavePath } from "./host-dialogs";
import { runReported } from "./run-reported";

export const COPY_DONE = "Kopia bazy danych została zapisana.";
export const COPY_FAILED = "Nie udało się wyeksportować kopii bazy danych.";
export const IMPORT_QUESTION =
  "Awaryjny import bazy podmieni aktualną bazę Kelvo. Przed podmianą aplikacja wykona kopię obecnej bazy. Kontynuować?";
export const IMPORT_FAILED =
  "Nie udało się zaimportować bazy. Aktualna baza nie została podmieniona bez kopii zapasowej.";

/** Has the host write a copy of the database where the user chooses; false when the user cancels. */
export async function exportDatabaseCopy(repository: NoteRepository = noteRepository): Promise<boolean> {
  const destination = await chooseSavePath({
    title: "Eksportuj kopię danych Kelvo",
    defaultPath: databaseCopyName(),
    filters: [{ name: "Baza SQLite Kelvo", extensions: ["db"] }],
  });
  if (destination === null) return false;
  await whileWorking(
    () => repository.whileClosed(() => callHost("export_database", { destination })),
    "long",
  );
  return true;
}

/**
 * Puts the file the user chooses in place of the database. Answers the host's backup path, or null
 * when the user cancels or there was no database to back up.
 */
export async function importDatabaseCopy(
  repository: NoteRepository = noteRepository,
): Promise<string | null> {
  const source = await chooseOpenFile("Importuj dane Kelvo", {
    name: "Baza SQLite Kelvo",
    extensions: ["db", "sqlite", "sqlite3"],
  });
  if (source === null) return null;
  return whileWorking(
    () => repository.whileClosed(() => callHost<string | null>("import_database", { source })),
    "long",
  );
}

/** The menu's "Eksportuj kopię bazy"; reports in a message box and never fails. */
export async function onExportData(): Promise<void> {
  if (await runReported(exportDatabaseCopy, COPY_FAILED)) alert(COPY_DONE);
}

/** The menu's "Importuj bazę awaryjnie": asks first, and rebuilds the interface after a replacement. */
export async function onImportData(): Promise<void> {
  const backupPath = await runReported(
    async () => ((await askConfirmation(IMPORT_QUESTION)) ? importDatabaseCopy() : null),
    IMPORT_FAILED,
  );
  if (typeof backupPath !== "string") return;
  alert(
    `Baza została zaimportowana. Kopia poprzedniej bazy została zapisana tutaj:\n${backupPath}\n\n${RELOAD_NOTICE}`,
  );
  reloadInterface();
}
