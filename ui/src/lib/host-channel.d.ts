// The transport the host installs before the page's own script runs: the desktop shell's start
// script, the browser harness's shim, or the store tests' testhost client.

interface KelvoHostChannel {
  /** Resolves with the request's result or rejects with its error text. */
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
  /**
   * Says that the first view is in the document, so that the desktop shell shows its window once
   * it is painted. Only the desktop shell's channel has it.
   */
  firstView?(): void;
}

// eslint-disable-next-line no-var -- a global installed by the host, not a module binding
declare var __KELVO_HOST__: KelvoHostChannel;
