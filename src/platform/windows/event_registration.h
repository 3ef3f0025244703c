// EventRegistration: one handler added to a WebView2 event, removed when the value goes (the
// handler's source is kept alive as long). Main thread only, as the events are.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <WebView2.h>
#include <wrl/client.h>

#include <functional>
#include <utility>

namespace kelvo::win32 {

class EventRegistration {
 public:
  EventRegistration() = default;
  explicit EventRegistration(std::function<void()> remove) : remove_(std::move(remove)) {}
  EventRegistration(EventRegistration&& other) noexcept
      : remove_(std::exchange(other.remove_, {})) {}
  EventRegistration& operator=(EventRegistration&& other) noexcept {
    if (this != &other) {
      reset();
      remove_ = std::exchange(other.remove_, {});
    }
    return *this;
  }
  EventRegistration(const EventRegistration&) = delete;
  EventRegistration& operator=(const EventRegistration&) = delete;
  ~EventRegistration() { reset(); }

  explicit operator bool() const { return static_cast<bool>(remove_); }

  void reset() {
    if (remove_) std::exchange(remove_, {})();
  }

 private:
  std::function<void()> remove_;
};

// Adds `handler` through source->*add and removes it through source->*remove later, for example
//   listen(view, &ICoreWebView2::add_NavigationStarting, &ICoreWebView2::remove_NavigationStarting,
//          handler)
// An add that fails yields an empty registration.
template <class Source, class Handler, class Add, class Remove>
EventRegistration listen(const Microsoft::WRL::ComPtr<Source>& source, Add add, Remove remove,
                         const Microsoft::WRL::ComPtr<Handler>& handler) {
  EventRegistrationToken token{};
  if (FAILED(((*source.Get()).*add)(handler.Get(), &token))) return {};
  return EventRegistration([source, remove, token] { ((*source.Get()).*remove)(token); });
}

}  // namespace kelvo::win32
