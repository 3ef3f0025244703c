/*
 * Encodes in a single OpenSSL call, into a string sized beforehand and then trimmed.
 */
#include <openssl/evp.h>

#include "testhost/base64.h"

namespace kelvo {

std::string base64(std::span<const std::uint8_t> bytes) {
  // Four characters per started group of three bytes, plus the null that EVP_EncodeBlock writes: 4
  // bytes need 4 * 2 + 1 = 9. The returned length, 8, leaves out the null, so the resize drops it.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                     static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace kelvo
