/*
 * Answers a web view's resource requests from memory. The handler that serve() installs reads the
 * URI of each request, and answer() leaves it to the engine, refuses it with a note on stderr, or
 * looks its path up in the store. The handler shares ownership of the environment but has only a
 * reference to the store.
 */
#include "platform/windows/asset_server.h"

#include <shlwapi.h>

#include <iostream>

#include "core/webview/app_origin.h"
#include "core/webview/content_policy.h"
#include "platform/windows/com_object.h"
#include "platform/windows/com_text.h"
#include "platform/windows/wide_text.h"

namespace kelvo::win32 {
namespace {

using Microsoft::WRL::ComPtr;

constexpr wchar_t kEveryRequest[] = L"*";

std::wstring app_filter() { return wide_from_utf8(app_url("*")); }

ComPtr<ICoreWebView2WebResourceResponse> not_found(ICoreWebView2Environment* environment) {
  ComPtr<ICoreWebView2WebResourceResponse> response;
  environment->CreateWebResourceResponse(nullptr, 404, L"Not Found", L"", &response);
  return response;
}

ComPtr<ICoreWebView2WebResourceResponse> found(ICoreWebView2Environment* environment,
                                               const Asset& asset) {
  // A stream of its own over a copy of the bytes, which the engine may read after this returns.
  const ComPtr<IStream> stream(
      ::SHCreateMemStream(asset.bytes.data(), static_cast<UINT>(asset.bytes.size())));
  // Without memory for the stream, the asset is reported as missing rather than sent with an empty
  // body.
  if (!stream) return not_found(environment);
  std::string headers = "Content-Type: " + asset.mime +
                        "\r\nContent-Length: " + std::to_string(asset.bytes.size()) +
                        "\r\nContent-Security-Policy: ";
  // The policy goes out with each asset found, whatever its type.
  headers.append(kContentSecurityPolicy);
  ComPtr<ICoreWebView2WebResourceResponse> response;
  environment->CreateWebResourceResponse(stream.Get(), 200, L"OK", wide_from_utf8(headers).c_str(),
                                         &response);
  return response;
}

// A URI that carries its own bytes (the style sheet's inlined fonts) reaches nothing outside.
bool carries_its_bytes(std::string_view uri) {
  return uri.starts_with("data:") || uri.starts_with("blob:kelvo://main/");
}

// Null when the request is left to the engine.
ComPtr<ICoreWebView2WebResourceResponse> answer(ICoreWebView2Environment* environment,
                                                const AssetStore& assets, const std::string& uri) {
  if (carries_its_bytes(uri)) return nullptr;
  if (!is_app_uri(uri)) {
    std::cerr << "Kelvo refused a request for " << uri << std::endl;
    return not_found(environment);
  }
  const Result<Asset> asset = assets.lookup(app_path_of(uri));
  return asset ? found(environment, asset.value()) : not_found(environment);
}

}  // namespace

std::string app_path_of(std::string_view app_uri) {
  const std::size_t authority = app_uri.find("://");
  const std::size_t path = authority == std::string_view::npos
                               ? std::string_view::npos
                               : app_uri.find_first_of("/?#", authority + 3);
  if (path == std::string_view::npos || app_uri[path] != '/') return "/";
  // With no query or fragment the length comes from npos and is far too large, which substr() cuts
  // to the end of the URI. Percent escapes stay as they are.
  return std::string(app_uri.substr(path, app_uri.find_first_of("?#", path) - path));
}

Result<AssetServer> AssetServer::serve(const ComPtr<ICoreWebView2Environment>& environment,
                                       const ComPtr<ICoreWebView2>& view,
                                       const AssetStore& assets) {
  // A custom scheme's requests reach the handler only through a filter that names the scheme.
  if (FAILED(view->AddWebResourceRequestedFilter(app_filter().c_str(),
                                                 COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL)) ||
      FAILED(view->AddWebResourceRequestedFilter(kEveryRequest,
                                                 COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL))) {
    return Error{"the web view does not let the program answer its requests"};
  }
  const auto handler = make_callback<ICoreWebView2WebResourceRequestedEventHandler,
                                     IID_ICoreWebView2WebResourceRequestedEventHandler>(
      [environment, &assets](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        ComPtr<ICoreWebView2WebResourceRequest> request;
        if (FAILED(args->get_Request(&request))) return E_FAIL;
        LPWSTR uri = nullptr;
        request->get_Uri(&uri);
        const auto response = answer(environment.Get(), assets, take_com_text(uri));
        // S_OK without a response tells the engine to load the request itself.
        return response ? args->put_Response(response.Get()) : S_OK;
      });
  EventRegistration requests = listen(view, &ICoreWebView2::add_WebResourceRequested,
                                      &ICoreWebView2::remove_WebResourceRequested, handler);
  if (!requests) return Error{"the web view does not let the program answer its requests"};
  // The handler captures nothing of the AssetServer, so the server can be moved to the caller
  // while requests arrive.
  return AssetServer(std::move(requests));
}

}  // namespace kelvo::win32
