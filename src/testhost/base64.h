// Base64 (RFC 4648, with padding, no line breaks) for the test host's asset answers, through the
// system's cryptography library (base64_openssl.cc, base64_windows.cc). Stateless; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kelvo {

std::string base64(std::span<const std::uint8_t> bytes);

}  // namespace kelvo
