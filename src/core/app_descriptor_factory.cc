/*
 * Puts the descriptor together from fixed values and the caller's migrations, with permissions
 * listed one by one, so a new request is refused by the table until it is added.
 */
#include "app_descriptor_factory.h"

namespace kelvo {

AppDescriptor make_app_descriptor(std::vector<Migration> migrations) {
  PermissionTable permissions({{"main",
                                {"plugin:sql|load", "plugin:sql|execute", "plugin:sql|select",
                                 "plugin:sql|close", "plugin:dialog|open", "plugin:dialog|save",
                                 "plugin:dialog|message", "plugin:dialog|confirm"}}});
  SqlBridgeSettings sql;
  // The preload entry and the migration key are the same string; change both together. The list is
  // moved, not copied.
  sql.preload = {"sqlite:kelvo.db"};
  sql.migrations.emplace("sqlite:kelvo.db", std::move(migrations));
  return AppDescriptor{
      .product_name = "Kelvo NOTES",
      .version = "0.1.0",
      .identifier = "com.kelvo.notes",
      .package_name = "kelvo",
      .authors = "Kelvo",
      .description = "Kelvo - lokalne notatki i projekty",
      .windows = {WindowSettings{}},
      .permissions = std::move(permissions),
      .assets = AssetStore::embedded(),
      .icon = embedded_window_icon(),
      .sql = std::move(sql),
  };
}

}  // namespace kelvo
