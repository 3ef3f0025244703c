// AppDescriptor: the compiled-in description of the application, assembled first at start-up and
// read-only afterwards (so any thread may read it). It is the one source of the product name, the
// identifier, the window settings, the permission table, the database identity and its
// migrations, the embedded page and the window icon; everything else reads them from here.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/asset_store.h"
#include "core/database/migrations.h"

namespace kelvo {

struct WindowSettings {
  std::string label;  // the window's name in the permission table
  std::string title;
  std::string entry;  // the page's entry document in the asset store
  int width;
  int height;
  int min_width;
  int min_height;
};

// The service requests each window label may make; host commands need no entry.
class PermissionTable {
 public:
  explicit PermissionTable(std::map<std::string, std::set<std::string>, std::less<>> granted);
  bool allows(std::string_view window, std::string_view request) const;

 private:
  std::map<std::string, std::set<std::string>, std::less<>> granted_;
};

// The page's database: opened and migrated at start-up, before any window appears.
struct DatabaseSettings {
  std::string identity;  // how the page names it; its file lies in the application data folder
  std::vector<Migration> migrations;
};

struct WindowIcon {
  static constexpr int kSize = 32;
  std::array<std::uint8_t, kSize * kSize * 4>
      rgba;  // straight (not premultiplied) alpha, row by row
};

struct AppDescriptor {
  std::string product_name;  // "Kelvo NOTES": the window's title, the message boxes' default title
  std::string identifier;    // "com.kelvo.notes": names the per-user folders
  std::vector<WindowSettings> windows;
  PermissionTable permissions;
  DatabaseSettings database;  // "sqlite:kelvo.db"
  AssetStore assets;
  WindowIcon icon;
};

// Kelvo's descriptor: one window "main" granted `service_requests`, which start-up takes from the
// request table (every service request it serves). Any thread.
AppDescriptor make_app_descriptor(std::set<std::string> service_requests);

// The 32 x 32 RGBA window icon compiled in from src/core/app/window_icon.rgba.
WindowIcon embedded_window_icon();

}  // namespace kelvo
