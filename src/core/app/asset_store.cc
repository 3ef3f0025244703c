/*
 * Turns a page's request path into one of the compiled-in files. A path is stripped of one
 * trailing slash, percent-decoded, and then tried against the map as a few candidate keys, ending
 * with the entry document. The MIME type is worked out from the key that matched, and from the
 * content only when the extension says nothing.
 */
#include "core/app/asset_store.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/base/utf8.h"

namespace kelvo {

namespace {

// Answers 0 to 15, or -1 for anything else, so callers must test for >= 0 before using the value.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes its byte; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view path) {
  std::string bytes;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && hex_value(path[i + 1]) >= 0 &&
        hex_value(path[i + 2]) >= 0) {
      // "%C5" gives 12 * 16 + 5 = 197, one byte of what may be a longer UTF-8 sequence.
      bytes += static_cast<char>(hex_value(path[i + 1]) * 16 + hex_value(path[i + 2]));
      i += 2;
    } else {
      bytes += path[i];
    }
  }
  // Repair waits until all bytes are joined, since one character such as "%C5%BC" spans two
  // escapes and would be broken if checked byte by byte.
  return to_utf8_lossy(bytes);
}

std::string mime_type(std::string_view key, std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kByExtension = {{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".json", "application/json"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain"},
  }};
  for (const auto& [extension, mime] : kByExtension) {
    if (key.ends_with(extension)) return std::string(mime);
  }
  static constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                                '\r', '\n', 0x1A, '\n'};
  // The size test must come first, because std::equal reads eight bytes from the content without
  // checking its end.
  if (bytes.size() >= kPngSignature.size() &&
      std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
    return "image/png";
  }
  return "application/octet-stream";
}

}  // namespace

AssetStore::AssetStore(std::map<std::string, std::span<const std::uint8_t>, std::less<>> files)
    : files_(std::move(files)) {}

Result<Asset> AssetStore::lookup(std::string_view request_path) const {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = percent_decode(request_path);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  const std::string key = "/" + path;
  // The order is the precedence: "/docs/" tries "/docs", "/docs.html", "/docs/index.html", then
  // "/index.html".
  for (const std::string& candidate :
       {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    if (auto found = files_.find(candidate); found != files_.end()) {
      return Asset{found->second, mime_type(found->first, found->second)};
    }
  }
  return Error{"asset not found: " + path};
}

}  // namespace kelvo
