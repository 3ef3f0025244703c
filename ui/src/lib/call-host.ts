import { beginWork } from "./pending-work";

/**
 * Sends one request to the host. Resolves with its result or rejects with its error text (a string,
 * passed on unchanged). Requests may overlap; each promise settles on its own. Every request but a
 * dialog, which waits for the user, counts as work the user waits for.
 */
export function callHost<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const answer = globalThis.__KELVO_HOST__.invoke(name, args) as Promise<T>;
  if (name.startsWith("plugin:dialog|")) return answer;
  const end = beginWork();
  return answer.finally(end);
}
