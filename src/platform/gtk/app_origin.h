// The app's own origin: the custom URI scheme and host under which the page is served. The origin
// is also the key of the page's persistent storage, so it must never change between releases. Pure
// functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::gtk {

inline constexpr std::string_view kAppScheme = "kelvo";
inline constexpr std::string_view kAppHost = "main";

// "kelvo://main/" + entry, e.g. "kelvo://main/index.html".
std::string app_url(std::string_view entry);

// True only for a well-formed URI of exactly the app's origin (scheme and host, no user or port).
bool is_app_uri(const char* uri);

}  // namespace kelvo::gtk
