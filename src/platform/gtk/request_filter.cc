#include "platform/gtk/request_filter.h"

#include <memory>
#include <utility>

#include "core/webview/app_origin.h"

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

// What the answer goes to: it lives until WebKit answers, which it does even when cancelled.
struct Pending {
  GObjectPtr<GCancellable> cancellable;
  GObjectPtr<WebKitUserContentManager> content;
  std::function<void()> ready;
  std::function<void(const std::string&)> failed;
};

void on_compiled(GObject* store, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  GError* raw_error = nullptr;
  const std::unique_ptr<WebKitUserContentFilter, decltype(&webkit_user_content_filter_unref)>
      filter(webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store),
                                                          result, &raw_error),
             &webkit_user_content_filter_unref);
  const GErrorPtr error(raw_error);
  if (g_cancellable_is_cancelled(pending->cancellable.get())) return;
  if (!filter) {
    pending->failed("cannot set up the filter of outside requests: " +
                    std::string(error ? error->message : "no reason given"));
    return;
  }
  webkit_user_content_manager_add_filter(pending->content.get(), filter.get());
  pending->ready();
}

}  // namespace

OutsideRequestFilter::OutsideRequestFilter(const std::filesystem::path& store_folder,
                                           WebKitUserContentManager* content,
                                           std::function<void()> ready,
                                           std::function<void(const std::string& error)> failed)
    : cancellable_(g_cancellable_new()) {
  // The compilation keeps the store for as long as it needs it.
  const GObjectPtr<WebKitUserContentFilterStore> store(
      webkit_user_content_filter_store_new(store_folder.c_str()));
  const std::string rules = outside_request_rules();
  const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> source(
      g_bytes_new(rules.data(), rules.size()), &g_bytes_unref);
  auto pending = std::make_unique<Pending>(
      Pending{retain(cancellable_.get()), retain(content), std::move(ready), std::move(failed)});
  webkit_user_content_filter_store_save(store.get(), kFilterName, source.get(), cancellable_.get(),
                                        on_compiled, pending.release());
}

OutsideRequestFilter::~OutsideRequestFilter() { g_cancellable_cancel(cancellable_.get()); }

}  // namespace kelvo::gtk
