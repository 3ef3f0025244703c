/*
 * Implements the WebView2 environment options as COM objects with fixed answers.
 * environment_options() makes an Options object, which holds one scheme registration and hands it
 * out when asked for the custom schemes. Getters give the caller memory or references of its own,
 * while the setters refuse with E_ACCESSDENIED.
 */
#include "platform/windows/environment_options.h"

#include <objbase.h>

#include <cstring>
#include <string>

#include "core/webview/app_origin.h"
#include "platform/windows/com_object.h"
#include "platform/windows/wide_text.h"

namespace kelvo::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// A copy the caller frees with CoTaskMemFree, as COM's getters of texts hand them out.
HRESULT copy_out(const std::wstring& text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  // The size includes the terminating null: with Windows' two-byte wchar_t, a text of 5 characters
  // takes 12 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

// Flags are written in place, so the caller has nothing to free.
HRESULT copy_out(BOOL value, BOOL* out) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

class AppSchemeRegistration final : public ComObject<ICoreWebView2CustomSchemeRegistration,
                                                     IID_ICoreWebView2CustomSchemeRegistration> {
 public:
  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override {
    return copy_out(wide_from_utf8(kAppScheme), name);
  }
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* secure) override {
    return copy_out(TRUE, secure);
  }
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL) override { return E_ACCESSDENIED; }
  // Only the app's own documents may load from the scheme.
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
    if (count == nullptr || origins == nullptr) return E_POINTER;
    *origins = static_cast<LPWSTR*>(::CoTaskMemAlloc(sizeof(LPWSTR)));
    if (*origins == nullptr) return E_OUTOFMEMORY;
    std::string origin = app_url("");
    origin.pop_back();  // an origin ends before the path's "/"
    // If the text cannot be allocated, the array is freed and its pointer cleared, which leaves
    // the caller nothing to clean up. The count is written only on success.
    if (const HRESULT copied = copy_out(wide_from_utf8(origin), &(*origins)[0]); FAILED(copied)) {
      ::CoTaskMemFree(*origins);
      *origins = nullptr;
      return copied;
    }
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32, LPCWSTR*) override { return E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* has_host) override {
    return copy_out(TRUE, has_host);
  }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL) override { return E_ACCESSDENIED; }
};

// The two interfaces are separate bases, each with its own IUnknown methods, yet the object must
// have one identity and one reference count. The overrides below serve both.
class Options final
    : public ComObject<ICoreWebView2EnvironmentOptions, IID_ICoreWebView2EnvironmentOptions>,
      public ICoreWebView2EnvironmentOptions4 {
 public:
  Options() : scheme_(make_com<AppSchemeRegistration>()) {}

  // IUnknown is shared by both interfaces.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    // This interface sits at another address within the object, so the cast has to come before the
    // pointer is stored. The base class knows only its own id and IUnknown; it answers IUnknown
    // with the first interface's pointer, which keeps the identity the same whichever interface is
    // asked.
    if (object != nullptr && id == IID_ICoreWebView2EnvironmentOptions4) {
      *object = static_cast<ICoreWebView2EnvironmentOptions4*>(this);
      AddRef();
      return S_OK;
    }
    // A null `object` also ends up here, and the base answers it with E_POINTER.
    return Base::QueryInterface(id, object);
  }
  // One count covers both interfaces, so the object is deleted only when the references taken
  // through either are gone.
  ULONG STDMETHODCALLTYPE AddRef() override { return Base::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return Base::Release(); }

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return copy_out(L"", value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override {
    return E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return copy_out(kBrowserLanguage, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    // The SDK's own version: the runtime must be at least as new as the headers built against.
    return copy_out(KELVO_WEBVIEW2_TARGET_VERSION, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override {
    return E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    return copy_out(FALSE, allow);
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
    return E_ACCESSDENIED;
  }

  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
    if (count == nullptr || registrations == nullptr) return E_POINTER;
    *registrations = static_cast<ICoreWebView2CustomSchemeRegistration**>(
        ::CoTaskMemAlloc(sizeof(ICoreWebView2CustomSchemeRegistration*)));
    if (*registrations == nullptr) return E_OUTOFMEMORY;
    // The caller releases each registration and frees the array.
    scheme_.CopyTo(&(*registrations)[0]);
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  SetCustomSchemeRegistrations(UINT32, ICoreWebView2CustomSchemeRegistration**) override {
    return E_ACCESSDENIED;
  }

 private:
  using Base = ComObject<ICoreWebView2EnvironmentOptions, IID_ICoreWebView2EnvironmentOptions>;
  // Kept for the life of the options. CopyTo adds a reference for the caller, so repeated calls
  // hand out the same registration object.
  ComPtr<ICoreWebView2CustomSchemeRegistration> scheme_;
};

}  // namespace

// The object starts with a count of one, which passes to the returned ComPtr.
ComPtr<ICoreWebView2EnvironmentOptions> environment_options() { return make_com<Options>(); }

}  // namespace kelvo::win32
