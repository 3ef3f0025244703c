// Suggested names of the files the transfer flows write, stamped with the moment the flow starts.

/** The moment as YYYY-MM-DDTHH-mm-ss-sssZ: a timestamp with ":" and "." made safe for file names. */
function fileStamp(now: Date): string {
  return now.toISOString().replace(/[:.]/g, "-");
}

export function exchangeFileName(now = new Date()): string {
  return `kelvo-wymiana-${fileStamp(now)}.kelvo`;
}

export function databaseCopyName(now = new Date()): string {
  return `kelvo-kopia-${fileStamp(now)}.db`;
}
