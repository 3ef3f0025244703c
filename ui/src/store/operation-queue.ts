/**
 * Runs asynchronous operations one at a time, in the order they were started. A failed operation
 * hands its failure to its own caller only; the next one starts as usual.
 */
export class OperationQueue {
  private tail: Promise<unknown> = Promise.resolve();

  run<T>(operation: () => Promise<T>): Promise<T> {
    const result = this.tail.then(operation);
    this.tail = result.catch(() => undefined);
    return result;
  }
}
