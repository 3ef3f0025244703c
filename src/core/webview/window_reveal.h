// When a shell shows its window: once the page has painted its first view (the channel script's
// painted(), core/webview/channel_script.h), so the first thing the user sees is the page and not
// the web view's empty colour; or after kRevealPatience if the page never says so (it failed to
// load, or took too long), so the window always appears. Constant; any thread.
#pragma once

#include <chrono>

namespace kelvo {

inline constexpr std::chrono::milliseconds kRevealPatience{2000};

}  // namespace kelvo
