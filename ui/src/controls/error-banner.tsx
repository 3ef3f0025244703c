// A view's error banner: one fixed Polish text at the top of the view, and `run`, which every action
// that changes the store goes through so that its failure ends in the banner and the diagnostic log.
import { useCallback, useState } from "react";

import { logFailure } from "../lib/diagnostic-log";

export const SAVE_FAILED = "Nie udało się zapisać zmian.";

export interface ErrorBannerState {
  error: string | null;
  setError: (error: string | null) => void;
  /** Hides the banner, runs the action, and on failure logs it and shows `failureText`. Never fails. */
  run: (action: () => Promise<void>, failureText?: string) => Promise<void>;
}

export function useErrorBanner(): ErrorBannerState {
  const [error, setError] = useState<string | null>(null);
  const run = useCallback(async (action: () => Promise<void>, failureText = SAVE_FAILED) => {
    setError(null);
    try {
      await action();
    } catch (failure) {
      logFailure(failure);
      setError(failureText);
    }
  }, []);
  return { error, setError, run };
}

export function ErrorBanner({ error }: { error: string | null }) {
  if (error === null) return null;
  return (
    <div className="error-banner" role="alert">
      {error}
    </div>
  );
}
