/*
 * Supplies the script that gives the page promise-based calls to the host and mirrors its console
 * there. A call becomes one JSON text, and the JSON answer settles its promise; the script keeps
 * no table of open calls, because each postMessage returns a promise of its own. Console lines go
 * one way through a second handler, as level, tab and text, and nothing waits for them.
 */
#include "platform/gtk/channel_shim.h"

namespace kelvo::gtk {

// The view points at a string literal, so it stays valid for the whole run. In invoke, a
// JSON.stringify failure, such as a cyclic argument, becomes a rejection rather than a throw. The
// mere presence of an "error" key rejects, whatever its value.
std::string_view channel_shim_script() {
  // Requests travel as JSON text: WebKit turns some structured values into NULL or never settles
  // them. Answers come back as JSON text too: {"ok": result} or {"error": text}.
  return R"js((() => {
  'use strict';
  const handlers = window.webkit.messageHandlers;
  const channel = handlers.kelvo;
  const consoleChannel = handlers.kelvoConsole;
  const asText = (failure) => (failure instanceof Error ? failure.message : String(failure));

  const invoke = (name, args = {}) => {
    let request;
    try {
      request = JSON.stringify({ name, args });
    } catch (failure) {
      return Promise.reject(asText(failure));
    }
    return channel.postMessage(request).then(
      (answerText) => {
        const answer = JSON.parse(answerText);
        if (Object.prototype.hasOwnProperty.call(answer, 'error')) throw answer.error;
        return answer.ok;
      },
      (failure) => {
        throw asText(failure);
      },
    );
  };
  Object.defineProperty(window, '__KELVO_HOST__', { value: Object.freeze({ invoke }) });

  const describe = (value) => {
    if (typeof value === 'string') return value;
    if (value instanceof Error) return value.stack ? `${value}\n${value.stack}` : String(value);
    try {
      return JSON.stringify(value) ?? String(value);
    } catch {
      return String(value);
    }
  };
  const forward = (level, values) => {
    try {
      consoleChannel.postMessage(`${level}\t${values.map(describe).join(' ')}`);
    } catch {
      // A message that cannot be forwarded still reaches the web inspector.
    }
  };
  for (const level of ['debug', 'log', 'info', 'warn', 'error']) {
    const original = console[level].bind(console);
    console[level] = (...values) => {
      forward(level, values);
      original(...values);
    };
  }
  window.addEventListener('error', (event) =>
    forward('error', ['uncaught', event.error ?? event.message]),
  );
  window.addEventListener('unhandledrejection', (event) =>
    forward('error', ['unhandled rejection', event.reason]),
  );
})();
)js";
}

}  // namespace kelvo::gtk
