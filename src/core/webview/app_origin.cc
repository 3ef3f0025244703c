/*
 * Builds addresses under the app's own scheme and host, and tells whether a URI belongs to them by
 * comparing its raw text, with nothing unescaped or normalised first.
 */
#include "core/webview/app_origin.h"

#include <algorithm>

namespace kelvo {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(),
                    [](char a, char b) { return ascii_lower(a) == b; });
}

}  // namespace

std::string app_url(std::string_view entry) {
  std::string url;
  url.append(kAppScheme).append("://").append(kAppHost).append("/").append(entry);
  return url;
}

bool is_app_uri(std::string_view uri) {
  // Nothing a browser would strip or read past (spaces, controls, a backslash) may hide in it.
  if (std::any_of(uri.begin(), uri.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would count
        // as controls.
        return static_cast<unsigned char>(c) <= ' ' || c == '\\' || c == 0x7f;
      })) {
    return false;
  }
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos || !equals_ignoring_case(uri.substr(0, colon), kAppScheme)) {
    return false;
  }
  const std::string_view rest = uri.substr(colon + 1);
  if (!rest.starts_with("//")) return false;
  const std::string_view after_slashes = rest.substr(2);
  const std::string_view authority = after_slashes.substr(0, after_slashes.find_first_of("/?#"));
  return authority == kAppHost;
}

}  // namespace kelvo
