/*
 * Turns bytes into one line of Base64 text through the Windows crypto API, asking first for the
 * length and then for the text.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>

#include <stdexcept>

#include "testhost/base64.h"

namespace kelvo {

std::string base64(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  constexpr DWORD kFlags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  const auto size = static_cast<DWORD>(bytes.size());
  DWORD length = 0;
  if (!::CryptBinaryToStringA(bytes.data(), size, kFlags, nullptr, &length)) {
    throw std::runtime_error("base64 failed");
  }
  std::string out(length, '\0');  // the length counts the closing NUL
  if (!::CryptBinaryToStringA(bytes.data(), size, kFlags, out.data(), &length)) {
    throw std::runtime_error("base64 failed");
  }
  // The second call sets the length without the NUL, so this cuts it off: 3 bytes give 5, then 4.
  out.resize(length);
  return out;
}

}  // namespace kelvo
