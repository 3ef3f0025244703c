// The first view's report to the host, which shows its window once the view is painted (the desktop
// shell keeps the window hidden until then). The pictures in it are loaded first, so the window
// shows the view whole, logo included.

/** Settles once the picture is loaded or has failed to load. */
function loaded(picture: HTMLImageElement): Promise<void> {
  if (picture.complete) return Promise.resolve();
  return new Promise((resolve) => {
    picture.addEventListener("load", () => resolve(), { once: true });
    picture.addEventListener("error", () => resolve(), { once: true });
  });
}

/** Call once the first view is in the document; a host that does not ask for it ignores it. */
export function reportFirstView(): void {
  void Promise.all([...document.images].map(loaded)).then(() => globalThis.__KELVO_HOST__.firstView?.());
}
