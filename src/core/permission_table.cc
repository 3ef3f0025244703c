/*
 * Looks up grants by exact window label and request name; a window without an entry is allowed
 * nothing.
 */
#include "app_descriptor.h"

namespace kelvo {

PermissionTable::PermissionTable(std::map<std::string, std::set<std::string>, std::less<>> granted)
    : granted_(std::move(granted)) {}

bool PermissionTable::allows(std::string_view window, std::string_view request) const {
  auto found = granted_.find(window);
  return found != granted_.end() && found->second.contains(std::string(request));
}

}  // namespace kelvo
