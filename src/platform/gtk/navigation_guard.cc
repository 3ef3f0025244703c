/*
 * Answers the web view's decide-policy signal: a navigation goes on only to an address of the app,
 * and a new window is refused whatever its address. Returning TRUE means the decision was made
 * here; FALSE leaves it to WebKit.
 */
#include "platform/gtk/navigation_guard.h"

#include <iostream>

#include "core/webview/app_origin.h"

namespace kelvo::gtk {
namespace {

// The cast holds for navigation and new-window decisions only, so decide() looks at the type
// before calling this.
const char* requested_uri(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

gboolean decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      const char* uri = requested_uri(decision);
      if (uri != nullptr && is_app_uri(uri)) return FALSE;  // WebKit's default: load it
      std::cerr << "Kelvo refused to leave its page for " << (uri ? uri : "(no address)")
                << std::endl;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      const char* uri = requested_uri(decision);
      std::cerr << "Kelvo refused a new window for " << (uri ? uri : "(no address)") << std::endl;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    // Response decisions land here; they carry no navigation action to inspect.
    default:
      return FALSE;
  }
}

}  // namespace

void guard_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide), nullptr);
}

}  // namespace kelvo::gtk
