#include "platform/gtk/request_filter.h"

#include <optional>
#include <string>

#include "core/webview/app_origin.h"
#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {
namespace {

constexpr const char* kFilterName = "outside-requests";

// WebKit's content-blocker rules: block every URL, then let the app's own origin through. The
// match is case-sensitive, as the host of a custom scheme keeps its letter case.
std::string outside_request_rules() {
  std::string rules = R"([{"trigger": {"url-filter": ".*"}, "action": {"type": "block"}}, )";
  rules.append(R"({"trigger": {"url-filter": "^)").append(kAppScheme).append("://");
  rules.append(kAppHost).append(R"(/", "url-filter-is-case-sensitive": true}, )");
  rules.append(R"("action": {"type": "ignore-previous-rules"}}])");
  return rules;
}

void on_compiled(GObject* store, GAsyncResult* result, gpointer data) {
  auto& compiled = *static_cast<std::optional<Result<UserContentFilterPtr>>*>(data);
  GError* raw_error = nullptr;
  UserContentFilterPtr filter(webkit_user_content_filter_store_save_finish(
      WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &raw_error));
  const GErrorPtr error(raw_error);
  if (filter) {
    compiled.emplace(std::move(filter));
  } else {
    compiled.emplace(Error{"cannot set up the filter of outside requests: " +
                           std::string(error ? error->message : "no reason given")});
  }
}

}  // namespace

Result<UserContentFilterPtr> outside_request_filter(const std::filesystem::path& store_folder) {
  const GObjectPtr<WebKitUserContentFilterStore> store(
      webkit_user_content_filter_store_new(store_folder.c_str()));
  const std::string rules = outside_request_rules();
  const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> source(
      g_bytes_new(rules.data(), rules.size()), &g_bytes_unref);
  std::optional<Result<UserContentFilterPtr>> compiled;
  webkit_user_content_filter_store_save(store.get(), kFilterName, source.get(), nullptr,
                                        on_compiled, &compiled);
  while (!compiled) g_main_context_iteration(nullptr, TRUE);
  return std::move(*compiled);
}

}  // namespace kelvo::gtk
