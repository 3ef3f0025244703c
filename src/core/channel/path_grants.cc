#include "core/channel/path_grants.h"

#include <algorithm>
#include <iterator>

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
  std::filesystem::path chosen = std::move(found->chosen);
  grants_.erase(found);
  return chosen;
}

Result<FileRun> PathGrants::take_run(PathUse use, std::string_view requested,
                                     std::uint64_t offset) {
  const std::filesystem::path normal = normal_of(requested);
  const auto of_this_file = [&](const Run& run) { return run.use == use && run.normal == normal; };
  if (offset == 0) {
    auto chosen = take(use, requested);
    if (!chosen) return Error{chosen.error()};
    // A run of the same file that the page began and left (a reload half-way) is over: its
    // staged file goes with it.
    std::vector<Run> abandoned;
    {
      std::lock_guard lock(mutex_);
      const auto kept = std::stable_partition(runs_.begin(), runs_.end(),
                                              [&](const Run& run) { return !of_this_file(run); });
      std::move(kept, runs_.end(), std::back_inserter(abandoned));
      runs_.erase(kept, runs_.end());
    }
    return FileRun{std::move(chosen).value(), 0, nullptr};
  }
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(runs_.begin(), runs_.end(), [&](const Run& run) {
    return of_this_file(run) && run.run.next == offset;
  });
  if (found == runs_.end()) return Error{kNotChosen};
  FileRun run = std::move(found->run);
  runs_.erase(found);
  return run;
}

void PathGrants::resume(PathUse use, FileRun run) {
  std::filesystem::path normal = run.chosen.lexically_normal();
  std::lock_guard lock(mutex_);
  runs_.push_back({use, std::move(normal), std::move(run)});
}

}  // namespace kelvo
