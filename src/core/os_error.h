// The system's error text as the host commands report it: the description, then " (os error N)".
// Stateless; any thread.
#pragma once

#include <string>
#include <system_error>

namespace kelvo {

std::string os_error_text(int errno_value);
std::string os_error_text(const std::error_code& error);

}  // namespace kelvo
