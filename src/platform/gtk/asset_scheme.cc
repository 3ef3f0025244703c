/*
 * Answers the page's requests from the asset store, through a handler that WebKit calls with this
 * object as its user data. Until open() runs, on_request puts requests into waiting_; open()
 * answers them in order of arrival, and later ones are served straight from the handler. serve
 * finishes a request once, either with a not-found error or with a complete response.
 */
#include "platform/gtk/asset_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string>

#include "core/webview/app_origin.h"
#include "core/webview/content_policy.h"
#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {
namespace {

void serve(const AssetStore& assets, WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const Result<Asset> asset = assets.lookup(path != nullptr ? path : "");
  if (!asset) {
    const GErrorPtr error(
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, asset.error().c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  const auto& file = asset.value();
  // The bytes live in the executable's read-only data for the whole run: no copy, nothing to free.
  const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(
      file.bytes.data(), static_cast<gssize>(file.bytes.size()), nullptr));
  const GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(file.bytes.size())));
  webkit_uri_scheme_response_set_content_type(response.get(), file.mime.c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  // Headers make the type visible to the page as well; the response takes the headers over.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", file.mime.c_str());
  soup_message_headers_append(headers, "Content-Length", std::to_string(file.bytes.size()).c_str());
  // The header call needs a terminated C string, which a string_view does not promise.
  const std::string policy(kContentSecurityPolicy);
  soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

AssetScheme::AssetScheme(const AssetStore& assets) : assets_(assets) {}

void AssetScheme::register_on(WebKitWebContext* context) {
  const std::string scheme(kAppScheme);
  // The context keeps this raw pointer, so the object must stay at its address; the deleted copy
  // operations rule out moving it as well.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, this, nullptr);
}

void AssetScheme::open() {
  // Set before the loop, so that a request arriving meanwhile is served directly and not pushed
  // into the vector being walked.
  open_ = true;
  for (const auto& request : waiting_) serve(assets_, request.get());
  waiting_.clear();
}

void AssetScheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
  auto& scheme = *static_cast<AssetScheme*>(self);
  if (scheme.open_) {
    serve(scheme.assets_, request);
  } else {
    // The answer comes after this handler has returned, so the request has to be kept alive until
    // then.
    scheme.waiting_.push_back(retain(request));
  }
}

}  // namespace kelvo::gtk
