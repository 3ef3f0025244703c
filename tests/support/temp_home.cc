/*
 * Moves the user's folders into a temporary one for the life of an object, and offers the file
 * helpers tests use there. The constructor saves each variable, redirects it, then checks that the
 * program's own lookup of its data folder follows. The destructor puts the variables back before
 * deleting the folder, so the environment stops pointing at it first.
 */
#include "support/temp_home.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/base/path_text.h"
#include "core/channel/request_table.h"
#include "core/system/user_folders.h"
#include "support/test_environment.h"

namespace kelvo::testing {

TempHome::TempHome() : root_(make_temp_folder()) {
  for (const auto& [name, value] : home_variables(root_)) {
    const char* old = std::getenv(name.c_str());
    // Copied before the variable is set, which may invalidate getenv's pointer. An unset variable
    // is kept as nullopt, apart from an empty one, so that restoring can clear it again.
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    set_environment(name, value);
  }
  // A system that does not follow the variables would let the tests write into the user's own
  // data folder.
  auto data = app_data_dir();
  if (!data || data.value() != app_dir()) {
    throw std::runtime_error("the data folder does not follow the test's home: " +
                             (data ? utf8_from_path(data.value()) : data.error()));
  }
}

TempHome::~TempHome() {
  for (const auto& [name, value] : saved_) set_environment(name, value);
  std::error_code ignored;
  // A test may have taken rights away from the root folder, and without them its entries could not
  // be listed or removed. Errors are dropped, since a destructor must not throw.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TempHome::app_dir() const { return root_ / "data" / "com.kelvo.notes"; }

const AppDescriptor& kelvo_app() {
  static const AppDescriptor app = make_app_descriptor(service_request_names());
  return app;
}

// Resolved afresh on each call, not cached, because every TempHome has a different root.
Result<std::filesystem::path> app_data_dir() {
  return application_data_dir(kelvo_app().identifier);
}

// Lists paths only, so a file whose content changed looks the same; compare that with read_file().
// A missing root throws.
std::vector<std::string> everything_below(const std::filesystem::path& root) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    paths.push_back(utf8_from_path(entry.path()));
  // The order of directory iteration is unspecified, so two listings could not be compared
  // unsorted.
  std::sort(paths.begin(), paths.end());
  return paths;
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  // A bare file name has no parent folder to create.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps line ends as given on Windows too; truncation drops whatever the file held
  // before.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + utf8_from_path(path));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + utf8_from_path(path));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kelvo::testing
