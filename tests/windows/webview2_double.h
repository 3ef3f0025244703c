// A test double of the WebView2 interfaces the shell's web-view parts talk to: an environment that
// makes controllers and web resource responses, a controller, a web view with its settings, and
// the event arguments the tests raise. Each records the calls the shell makes (in one log of the
// view, to tell their order) and keeps the handlers the shell adds, so a test can raise an event
// as the engine would and see what the shell answered. Everything else answers E_NOTIMPL (the
// Unimplemented<> bases, made from the SDK's header). One thread: the test's.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <WebView2.h>
#include <wrl/client.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/com_object.h"
#include "platform/windows/main_thread.h"
#include "webview2_unimplemented.h"

namespace kelvo::win32::testing {

using Microsoft::WRL::ComPtr;

// A double of the interface whose ids are given (its own and those of its bases it answers for).
template <class Interface, const IID&... kIds>
using Fake = ComObject<Unimplemented<Interface>, kIds...>;

// One event's handlers, as the engine keeps them.
template <class Handler>
class Event {
 public:
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    token->value = next_++;
    handlers_[token->value] = handler;
    return S_OK;
  }
  HRESULT remove(EventRegistrationToken token) {
    handlers_.erase(token.value);
    return S_OK;
  }
  template <class Sender, class Args>
  void raise(Sender* sender, Args* args) {
    for (const auto& [token, handler] : std::map(handlers_)) handler->Invoke(sender, args);
  }
  std::size_t count() const { return handlers_.size(); }

 private:
  std::int64_t next_ = 1;
  std::map<std::int64_t, ComPtr<Handler>> handlers_;
};

class FakeSettings final
    : public Fake<ICoreWebView2Settings6, IID_ICoreWebView2Settings, IID_ICoreWebView2Settings2,
                  IID_ICoreWebView2Settings3, IID_ICoreWebView2Settings4,
                  IID_ICoreWebView2Settings5, IID_ICoreWebView2Settings6> {
 public:
  // Each setting the shell put, by its name.
  std::map<std::string, BOOL> put;

  HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE put_IsSwipeNavigationEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE put_IsPasswordAutosaveEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) override;
};

class FakeWebView final
    : public Fake<ICoreWebView2_11, IID_ICoreWebView2, IID_ICoreWebView2_2, IID_ICoreWebView2_3,
                  IID_ICoreWebView2_4, IID_ICoreWebView2_5, IID_ICoreWebView2_6,
                  IID_ICoreWebView2_7, IID_ICoreWebView2_8, IID_ICoreWebView2_9,
                  IID_ICoreWebView2_10, IID_ICoreWebView2_11> {
 public:
  FakeWebView();

  ComPtr<FakeSettings> settings;
  // "Navigate <uri>", "AddScript", "ExecuteScript", "Reload", in the order the shell called them.
  std::vector<std::string> log;
  std::vector<std::string> scripts_added;  // their texts
  std::vector<std::string> scripts_run;    // ExecuteScript's texts
  std::vector<std::string> posted;         // PostWebMessageAsString's texts
  std::vector<std::pair<std::string, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> resource_filters;
  // The completions the view has not called yet.
  std::vector<ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>>
      pending_script_adds;
  std::vector<ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>> pending_script_runs;

  Event<ICoreWebView2WebResourceRequestedEventHandler> resource_requested;
  Event<ICoreWebView2NavigationStartingEventHandler> navigation_starting;
  Event<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested;
  Event<ICoreWebView2WebMessageReceivedEventHandler> message_received;
  Event<ICoreWebView2ProcessFailedEventHandler> process_failed;
  Event<ICoreWebView2ContextMenuRequestedEventHandler> context_menu_requested;

  // Calls every pending AddScriptToExecuteOnDocumentCreated completion with `result`.
  void finish_script_adds(HRESULT result = S_OK);

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** out) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done) override;
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* done) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE
  add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
      ICoreWebView2NewWindowRequestedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2WebMessageReceivedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                              EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_ContextMenuRequested(ICoreWebView2ContextMenuRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventRegistrationToken token) override;
};

class FakeController final : public Fake<ICoreWebView2Controller, IID_ICoreWebView2Controller> {
 public:
  explicit FakeController(ComPtr<FakeWebView> shown) : view(std::move(shown)) {}

  ComPtr<FakeWebView> view;
  std::vector<RECT> bounds;      // each put
  std::vector<BOOL> visibility;  // each put_IsVisible
  bool closed = false;
  Event<ICoreWebView2AcceleratorKeyPressedEventHandler> accelerator_key_pressed;

  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** out) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override;
  int focus_moves = 0;  // programmatic ones
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE
  add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                            EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override;
};

// What the shell answered a resource request with.
class FakeResponse final
    : public Fake<ICoreWebView2WebResourceResponse, IID_ICoreWebView2WebResourceResponse> {
 public:
  int status = 0;
  std::string reason;
  std::string headers;
  std::optional<std::string> content;  // the stream's bytes, read whole; none without a stream
};

class FakeEnvironment final : public Fake<ICoreWebView2Environment, IID_ICoreWebView2Environment> {
 public:
  std::vector<HWND> controller_windows;
  std::vector<ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>>
      pending_controllers;

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND window, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) override;
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override;
};

// A request the engine would hand the WebResourceRequested handler.
class FakeResourceRequest final
    : public Fake<ICoreWebView2WebResourceRequest, IID_ICoreWebView2WebResourceRequest> {
 public:
  explicit FakeResourceRequest(std::string address) : uri(std::move(address)) {}
  std::string uri;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override;
};

class FakeResourceRequestedArgs final
    : public Fake<ICoreWebView2WebResourceRequestedEventArgs,
                  IID_ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  explicit FakeResourceRequestedArgs(const std::string& uri)
      : request(make_com<FakeResourceRequest>(uri)) {}
  ComPtr<FakeResourceRequest> request;
  ComPtr<ICoreWebView2WebResourceResponse> response;
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** out) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) override;
};

class FakeNavigationStartingArgs final : public Fake<ICoreWebView2NavigationStartingEventArgs,
                                                     IID_ICoreWebView2NavigationStartingEventArgs> {
 public:
  explicit FakeNavigationStartingArgs(std::string address) : uri(std::move(address)) {}
  std::string uri;
  BOOL cancel = FALSE;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;
};

class FakeNewWindowArgs final : public Fake<ICoreWebView2NewWindowRequestedEventArgs,
                                            IID_ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  explicit FakeNewWindowArgs(std::string address) : uri(std::move(address)) {}
  std::string uri;
  BOOL handled = FALSE;
  bool new_window_given = false;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2*) override;
};

// A web message: a string (TryGetWebMessageAsString succeeds) or other JSON (it fails, as the
// engine's does for a message that is no string).
class FakeWebMessageArgs final : public Fake<ICoreWebView2WebMessageReceivedEventArgs,
                                             IID_ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  static ComPtr<FakeWebMessageArgs> text(std::string source, std::string text);
  static ComPtr<FakeWebMessageArgs> json(std::string source, std::string json);
  std::string source;
  std::optional<std::string> string;  // the string posted, if it was one
  std::string as_json;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* out) override;
};

class FakeProcessFailedArgs final
    : public Fake<ICoreWebView2ProcessFailedEventArgs, IID_ICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit FakeProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND failed) : kind(failed) {}
  COREWEBVIEW2_PROCESS_FAILED_KIND kind;
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* out) override;
};

class FakeKeyArgs final : public Fake<ICoreWebView2AcceleratorKeyPressedEventArgs,
                                      IID_ICoreWebView2AcceleratorKeyPressedEventArgs> {
 public:
  FakeKeyArgs(COREWEBVIEW2_KEY_EVENT_KIND event, UINT pressed) : kind(event), key(pressed) {}
  COREWEBVIEW2_KEY_EVENT_KIND kind;
  UINT key;
  BOOL handled = FALSE;
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* out) override;
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* out) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
};

class FakeMenuTarget final
    : public Fake<ICoreWebView2ContextMenuTarget, IID_ICoreWebView2ContextMenuTarget> {
 public:
  explicit FakeMenuTarget(bool text_field) : editable(text_field) {}
  bool editable;
  HRESULT STDMETHODCALLTYPE get_IsEditable(BOOL* out) override;
};

class FakeMenuArgs final : public Fake<ICoreWebView2ContextMenuRequestedEventArgs,
                                       IID_ICoreWebView2ContextMenuRequestedEventArgs> {
 public:
  explicit FakeMenuArgs(bool text_field) : target(make_com<FakeMenuTarget>(text_field)) {}
  ComPtr<FakeMenuTarget> target;
  BOOL handled = FALSE;
  HRESULT STDMETHODCALLTYPE get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** out) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
};

// The main thread's queue, run by the test; workers may post to it.
class FakeMainThread final : public MainThread {
 public:
  void post(std::function<void()> work) override;
  std::size_t waiting();
  void run_all();

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
};

// A timer the test fires; what was started is recorded.
class FakeTimer final : public OneShotTimer {
 public:
  struct State {
    std::vector<std::chrono::milliseconds> started;
    std::function<void()> due;  // while running
    int stops = 0;
    bool running() const { return static_cast<bool>(due); }
    // The time is up: calls what was started, once.
    void fire() { std::exchange(due, {})(); }
  };
  explicit FakeTimer(State& state) : state_(state) {}
  void start(std::chrono::milliseconds after, std::function<void()> due) override;
  void stop() override;

 private:
  State& state_;
};

}  // namespace kelvo::win32::testing
