// Work the user waits for: host requests under way and long flows. When some has been under way for
// half a second, the page shows that it is working, so that quick work does not flicker; work known
// to be long from its start (a copy, an import, a merge) shows it at once. A flow that knows how far
// it has come says so. The user's own time in a dialog is not work and is never counted.
export const SLOW_AFTER_MS = 500;

export interface PendingWork {
  /** Something has been under way for longer than SLOW_AFTER_MS, or long work is under way. */
  slow: boolean;
  /** How far a long flow has come, in words; null when no flow says. */
  progress: string | null;
}

let underWay = 0;
let slowTimer: ReturnType<typeof setTimeout> | undefined;
let snapshot: PendingWork = { slow: false, progress: null };
const listeners = new Set<() => void>();

function publish(next: PendingWork): void {
  if (next.slow === snapshot.slow && next.progress === snapshot.progress) return;
  snapshot = next;
  for (const listener of listeners) listener();
}

/** How soon work shows as under way: after SLOW_AFTER_MS, or at once for work known to be long. */
export type WorkLength = "quick" | "long";

/** Counts work as under way until the answered function is called (once). */
export function beginWork(length: WorkLength = "quick"): () => void {
  underWay += 1;
  if (length === "long") {
    clearTimeout(slowTimer);
    publish({ ...snapshot, slow: true });
  } else if (underWay === 1) {
    slowTimer = setTimeout(() => publish({ ...snapshot, slow: true }), SLOW_AFTER_MS);
  }
  let ended = false;
  return () => {
    if (ended) return;
    ended = true;
    underWay -= 1;
    if (underWay > 0) return;
    clearTimeout(slowTimer);
    publish({ slow: false, progress: null });
  };
}

/** Runs `work` counted as under way. */
export async function whileWorking<T>(work: () => Promise<T>, length: WorkLength = "quick"): Promise<T> {
  const end = beginWork(length);
  try {
    return await work();
  } finally {
    end();
  }
}

/** Tells how far the current flow has come; shown while work is slow, forgotten when all is done. */
export function reportProgress(progress: string | null): void {
  if (underWay > 0) publish({ ...snapshot, progress });
}

export function pendingWork(): PendingWork {
  return snapshot;
}

export function subscribeToPendingWork(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
