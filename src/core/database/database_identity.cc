/*
 * Checks a database identity and maps it to a path in the data folder. database_location() relies
 * on database_file_name(), which strips the scheme and refuses a name that is not plain, so a
 * refused identity never gets as far as the file system.
 */
#include "core/database/database_identity.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "core/base/path_text.h"
#include "core/system/file_io.h"

namespace kelvo {

namespace {

bool same_letters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

// Windows takes these names, with or without an extension, for its devices.
bool is_device_name(std::string_view name) {
  // Cut at the first dot, so "con.tar.gz" is tested as "con"; without a dot the whole name is
  // taken.
  const std::string_view stem = name.substr(0, name.find('.'));
  constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  if (std::ranges::any_of(kDevices, [&](std::string_view d) { return same_letters(stem, d); }))
    return true;
  // Exactly one digit: "COM1" is refused, "COM10" passes.
  const bool numbered = stem.size() == 4 && std::isdigit(static_cast<unsigned char>(stem[3]));
  return numbered &&
         (same_letters(stem.substr(0, 3), "COM") || same_letters(stem.substr(0, 3), "LPT"));
}

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  const bool forbidden = std::ranges::any_of(name, [](char c) {
    return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
  });
  return !forbidden && !is_device_name(name);
}

}  // namespace

std::optional<std::string_view> database_file_name(std::string_view identity) {
  constexpr std::string_view kScheme = "sqlite:";
  if (!identity.starts_with(kScheme)) return std::nullopt;
  const std::string_view name = identity.substr(kScheme.size());
  if (!is_plain_file_name(name)) return std::nullopt;
  // The view points into `identity`, whose text must outlive it.
  return name;
}

Result<std::filesystem::path> database_location(const std::filesystem::path& data_folder,
                                                std::string_view identity) {
  const std::optional<std::string_view> file = database_file_name(identity);
  if (!file) return Error{"invalid connection url: " + std::string(identity)};
  // Created only after the name has passed, so a bad identity leaves no folder behind.
  if (auto made = make_folders(data_folder); !made) return Error{made.error()};
  return data_folder / path_from_utf8(*file);
}

}  // namespace kelvo
