#include "core/database/database_identity.h"

namespace kelvo {

std::optional<std::string_view> database_file_name(std::string_view identity) {
  const auto colon = identity.find(':');
  if (colon == std::string_view::npos || identity.substr(0, colon) != "sqlite") return std::nullopt;
  return identity.substr(colon + 1);
}

}  // namespace kelvo
