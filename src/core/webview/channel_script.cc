#include "core/webview/channel_script.h"

namespace kelvo {
namespace {

constexpr std::string_view kBeforeTransport = R"js((() => {
  'use strict';
  const transport = )js";

constexpr std::string_view kAfterTransport = R"js(;
  const asText = (failure) => (failure instanceof Error ? failure.message : String(failure));

  const invoke = (name, args = {}) => {
    let request;
    try {
      request = JSON.stringify({ name, args });
    } catch (failure) {
      return Promise.reject(asText(failure));
    }
    return transport.request(request).then(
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
      transport.console(`${level}\t${values.map(describe).join(' ')}`);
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
  script.append(kBeforeTransport).append(transport).append(kAfterTransport);
  return script;
}

}  // namespace kelvo
