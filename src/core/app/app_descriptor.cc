/*
 * Assembles the fixed description of the app, its one window, database and assets, and grants the
 * given service requests to that window alone.
 */
#include "core/app/app_descriptor.h"

namespace kelvo {

PermissionTable::PermissionTable(std::map<std::string, std::set<std::string>, std::less<>> granted)
    : granted_(std::move(granted)) {}

// A window without an entry is allowed nothing, and names must match exactly.
bool PermissionTable::allows(std::string_view window, std::string_view request) const {
  auto found = granted_.find(window);
  return found != granted_.end() && found->second.contains(std::string(request));
}

AppDescriptor make_app_descriptor(std::set<std::string> service_requests) {
  const std::string product_name = "Kelvo NOTES";
  WindowSettings main{
      .label = "main",
      .title = product_name,
      .entry = "index.html",
      .width = 680,
      .height = 560,
      .min_width = 520,
      .min_height = 420,
  };
  // Copies the label while `main` still holds it; the window is moved into the descriptor only
  // afterwards.
  PermissionTable permissions({{main.label, std::move(service_requests)}});
  return AppDescriptor{
      .product_name = product_name,
      .identifier = "com.kelvo.notes",
      .windows = {std::move(main)},
      .permissions = std::move(permissions),
      .database = {.identity = "sqlite:kelvo.db", .migrations = kelvo_migrations()},
      .assets = AssetStore::embedded(),
      .icon = embedded_window_icon(),
  };
}

}  // namespace kelvo
