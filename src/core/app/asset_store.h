// AssetStore: the files of the built page, compiled into the executable, looked up by request path.
// Immutable after construction; safe to read from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace kelvo {

struct Asset {
  std::span<const std::uint8_t> bytes;  // points into the executable's read-only data
  std::string mime;                     // "text/html", "text/javascript", "text/css", "image/png"
};

class AssetStore {
 public:
  // Keys begin with "/" ("/index.html", "/assets/index-<hash>.js", ...).
  explicit AssetStore(std::map<std::string, std::span<const std::uint8_t>, std::less<>> files);

  // The store of the page embedded at build time.
  static AssetStore embedded();

  // The path of a page request (the part after the origin). A path that names no file yields the
  // entry document; only a store without one answers "asset not found: " + the path.
  Result<Asset> lookup(std::string_view request_path) const;

 private:
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> files_;
};

}  // namespace kelvo
