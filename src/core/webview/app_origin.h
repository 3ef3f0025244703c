// The app's own origin: the custom URI scheme and host under which every shell serves the page. The
// origin is also the key of the page's persistent storage, so it must never change between
// releases. The exact check is the only way a shell tells the app's page from any other document.
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

inline constexpr std::string_view kAppScheme = "kelvo";
inline constexpr std::string_view kAppHost = "main";

// "kelvo://main/" + entry, e.g. "kelvo://main/index.html".
std::string app_url(std::string_view entry);

// True only for a URI of exactly the app's origin: the scheme (in any letter case), "://", the host
// as it is (no user, no port, nothing escaped), then the end or a path, query or fragment.
bool is_app_uri(std::string_view uri);

}  // namespace kelvo
