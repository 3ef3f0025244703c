// find_bytes: where `needle` first occurs in `haystack`, or npos. The C library's memmem where it
// has one (glibc's is much faster than a plain search on long texts, and search scans every note);
// the standard library's search elsewhere (Windows). Stateless; any thread.
#pragma once

#include <string.h>

#include <string_view>

namespace kelvo {

inline std::size_t find_bytes(std::string_view haystack, std::string_view needle) {
#ifdef __GLIBC__
  const void* hit = memmem(haystack.data(), haystack.size(), needle.data(), needle.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data())
             : std::string_view::npos;
#else
  return haystack.find(needle);
#endif
}

}  // namespace kelvo
