// The diagnostic log: failures go to the page's console, which the desktop shell copies to its own
// standard error. The user sees only fixed texts; the carried message is for whoever starts Kelvo
// from a terminal.

/** The message a failure carries: the host rejects with bare error texts, the store throws Errors. */
export function failureMessage(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  return typeof failure === "string" ? failure : String(failure);
}

export function logFailure(failure: unknown): void {
  console.error(`Kelvo: ${failureMessage(failure)}`);
}
