/*
 * Formats error texts; an errno value is first wrapped in the generic category, whose messages
 * describe errno values.
 */
#include "os_error.h"

namespace kelvo {

std::string os_error_text(int errno_value) {
  return os_error_text(std::error_code(errno_value, std::generic_category()));
}

std::string os_error_text(const std::error_code& error) {
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

}  // namespace kelvo
