// StagedFile on real files: what remove_abandoned() takes from a folder (only a staged file whose
// writer is gone: left by hand as a kill leaves it, or by a killed process) and what it leaves
// (a file being staged right now, in this process or another one, and every look-alike: other
// names, folders, links, a file with a second name, another user's file), and a copy being staged
// that a clean-up meets still landing whole.
#include "core/system/staged_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>

#include "support/held_child_posix.h"
#endif

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/path_text.h"
#include "support/param_name.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempHome;
using testing::write_file;

// A name of the pattern create() uses, as a kill leaves it behind.
constexpr char kStagedName[] = ".kelvo-0a1b2c3d4e5f.tmp";

// A staged file whose writer is alive for as long as the holder is.
struct Entry {
  fs::path path;
  std::shared_ptr<void> holder;
};

Entry plain_file(const fs::path& folder, const std::string& name) {
  write_file(folder / path_from_utf8(name), "content");
  return {folder / path_from_utf8(name), nullptr};
}

Entry staged_here(const fs::path& folder) {
  auto staged = StagedFile::create(folder / "final.db");
  EXPECT_TRUE(staged.ok()) << staged.error();
  auto held = std::make_shared<StagedFile>(std::move(staged).value());
  write_file(held->path(), "being written");
  return {held->path(), held};
}

#ifndef _WIN32
// Another process that stages a file in `folder` and then waits, as one in the middle of a copy.
class StagingProcess {
 public:
  explicit StagingProcess(const fs::path& folder)
      : child_([&folder](const testing::HeldChild::Hold& hold) {
          auto staged = StagedFile::create(folder / "final.db");
          if (staged) hold(staged.value().path().string());
        }) {
    EXPECT_FALSE(child_.report().empty());
  }

  fs::path path() const { return child_.report(); }
  void kill() { child_.kill(); }

 private:
  testing::HeldChild child_;
};
#endif

struct SweepCase {
  friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  // What the folder holds, or nothing when this process cannot make it.
  std::function<std::optional<Entry>(const fs::path& folder)> make;
  bool removed;
};

class RemoveAbandoned : public ::testing::TestWithParam<SweepCase> {};

TEST_P(RemoveAbandoned, TakesOnlyStagedFilesWhoseWriterIsGone) {
  TempHome home;
  const fs::path folder = home.root() / "copies";
  fs::create_directories(folder);
  write_file(folder / "kopia.db", "the user's copy");
  const auto entry = GetParam().make(folder);
  if (!entry) GTEST_SKIP() << "this process cannot make the case";
  ASSERT_TRUE(fs::exists(fs::symlink_status(entry->path)));

  StagedFile::remove_abandoned(folder);
  EXPECT_EQ(!fs::exists(fs::symlink_status(entry->path)), GetParam().removed);
  EXPECT_EQ(read_file(folder / "kopia.db"), "the user's copy");
}

std::vector<SweepCase> sweep_cases() {
  std::vector<SweepCase> cases = {
      {"abandoned", [](const fs::path& f) { return plain_file(f, kStagedName); }, true},
      {"empty_and_abandoned",
       [](const fs::path& f) {
         write_file(f / kStagedName, "");
         return Entry{f / kStagedName, nullptr};
       },
       true},
      {"being_staged_in_this_process", staged_here, false},
      {"eleven_letters", [](const fs::path& f) { return plain_file(f, ".kelvo-0a1b2c3d4e5.tmp"); },
       false},
      {"thirteen_letters",
       [](const fs::path& f) { return plain_file(f, ".kelvo-0a1b2c3d4e5f6.tmp"); }, false},
      {"capitals", [](const fs::path& f) { return plain_file(f, ".kelvo-0A1B2C3D4E5F.tmp"); },
       false},
      {"other_letter", [](const fs::path& f) { return plain_file(f, ".kelvo-0a1b2c3d4e5_.tmp"); },
       false},
      {"without_the_dot", [](const fs::path& f) { return plain_file(f, "kelvo-0a1b2c3d4e5f.tmp"); },
       false},
      {"other_prefix", [](const fs::path& f) { return plain_file(f, ".kelvx-0a1b2c3d4e5f.tmp"); },
       false},
      {"something_before",
       [](const fs::path& f) { return plain_file(f, "x.kelvo-0a1b2c3d4e5f.tmp"); }, false},
      {"something_after",
       [](const fs::path& f) { return plain_file(f, ".kelvo-0a1b2c3d4e5f.tmp.bak"); }, false},
      {"journal_beside_it",
       [](const fs::path& f) { return plain_file(f, ".kelvo-0a1b2c3d4e5f.tmp-journal"); }, false},
      {"other_extension", [](const fs::path& f) { return plain_file(f, ".kelvo-0a1b2c3d4e5f.db"); },
       false},
      {"folder",
       [](const fs::path& f) {
         fs::create_directories(f / kStagedName / "inside");
         return Entry{f / kStagedName, nullptr};
       },
       false},
      {"file_with_a_second_name",
       [](const fs::path& f) {
         const Entry entry = plain_file(f, kStagedName);
         fs::create_hard_link(entry.path, f / "notes.db");
         return entry;
       },
       false},
#ifndef _WIN32
      // Links are POSIX cases: making one on Windows needs a privilege that tests do not have.
      {"link_to_a_file",
       [](const fs::path& f) {
         fs::create_symlink(f / "kopia.db", f / kStagedName);
         return Entry{f / kStagedName, nullptr};
       },
       false},
      {"link_to_an_abandoned_staged_file_elsewhere",
       [](const fs::path& f) {
         const Entry target = plain_file(f.parent_path(), kStagedName);
         fs::create_symlink(target.path, f / kStagedName);
         return Entry{f / kStagedName, nullptr};
       },
       false},
      {"dangling_link",
       [](const fs::path& f) {
         fs::create_symlink(f / "none", f / kStagedName);
         return Entry{f / kStagedName, nullptr};
       },
       false},
      {"another_users",
       [](const fs::path& f) -> std::optional<Entry> {
         const Entry entry = plain_file(f, kStagedName);
         // Only root may give a file away.
         if (::chown(entry.path.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0) {
           return std::nullopt;
         }
         return entry;
       },
       false},
      {"being_staged_by_another_process",
       [](const fs::path& f) {
         auto writer = std::make_shared<StagingProcess>(f);
         return Entry{writer->path(), writer};
       },
       false},
      {"left_by_a_killed_process",
       [](const fs::path& f) {
         StagingProcess writer(f);
         writer.kill();
         return Entry{writer.path(), nullptr};
       },
       true},
#endif
  };
  return cases;
}

INSTANTIATE_TEST_SUITE_P(, RemoveAbandoned, ::testing::ValuesIn(sweep_cases()), testing::ByName());

TEST(StagedFile, RemoveAbandonedClearsEveryAbandonedFileAndLeavesAMissingFolderAlone) {
  TempHome home;
  const fs::path folder = home.root() / "copies";
  for (const char* name : {".kelvo-aaaaaaaaaaaa.tmp", ".kelvo-000000000000.tmp", kStagedName}) {
    write_file(folder / name, "left by a kill");
  }
  StagedFile::remove_abandoned(folder);
  EXPECT_TRUE(fs::is_empty(folder));
  StagedFile::remove_abandoned(folder / "none");
  EXPECT_FALSE(fs::exists(folder / "none"));
}

// The clean-up in the middle of a copy, as another window's export into the same folder would
// run it: the copy still lands whole, and its staged file is gone after the rename.
TEST(StagedFile, ACopyThatACleanUpMeetsStillLands) {
  TempHome home;
  const fs::path final_path = home.root() / "copies" / "kopia.db";
  fs::create_directories(final_path.parent_path());
  auto staged = StagedFile::create(final_path);
  ASSERT_TRUE(staged.ok()) << staged.error();
  write_file(staged.value().path(), "first half, ");
  StagedFile::remove_abandoned(final_path.parent_path());
  std::ofstream(staged.value().path(), std::ios::app | std::ios::binary) << "second half";
  ASSERT_TRUE(staged.value().commit().ok());
  EXPECT_EQ(read_file(final_path), "first half, second half");
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(final_path.parent_path())) {
    names.push_back(entry.path());
  }
  EXPECT_EQ(names, std::vector<fs::path>{final_path});
}

TEST(StagedFile, AStagedFileThatIsNeverCommittedIsRemoved) {
  TempHome home;
  fs::path temporary;
  {
    auto staged = StagedFile::create(home.root() / "kopia.db");
    ASSERT_TRUE(staged.ok()) << staged.error();
    temporary = staged.value().path();
    EXPECT_TRUE(fs::exists(temporary));
  }
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_FALSE(fs::exists(home.root() / "kopia.db"));
}

}  // namespace
}  // namespace kelvo
