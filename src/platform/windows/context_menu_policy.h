// ContextMenuPolicy: right-clicks show no browser menu outside text fields (no "Reload", no
// "Back"); in a text field (the title field, the editor) the engine's own text menu stays, in
// Polish since the environment's language is (environment_options.h). Main thread only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <WebView2.h>
#include <wrl/client.h>

#include "core/base/result.h"
#include "platform/windows/event_registration.h"

namespace kelvo::win32 {

class ContextMenuPolicy {
 public:
  // Needs a runtime whose view has ContextMenuRequested (ICoreWebView2_11).
  static Result<ContextMenuPolicy> limit(const Microsoft::WRL::ComPtr<ICoreWebView2>& view);

 private:
  explicit ContextMenuPolicy(EventRegistration menus) : menus_(std::move(menus)) {}
  EventRegistration menus_;
};

}  // namespace kelvo::win32
