// UTF-8 checks and repair for texts that cross the page boundary (JSON texts must be valid UTF-8).
// Stateless; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo {

bool is_valid_utf8(std::string_view bytes);

// Each byte that starts no valid sequence becomes U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

// The code point whose sequence starts at `at`, moving `at` past it; a byte that starts no valid
// sequence reads as U+FFFD and moves `at` by one. `at` must be before the end.
char32_t next_code_point(std::string_view bytes, std::size_t& at);

}  // namespace kelvo
