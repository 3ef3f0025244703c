// A quiet note at the bottom left of the window while work the user waits for is slow: "Proszę
// czekać..." or how far a long flow has come. Always present, so that screen readers hear it change.
import { useSyncExternalStore } from "react";

import { pendingWork, subscribeToPendingWork, type PendingWork } from "../lib/pending-work";

export const WORKING = "Proszę czekać...";

export function usePendingWork(): PendingWork {
  return useSyncExternalStore(subscribeToPendingWork, pendingWork);
}

export function WorkStatus({ work }: { work: PendingWork }) {
  return (
    <div className="work-status" aria-live="polite">
      {work.slow ? (work.progress ?? WORKING) : null}
    </div>
  );
}
