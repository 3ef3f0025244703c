/*
 * Implements the doubles' COM methods so that a test plays the browser engine. Calls from the
 * shell are recorded in public fields and answered with S_OK, while completion handlers are kept
 * instead of invoked, so the test decides when an asynchronous step ends. Values go back to the
 * shell through two helpers, one for strings and one for interface pointers, which follow COM's
 * ownership rules. The queue and timer at the end give the test the same control over posted work
 * and elapsed time.
 */
#include "webview2_double.h"

#include <objbase.h>
#include <shlwapi.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "core/system/file_handle_windows.h"
#include "platform/windows/wide_text.h"

namespace kelvo::win32::testing {
namespace {

// The caller owns the result and frees it with CoTaskMemFree, as COM asks for returned strings, so
// it has to come from CoTaskMemAlloc.
HRESULT copy_out(const std::string& text, LPWSTR* out) {
  const std::wstring wide = wide_from_utf8(text);
  // The size counts the terminating null: "ab" takes (2 + 1) * 2 = 6 bytes with Windows' two-byte
  // wchar_t.
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
  std::memcpy(*out, wide.c_str(), bytes);
  return S_OK;
}

template <class Interface, class Fake>
HRESULT hand_out(const ComPtr<Fake>& fake, Interface** out) {
  *out = fake.Get();
  // The caller gets a reference of its own to release; without this, its Release would use up the
  // one the double holds.
  fake->AddRef();
  return S_OK;
}

// Reads from the stream's current position and leaves it at the end. 10000 bytes arrive as 4096,
// 4096 and 1808, then a read of 0 ends the loop. A failing read also ends it, and the bytes
// gathered so far are returned.
std::string read_all(IStream* stream) {
  std::string bytes;
  char buffer[4096];
  ULONG read = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0) {
    bytes.append(buffer, read);
  }
  return bytes;
}

}  // namespace

// The key is the setting's name without "put_", such as "IsZoomControlEnabled". A second put
// overwrites the first, so the map holds the last value.
#define KELVO_PUT_SETTING(name)                                    \
  HRESULT STDMETHODCALLTYPE FakeSettings::put_##name(BOOL value) { \
    put[#name] = value;                                            \
    return S_OK;                                                   \
  }
KELVO_PUT_SETTING(AreBrowserAcceleratorKeysEnabled)
KELVO_PUT_SETTING(IsZoomControlEnabled)
KELVO_PUT_SETTING(IsPinchZoomEnabled)
KELVO_PUT_SETTING(IsSwipeNavigationEnabled)
KELVO_PUT_SETTING(IsStatusBarEnabled)
KELVO_PUT_SETTING(IsPasswordAutosaveEnabled)
KELVO_PUT_SETTING(IsGeneralAutofillEnabled)
KELVO_PUT_SETTING(AreDevToolsEnabled)
KELVO_PUT_SETTING(AreDefaultContextMenusEnabled)
#undef KELVO_PUT_SETTING

FakeWebView::FakeWebView() : settings(make_com<FakeSettings>()) {}

void FakeWebView::finish_script_adds(HRESULT result) {
  // The list is emptied before the first call, so a completion that adds another script appends to
  // a fresh list: that one waits for the next finish_script_adds and does not disturb this loop.
  // Each completion gets the same script id, "1".
  for (const auto& done : std::exchange(pending_script_adds, {})) done->Invoke(result, L"1");
}

HRESULT FakeWebView::get_Settings(ICoreWebView2Settings** out) { return hand_out(settings, out); }

HRESULT FakeWebView::Navigate(LPCWSTR uri) {
  log.push_back("Navigate " + utf8_from_wide(uri));
  return S_OK;
}

HRESULT FakeWebView::Reload() {
  log.push_back("Reload");
  return S_OK;
}

HRESULT FakeWebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done) {
  log.push_back("AddScript");
  scripts_added.push_back(utf8_from_wide(script));
  // The ComPtr holds a reference, so the handler outlives this call even if the shell releases its
  // own.
  pending_script_adds.emplace_back(done);
  return S_OK;
}

HRESULT FakeWebView::ExecuteScript(LPCWSTR script,
                                   ICoreWebView2ExecuteScriptCompletedHandler* done) {
  log.push_back("ExecuteScript");
  scripts_run.push_back(utf8_from_wide(script));
  // Stays here until the test invokes it; finish_script_adds covers only the added scripts.
  pending_script_runs.emplace_back(done);
  return S_OK;
}

// Posted messages go to their own list and not to the log, so their order relative to navigations
// and scripts is not recorded.
HRESULT FakeWebView::PostWebMessageAsString(LPCWSTR text) {
  posted.push_back(utf8_from_wide(text));
  return S_OK;
}

HRESULT FakeWebView::AddWebResourceRequestedFilter(LPCWSTR uri,
                                                   COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  resource_filters.emplace_back(utf8_from_wide(uri), context);
  return S_OK;
}

// Defines the add_ and remove_ pair of one event by forwarding to its Event member. Tokens count
// up from 1 for each event separately, so a token is meaningful only to the event that issued it.
#define KELVO_EVENT(owner, name, member, handler_type)                           \
  HRESULT STDMETHODCALLTYPE owner::add_##name(handler_type* handler,             \
                                              EventRegistrationToken* token) {   \
    return member.add(handler, token);                                           \
  }                                                                              \
  HRESULT STDMETHODCALLTYPE owner::remove_##name(EventRegistrationToken token) { \
    return member.remove(token);                                                 \
  }
KELVO_EVENT(FakeWebView, WebResourceRequested, resource_requested,
            ICoreWebView2WebResourceRequestedEventHandler)
KELVO_EVENT(FakeWebView, NavigationStarting, navigation_starting,
            ICoreWebView2NavigationStartingEventHandler)
KELVO_EVENT(FakeWebView, NewWindowRequested, new_window_requested,
            ICoreWebView2NewWindowRequestedEventHandler)
KELVO_EVENT(FakeWebView, WebMessageReceived, message_received,
            ICoreWebView2WebMessageReceivedEventHandler)
KELVO_EVENT(FakeWebView, ProcessFailed, process_failed, ICoreWebView2ProcessFailedEventHandler)
KELVO_EVENT(FakeWebView, ContextMenuRequested, context_menu_requested,
            ICoreWebView2ContextMenuRequestedEventHandler)
KELVO_EVENT(FakeController, AcceleratorKeyPressed, accelerator_key_pressed,
            ICoreWebView2AcceleratorKeyPressedEventHandler)
#undef KELVO_EVENT

HRESULT FakeController::get_CoreWebView2(ICoreWebView2** out) { return hand_out(view, out); }

HRESULT FakeController::put_Bounds(RECT value) {
  bounds.push_back(value);
  return S_OK;
}

HRESULT FakeController::put_IsVisible(BOOL value) {
  visibility.push_back(value);
  return S_OK;
}

HRESULT FakeController::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  // Other reasons succeed too but are not counted.
  if (reason == COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC) ++focus_moves;
  return S_OK;
}

HRESULT FakeController::Close() {
  closed = true;
  return S_OK;
}

HRESULT FakeEnvironment::CreateCoreWebView2Controller(
    HWND window, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) {
  controller_windows.push_back(window);
  // No controller is made here: the test invokes the kept handler with a controller, or with a
  // failure.
  pending_controllers.emplace_back(done);
  return S_OK;
}

HRESULT FakeEnvironment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                   LPCWSTR headers,
                                                   ICoreWebView2WebResourceResponse** response) {
  const auto made = make_com<FakeResponse>();
  made->status = status;
  made->reason = utf8_from_wide(reason);
  made->headers = utf8_from_wide(headers);
  // The body is read at once, so the test can compare it without the stream. A null stream leaves
  // content unset, while an empty one gives an empty string.
  if (content != nullptr) made->content = read_all(content);
  return hand_out(made, response);
}

HRESULT FakeResourceRequest::get_Uri(LPWSTR* out) { return copy_out(uri, out); }

HRESULT FakeResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** out) {
  return hand_out(request, out);
}

HRESULT FakeResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* value) {
  // The ComPtr keeps the response alive for the test after the shell releases it; a later put
  // replaces it.
  response = value;
  return S_OK;
}

HRESULT FakeNavigationStartingArgs::get_Uri(LPWSTR* out) { return copy_out(uri, out); }

HRESULT FakeNavigationStartingArgs::put_Cancel(BOOL value) {
  cancel = value;
  return S_OK;
}

HRESULT FakeNewWindowArgs::get_Uri(LPWSTR* out) { return copy_out(uri, out); }

HRESULT FakeNewWindowArgs::put_Handled(BOOL value) {
  handled = value;
  return S_OK;
}

// Notes only that the call was made, whatever pointer was passed.
HRESULT FakeNewWindowArgs::put_NewWindow(ICoreWebView2*) {
  new_window_given = true;
  return S_OK;
}

ComPtr<FakeWebMessageArgs> FakeWebMessageArgs::text(std::string source, std::string text) {
  auto args = make_com<FakeWebMessageArgs>();
  args->source = std::move(source);
  // Has to come before text is moved from below. The dump adds quotes and escapes: a"b becomes
  // "a\"b". Text that is not valid UTF-8 makes it throw.
  args->as_json = nlohmann::json(text).dump();
  args->string = std::move(text);
  return args;
}

// The JSON is kept as given, unparsed, and string stays unset, so TryGetWebMessageAsString fails
// even if the JSON is a quoted string.
ComPtr<FakeWebMessageArgs> FakeWebMessageArgs::json(std::string source, std::string json) {
  auto args = make_com<FakeWebMessageArgs>();
  args->source = std::move(source);
  args->as_json = std::move(json);
  return args;
}

HRESULT FakeWebMessageArgs::get_Source(LPWSTR* out) { return copy_out(source, out); }

HRESULT FakeWebMessageArgs::get_WebMessageAsJson(LPWSTR* out) { return copy_out(as_json, out); }

HRESULT FakeWebMessageArgs::TryGetWebMessageAsString(LPWSTR* out) {
  // Tests whether a string was posted, not whether it has characters: an empty string still
  // succeeds.
  if (!string) {
    *out = nullptr;
    return E_INVALIDARG;
  }
  return copy_out(*string, out);
}

HRESULT FakeProcessFailedArgs::get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* out) {
  *out = kind;
  return S_OK;
}

HRESULT FakeKeyArgs::get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* out) {
  *out = kind;
  return S_OK;
}

HRESULT FakeKeyArgs::get_VirtualKey(UINT* out) {
  *out = key;
  return S_OK;
}

HRESULT FakeKeyArgs::put_Handled(BOOL value) {
  handled = value;
  return S_OK;
}

HRESULT FakeMenuTarget::get_IsEditable(BOOL* out) {
  *out = editable ? TRUE : FALSE;
  return S_OK;
}

HRESULT FakeMenuArgs::get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** out) {
  return hand_out(target, out);
}

HRESULT FakeMenuArgs::put_Handled(BOOL value) {
  handled = value;
  return S_OK;
}

void FakeMainThread::post(std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

// Work that run_all is executing has already left the queue and is not counted.
std::size_t FakeMainThread::waiting() {
  const std::lock_guard lock(mutex_);
  return queue_.size();
}

// Runs work in the order posted until the queue is empty, including what is posted meanwhile, so
// work that always posts itself again would keep this from returning.
void FakeMainThread::run_all() {
  for (;;) {
    std::function<void()> work;
    {
      // The lock covers only taking the work out. It is released before the call because work may
      // itself call post, and locking this non-recursive mutex twice on one thread would deadlock.
      const std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
  }
}

// Starting again replaces the pending callback without counting a stop; each delay stays in the
// record.
void FakeTimer::start(std::chrono::milliseconds after, std::function<void()> due) {
  state_.started.push_back(after);
  state_.due = std::move(due);
}

void FakeTimer::stop() {
  // Counts every call, even when nothing is running. Clearing due makes running() false, and
  // fire() must not be called then, since an empty std::function throws.
  ++state_.stops;
  state_.due = nullptr;
}

}  // namespace kelvo::win32::testing
