// The Content-Security-Policy every shell sends with each file of the page: the page may use only
// what its own origin serves. Its script, style sheet and logo come from the asset store; its fonts
// are inlined into the style sheet as data: URLs. It connects nowhere (requests go to the host
// through the channel, which is no request of the engine's), embeds nothing, submits no form, and
// no inline script, injected element or eval() runs. The shell's own start scripts are user scripts
// of the engine, which the policy does not govern. Constant text; any thread.
#pragma once

#include <string_view>

namespace kelvo {

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "font-src 'self' data:; connect-src 'none'; object-src 'none'; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'";

}  // namespace kelvo
