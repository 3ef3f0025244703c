/**
 * Sends one request to the host. Resolves with its result or rejects with its error text (a string,
 * passed on unchanged). Requests may overlap; each promise settles on its own.
 */
export function callHost<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  return globalThis.__KELVO_HOST__.invoke(name, args) as Promise<T>;
}
