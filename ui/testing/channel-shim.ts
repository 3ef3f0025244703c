// The browser's side of the page-host channel: what the desktop shell's script message handler
// does in the web view, done here with fetch against the page server, in the channel's one format
// (a request {id, name, args}, an answer {id, ok} or {id, error}). Runs before the host's own
// start script, which builds alert and confirm on it.

/** Where the page posts its requests to the page server. */
export const INVOKE_PATH = "/__kelvo/invoke";

export const CHANNEL_SHIM = `(() => {
  const post = window.fetch.bind(window);
  let lastId = 0;
  window.__KELVO_HOST__ = {
    invoke(name, args) {
      const id = ++lastId;
      return post(${JSON.stringify(INVOKE_PATH)}, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ id, name, args: args === undefined ? {} : args }),
      })
        .then((response) => response.json())
        .then((answer) =>
          answer.id !== id
            ? Promise.reject('an answer to another request')
            : 'error' in answer
              ? Promise.reject(answer.error)
              : answer.ok,
        );
    },
  };
})();`;
