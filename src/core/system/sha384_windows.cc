// sha384.h on Windows: the system's cryptography (CNG).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <memory>
#include <stdexcept>
#include <type_traits>

#include "core/system/sha384.h"

namespace kelvo {

namespace {

struct ProviderCloser {
  void operator()(void* provider) const { ::BCryptCloseAlgorithmProvider(provider, 0); }
};
struct HashCloser {
  void operator()(void* hash) const { ::BCryptDestroyHash(hash); }
};
using Provider = std::unique_ptr<std::remove_pointer_t<BCRYPT_ALG_HANDLE>, ProviderCloser>;
using Hash = std::unique_ptr<std::remove_pointer_t<BCRYPT_HASH_HANDLE>, HashCloser>;

// CNG fails here only when the system cannot allocate; nothing sensible can follow then.
void check(NTSTATUS status) {
  if (!BCRYPT_SUCCESS(status)) throw std::runtime_error("SHA-384 digest failed");
}

// Opened once: providers are meant to be shared, and any thread may hash with one.
BCRYPT_ALG_HANDLE sha384_provider() {
  static const Provider provider = [] {
    BCRYPT_ALG_HANDLE raw = nullptr;
    check(::BCryptOpenAlgorithmProvider(&raw, BCRYPT_SHA384_ALGORITHM, nullptr, 0));
    return Provider(raw);
  }();
  return provider.get();
}

}  // namespace

Sha384Digest sha384(std::string_view data) {
  BCRYPT_HASH_HANDLE raw = nullptr;
  check(::BCryptCreateHash(sha384_provider(), &raw, nullptr, 0, nullptr, 0, 0));
  const Hash hash(raw);
  // CNG takes one ULONG of input a call.
  constexpr std::size_t kChunk = 1u << 30;
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    const std::string_view part = data.substr(at, kChunk);
    check(::BCryptHashData(hash.get(), reinterpret_cast<PUCHAR>(const_cast<char*>(part.data())),
                           static_cast<ULONG>(part.size()), 0));
  }
  Sha384Digest digest{};
  check(::BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0));
  return digest;
}

}  // namespace kelvo
