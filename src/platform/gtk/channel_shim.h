// The page side of the request channel, run first in every page load (before the core's start
// script): defines window.__KELVO_HOST__.invoke(name, args), which sends JSON text to the host and
// resolves with the result or rejects with the error text; and copies the page's console messages
// and uncaught errors to the host, which writes them to stderr. Constant text; any thread.
#pragma once

#include <string_view>

namespace kelvo::gtk {

// Names of the two script message handlers the shim posts to.
inline constexpr const char* kRequestHandler = "kelvo";
inline constexpr const char* kConsoleHandler = "kelvoConsole";

std::string_view channel_shim_script();

}  // namespace kelvo::gtk
