// SHA-384 digest through OpenSSL's EVP interface. Stateless; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelvo {

using Sha384Digest = std::array<std::uint8_t, 48>;

Sha384Digest sha384(std::string_view data);

}  // namespace kelvo
