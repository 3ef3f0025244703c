// Asks the host to build its search index in the background once the page has painted and has
// nothing else to do, so that the first search finds the index ready. It never delays the list: the
// request goes after the page's first operations, and the host builds at a low priority on a
// thread of its own. A failure costs nothing but the wait at the first search.
import { useEffect } from "react";

import { logFailure } from "../../lib/diagnostic-log";
import { noteRepository } from "../../store/note-repository";

/** The longest wait for an idle moment after the first paint. */
export const WARM_UP_LATEST_MS = 1000;

export function useSearchWarmUp(): void {
  useEffect(() => {
    let idle: number | undefined;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const warmUp = () => {
      noteRepository.exclusive((session) => session.warmUpSearch()).catch(logFailure);
    };
    // The frame after this one is painted; the engine is idle some time after that.
    const frame = requestAnimationFrame(() => {
      if (typeof window.requestIdleCallback === "function") {
        idle = window.requestIdleCallback(warmUp, { timeout: WARM_UP_LATEST_MS });
      } else {
        timer = setTimeout(warmUp, 0);
      }
    });
    return () => {
      cancelAnimationFrame(frame);
      if (idle !== undefined) window.cancelIdleCallback(idle);
      clearTimeout(timer);
    };
  }, []);
}
