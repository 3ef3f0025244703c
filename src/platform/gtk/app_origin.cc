/*
 * Builds addresses in the app's origin and tests whether a URI belongs to it, comparing parsed
 * parts rather than a text prefix.
 */
#include "platform/gtk/app_origin.h"

#include <glib.h>

#include <memory>

namespace kelvo::gtk {

std::string app_url(std::string_view entry) {
  std::string url;
  url.append(kAppScheme).append("://").append(kAppHost).append("/").append(entry);
  return url;
}

bool is_app_uri(const char* uri) {
  if (uri == nullptr) return false;
  const std::unique_ptr<GUri, decltype(&g_uri_unref)> parsed(
      g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr), &g_uri_unref);
  if (!parsed) return false;
  const char* scheme = g_uri_get_scheme(parsed.get());
  const char* host = g_uri_get_host(parsed.get());
  return scheme != nullptr && host != nullptr && kAppScheme == scheme && kAppHost == host &&
         g_uri_get_userinfo(parsed.get()) == nullptr && g_uri_get_port(parsed.get()) == -1;
}

}  // namespace kelvo::gtk
