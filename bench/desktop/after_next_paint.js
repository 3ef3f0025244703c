// afterNextPaint(callback): calls `callback` once the web engine's next rendering update, which lays
// out and paints what the DOM holds now, is over. Nothing in a page is told when the screen shows its
// work, so the desktop benchmarks take this moment for it: the callback of the next animation frame
// runs before that update; a task queued from it, and the callback of the frame after, run only once
// the update is done (whichever comes first). The start-up probe, the web-engine floor and the timed
// steps of the large-data benchmark all use this one rule, so their figures compare.
const afterNextPaint = (callback) =>
  requestAnimationFrame(() => {
    let called = false;
    const once = () => {
      if (called) return;
      called = true;
      callback();
    };
    const channel = new MessageChannel();
    channel.port1.onmessage = once;
    channel.port2.postMessage(null);
    requestAnimationFrame(once);
  });
