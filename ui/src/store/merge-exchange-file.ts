// The merge of another installation's exchange file into this database, which the host runs itself
// (merge_exchange_file): it reads the file the open dialog just chose, checks each record, and
// applies the later-wins rules in one transaction of its own on the connection the page's statements
// use. So the page sends it through the repository's queue, between its own operations and never
// inside one of its transactions, and asks the host how far it has come while it runs.
import { callHost } from "../lib/call-host";
import { noteRepository, type NoteRepository } from "./note-repository";

/** Why the merge refuses a record of a file, in the order the summary names them. */
export type Refusal = "badFields" | "outsideTree" | "fromFuture";

export interface MergeSummary {
  added: number;
  updated: number;
  deleted: number;
  skipped: number;
  /** Records of the file (notes and deletion records) that the merge did not take, all told. */
  refused: number;
  /** How many of `refused` had each reason. */
  refusals: Record<Refusal, number>;
}

/**
 * Records of the file done so far (each note, each deletion record), and how many the file holds:
 * null while the host is still reading it, since it learns the count only at the file's end.
 */
export type MergeProgress = (done: number, total: number | null) => void;

interface HostProgress {
  done: number;
  total: number | null;
}

/** How often the host is asked how far the merge has come: a few times a second reads as steady. */
export const PROGRESS_POLL_MS = 200;

/**
 * Merges the file at `source`, granted by the open dialog just before, and answers the summary; a
 * failure carries the host's one error text, and the database is then as it was. `onProgress` hears
 * the host's counts while the merge runs, never after it has answered.
 */
export function mergeExchangeFile(
  source: string,
  onProgress: MergeProgress = () => undefined,
  repository: NoteRepository = noteRepository,
): Promise<MergeSummary> {
  // The session is not used: taking the queue opens the page's connection, which the host's merge
  // runs on, and keeps every other operation of the page out until the merge has answered.
  return repository.exclusive(() =>
    whilePolling(callHost<MergeSummary>("merge_exchange_file", { source }), onProgress),
  );
}

/** Asks merge_progress every PROGRESS_POLL_MS, one request at a time, until `merge` settles. */
async function whilePolling<T>(merge: Promise<T>, onProgress: MergeProgress): Promise<T> {
  let settled = false;
  let wake: () => void = () => undefined;
  const finish = () => {
    settled = true;
    wake();
  };
  void merge.then(finish, finish);
  const polling = (async () => {
    while (!settled) {
      await new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, PROGRESS_POLL_MS);
        wake = () => {
          clearTimeout(timer);
          resolve();
        };
      });
      if (settled) return;
      const progress = await callHost<HostProgress | null>("merge_progress");
      // An answer that comes after the merge's own tells of a merge that is over.
      if (!settled && progress !== null) onProgress(progress.done, progress.total);
    }
  })().catch(() => {
    // A question that fails ends the questions; it says nothing of the merge, whose answer counts.
  });
  try {
    return await merge;
  } finally {
    await polling;
  }
}
