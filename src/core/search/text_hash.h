// text_hash: a fast 64-bit hash of bytes, to tell whether a note's text or its folded copy in the
// search index's file is still the one it was. It guards against change and damage, not against
// anybody who crafts a collision: the index file is the user's own cache. Stateless; any thread.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelvo {

// The hash of `bytes`, continuing from `seed` (the hash of what came before, or 0).
inline std::uint64_t text_hash(std::string_view bytes, std::uint64_t seed = 0) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  std::uint64_t h = seed ^ (bytes.size() * kMultiplier);
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  const auto mix = [&](std::uint64_t word) {
    h = (h ^ word) * kMultiplier;
    h ^= h >> 29;
  };
  for (; left >= 8; at += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    mix(word);
  }
  if (left > 0) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, left);
    mix(word ^ (static_cast<std::uint64_t>(left) << 56));
  }
  // The finaliser of MurmurHash3: every input bit reaches every output bit.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return h;
}

}  // namespace kelvo
