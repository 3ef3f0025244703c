/*
 * Wraps a shell's transport expression in the script that gives the page its host object. A call
 * to invoke takes the next id, files its resolve and reject under it and hands the JSON text to
 * the transport; receive later finds that entry by the answer's id, removes it and settles the
 * promise. Everything sits in one immediately called function, so the map and the counter stay out
 * of the page's reach.
 */
#include "core/webview/channel_script.h"

namespace kelvo {
namespace {

// Stops in the middle of a statement: the transport text must be an expression, and the semicolon
// that opens kAfterTransport ends it.
constexpr std::string_view kBeforeTransport = R"js((() => {
  'use strict';
  const transport = )js";

// invoke files the waiter before it sends, so a transport that answers from inside request() still
// finds it; unsent takes it out again, so a failed send leaves no entry behind. A second answer
// with id 3 finds no waiter and is dropped. The presence of "error" decides, not its value:
// {"id":3,"error":null} rejects. The console wrappers call the original method after forward,
// which swallows its own failures, so logging in the page goes on when the transport throws.
constexpr std::string_view kAfterTransport = R"js(;
  const asText = (failure) => (failure instanceof Error ? failure.message : String(failure));

  // Answers are paired with their requests by id, so they may come in any order.
  const waiting = new Map();
  let lastId = 0;
  const receive = (answerText) => {
    let answer;
    try {
      answer = JSON.parse(answerText);
    } catch {
      return;
    }
    const waiter = answer !== null && typeof answer === 'object' ? waiting.get(answer.id) : undefined;
    if (waiter === undefined) return;
    waiting.delete(answer.id);
    if (Object.prototype.hasOwnProperty.call(answer, 'error')) waiter.reject(answer.error);
    else waiter.resolve(answer.ok);
  };
  const channel = transport(receive);

  const invoke = (name, args = {}) => {
    const id = ++lastId;
    let request;
    try {
      request = JSON.stringify({ id, name, args });
    } catch (failure) {
      return Promise.reject(asText(failure));
    }
    return new Promise((resolve, reject) => {
      const unsent = (failure) => {
        waiting.delete(id);
        reject(asText(failure));
      };
      waiting.set(id, { resolve, reject });
      try {
        Promise.resolve(channel.request(request)).catch(unsent);
      } catch (failure) {
        unsent(failure);
      }
    });
  };
  // The page says once that its first view is in the document; the shell hears it once the engine
  // has painted that view (the second animation frame after it begins only then). An engine that
  // paints nothing for a page it keeps hidden draws the view in its first frame once shown, so the
  // shell hears it at once then.
  let viewReported = false;
  const firstView = () => {
    if (viewReported) return;
    viewReported = true;
    const tell = () => {
      try {
        channel.painted?.();
      } catch {
        // The shell shows its window after its own wait instead.
      }
    };
    if (document.visibilityState !== 'visible') tell();
    else requestAnimationFrame(() => requestAnimationFrame(tell));
  };
  Object.defineProperty(window, '__KELVO_HOST__', { value: Object.freeze({ invoke, firstView }) });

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
      channel.console(`${level}\t${values.map(describe).join(' ')}`);
    } catch {
      // A message that cannot be forwarded still reaches the engine's own console.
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

}  // namespace

std::string channel_script(std::string_view transport) {
  std::string script;
  // The transport goes in as it is, so a syntax error in it keeps the whole script from running.
  script.append(kBeforeTransport).append(transport).append(kAfterTransport);
  return script;
}

}  // namespace kelvo
