// SHA-384 digest, through the system's cryptography (OpenSSL on POSIX systems, CNG on Windows).
// Stateless; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelvo {

using Sha384Digest = std::array<std::uint8_t, 48>;

Sha384Digest sha384(std::string_view data);

}  // namespace kelvo
