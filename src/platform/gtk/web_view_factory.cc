/*
 * Builds the WebKit context and then the view on it. The context carries what outlasts a page
 * load: the profile folders, the languages and the app's origin; the view carries the start script
 * and the page settings. Both functions take `automation`, one to allow WebDriver sessions and the
 * other to mark the view as driven by one.
 */
#include "platform/gtk/web_view_factory.h"

#include <memory>

#include "platform/gtk/channel_shim.h"

namespace kelvo::gtk {

GObjectPtr<WebKitWebContext> make_web_context(AssetScheme& assets, const ProfileFolders& folders,
                                              bool automation) {
  // The manager takes its folders only at construction. The context then keeps its own reference,
  // so `data` may go when this function ends.
  const GObjectPtr<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", folders.data.c_str(),
                   "base-cache-directory", folders.cache.c_str(), nullptr)));
  GObjectPtr<WebKitWebContext> context(
      webkit_web_context_new_with_website_data_manager(data.get()));
  // One page from memory: nothing worth caching for a browser's back and forward.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // Without this the engine falls back to "en-US-u-va-posix" when LANG is unset.
  const char* const languages[] = {"pl-PL", nullptr};
  webkit_web_context_set_preferred_languages(context.get(), languages);
  assets.register_on(context.get());
  webkit_web_context_set_automation_allowed(context.get(), automation);
  return context;
}

WebKitWebView* make_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                             const std::string& start_script, bool automation) {
  // Joined into one script, the two run in a fixed order; the newline keeps the shim's last line
  // apart from the first of `start_script`.
  const std::string script = channel_shim_script() + "\n" + start_script;
  // The null lists set no limit by URL; frames inside the page do not get the script.
  const std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> user_script(
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr),
      &webkit_user_script_unref);
  webkit_user_content_manager_add_script(content, user_script.get());

  const GObjectPtr<WebKitSettings> settings(webkit_settings_new_with_settings(
      "enable-back-forward-navigation-gestures", FALSE, "enable-page-cache", FALSE,
      "javascript-can-open-windows-automatically", FALSE, "enable-developer-extras", FALSE,
      // One flat page needs no GPU layers; composited mode costs about 50 MB in the web process.
      "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr));
  // The context, the content manager and the automation flag can be set only while the view is
  // constructed, hence g_object_new().
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                      "user-content-manager", content, "settings", settings.get(),
                                      "is-controlled-by-automation", automation, nullptr));
}

}  // namespace kelvo::gtk
