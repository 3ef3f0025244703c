// UTF-8 checks and repair for texts that cross the page boundary (JSON texts must be valid UTF-8).
// Stateless; any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

bool is_valid_utf8(std::string_view bytes);

// Each byte that starts no valid sequence becomes U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

}  // namespace kelvo
