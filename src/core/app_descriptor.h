// AppDescriptor: the compiled-in description of the application, assembled once at start-up and
// read-only afterwards (so any thread may read it).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "asset_store.h"
#include "migrations.h"

namespace kelvo {

struct WindowSettings {
  std::string label = "main";
  std::string title = "Kelvo NOTES";
  std::string entry = "index.html";
  int width = 680;
  int height = 560;
  int min_width = 520;
  int min_height = 420;
};

// The service requests each window label may make; host commands need no entry.
class PermissionTable {
 public:
  explicit PermissionTable(std::map<std::string, std::set<std::string>, std::less<>> granted);
  bool allows(std::string_view window, std::string_view request) const;

 private:
  std::map<std::string, std::set<std::string>, std::less<>> granted_;
};

struct WindowIcon {
  static constexpr int kSize = 32;
  std::array<std::uint8_t, kSize * kSize * 4>
      rgba;  // straight (not premultiplied) alpha, row by row
};

struct SqlBridgeSettings {
  std::vector<std::string> preload;  // {"sqlite:kelvo.db"}
  std::map<std::string, std::vector<Migration>, std::less<>> migrations;
};

struct AppDescriptor {
  std::string product_name;  // "Kelvo NOTES"
  std::string version;       // "0.1.0"
  std::string identifier;    // "com.kelvo.notes"
  std::string package_name;
  std::string authors;
  std::string description;
  std::vector<WindowSettings> windows;
  PermissionTable permissions;
  AssetStore assets;
  WindowIcon icon;
  SqlBridgeSettings sql;
};

}  // namespace kelvo
