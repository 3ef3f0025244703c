// The browser's side of the page-host channel: what the desktop shell's script message handler
// does in the web view, done here with fetch against the page server. Runs before the host's own
// start script, which builds alert and confirm on it.

/** Where the page posts its requests to the page server. */
export const INVOKE_PATH = "/__kelvo/invoke";

export const CHANNEL_SHIM = `(() => {
  const post = window.fetch.bind(window);
  window.__KELVO_HOST__ = {
    invoke(name, args) {
      return post(${JSON.stringify(INVOKE_PATH)}, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ name, args: args === undefined ? {} : args }),
      })
        .then((response) => response.json())
        .then((answer) => ('err' in answer ? Promise.reject(answer.err) : answer.ok));
    },
  };
})();`;
