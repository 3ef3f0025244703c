/*
 * Keeps the list of granted paths under one mutex: grant() appends an entry holding the path in
 * two forms, and take() finds an entry by its normal form, removes it and hands out the chosen
 * form.
 */
#include "core/channel/path_grants.h"

#include <algorithm>

#include "core/base/path_text.h"

namespace kelvo {

void PathGrants::grant(PathUse use, std::string_view chosen) {
  if (chosen.empty()) return;
  std::filesystem::path path = path_from_utf8(chosen);
  std::filesystem::path normal = path.lexically_normal();
  std::lock_guard lock(mutex_);
  grants_.push_back({use, std::move(path), std::move(normal)});
}

namespace {

constexpr char kNotChosen[] = "Ten plik nie został wybrany w oknie dialogowym Kelvo.";

// Works on the text alone: "/a/b/../c.txt" becomes "/a/c.txt".
std::filesystem::path normal_of(std::string_view requested) {
  return path_from_utf8(requested).lexically_normal();
}

}  // namespace

Result<std::filesystem::path> PathGrants::take(PathUse use, std::string_view requested) {
  const std::filesystem::path normal = normal_of(requested);
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(grants_.begin(), grants_.end(), [&](const Grant& grant) {
    return grant.use == use && grant.normal == normal;
  });
  if (found == grants_.end()) return Error{kNotChosen};
  // Moved out before the erase, which destroys the entry. A second grant of the same path stays
  // for a later take.
  std::filesystem::path chosen = std::move(found->chosen);
  grants_.erase(found);
  return chosen;
}

}  // namespace kelvo
