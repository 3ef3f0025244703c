import { logFailure } from "../../lib/diagnostic-log";

/**
 * Runs one transfer flow for the menu. A failure goes to the diagnostic log and the user sees only
 * `failedText` in a message box; the answer is then undefined, otherwise the flow's own result.
 */
export async function runReported<T>(flow: () => Promise<T>, failedText: string): Promise<T | undefined> {
  try {
    return await flow();
  } catch (failure) {
    logFailure(failure);
    alert(failedText);
    return undefined;
  }
}
