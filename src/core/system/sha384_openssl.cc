#include <openssl/evp.h>

#include <stdexcept>

#include "core/system/sha384.h"

namespace kelvo {

Sha384Digest sha384(std::string_view data) {
  Sha384Digest digest{};
  unsigned int length = 0;
  // EVP_Digest fails only when the library cannot allocate; nothing sensible can follow then.
  if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha384(), nullptr) != 1 ||
      length != digest.size()) {
    throw std::runtime_error("SHA-384 digest failed");
  }
  return digest;
}

}  // namespace kelvo
