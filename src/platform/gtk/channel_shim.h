// The request channel's page side on WebKit: the core's channel script over WebKit's script
// message handlers (the request handler answers each message with a promise of its answer text,
// which carries the request's id like any answer).
// Constant text; any thread.
#pragma once

#include <string>

namespace kelvo::gtk {

// Names of the script message handlers the shim posts to.
inline constexpr const char* kRequestHandler = "kelvo";
inline constexpr const char* kConsoleHandler = "kelvoConsole";
inline constexpr const char* kPaintedHandler = "kelvoPainted";

std::string channel_shim_script();

}  // namespace kelvo::gtk
