// read_text_file and write_text_file on real files: contents kept byte for byte, and the Polish
// failure texts with the system's error text.
#include "core/transfer/text_files.h"

#include <gtest/gtest.h>

#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "support/param_name.h"
#include "support/system_errors.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

using testing::read_file;
using testing::system_error_text;
using testing::SystemFailure;
using testing::TempHome;
using testing::write_file;

struct ReadCase {
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::optional<std::string> content;  // nothing: the path is a folder
  Result<std::string> expected;
};

class ReadTextFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTextFile, AnswersTheTextOrTheFailure) {
  TempHome home;
  const auto path = home.root() / "file.txt";
  if (GetParam().content) {
    write_file(path, *GetParam().content);
  } else {
    std::filesystem::create_directories(path);
  }
  auto read = read_text_file(path);
  const auto& expected = GetParam().expected;
  ASSERT_EQ(read.ok(), expected.ok()) << (read.ok() ? read.value() : read.error());
  if (expected.ok()) {
    EXPECT_EQ(read.value(), expected.value());
  } else {
    EXPECT_EQ(read.error(), expected.error());
  }
}

INSTANTIATE_TEST_SUITE_P(
    , ReadTextFile,
    ::testing::Values(
        ReadCase{"empty", "", std::string()},
        ReadCase{"byte_order_mark_kept", "\xEF\xBB\xBFz", std::string("\xEF\xBB\xBFz")},
        ReadCase{"line_ends_kept", "a\r\nb\n", std::string("a\r\nb\n")},
        ReadCase{"invalid_utf8", "ok\xFF",
                 Error{"Nie udało się odczytać pliku: stream did not contain valid UTF-8"}},
        ReadCase{"truncated_sequence", "\xC5",
                 Error{"Nie udało się odczytać pliku: stream did not contain valid UTF-8"}},
        ReadCase{"folder", std::nullopt,
                 Error{"Nie udało się odczytać pliku: " +
                       system_error_text(SystemFailure::file_is_a_folder)}}),
    testing::ByName());

TEST(ReadTextFileMissing, NamesTheSystemError) {
  TempHome home;
  EXPECT_EQ(read_text_file(home.root() / "none.txt").error(),
            "Nie udało się odczytać pliku: " + system_error_text(SystemFailure::missing_file));
}

#ifndef _WIN32
// Opening a named pipe for reading would wait for a writer, freezing the window that asked.
TEST(ReadTextFileMissing, ANamedPipeWithoutAWriterReadsAsEmptyAtOnce) {
  TempHome home;
  const auto pipe = home.root() / "pipe.kelvo";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto read = read_text_file(pipe);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), "");
}
#endif

TEST(WriteTextFile, CreatesMissingFoldersAndReplacesWholeContent) {
  TempHome home;
  const auto path = home.root() / "a" / "b" / "out.kelvo";
  ASSERT_TRUE(write_text_file(path, "długi tekst\r\n").ok());
  EXPECT_EQ(read_file(path), "długi tekst\r\n");
  ASSERT_TRUE(write_text_file(path, "krótki").ok());
  EXPECT_EQ(read_file(path), "krótki");
  ASSERT_TRUE(write_text_file(path, "").ok());
  EXPECT_EQ(read_file(path), "");
}

TEST(WriteTextFile, BareFileNameNeedsNoFolder) {
  TempHome home;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(home.root());
  const bool written = write_text_file("plain.txt", "x").ok();
  std::filesystem::current_path(previous);
  EXPECT_TRUE(written);
  EXPECT_EQ(read_file(home.root() / "plain.txt"), "x");
}

namespace fs = std::filesystem;

constexpr auto kWritePermissions =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// Whether this process is kept from writing a read-only file: root is not on POSIX systems, nor
// under Wine run by root.
bool read_only_files_bind(const fs::path& folder) {
  const auto probe = folder / "probe";
  write_file(probe, "");
  fs::permissions(probe, kWritePermissions, fs::perm_options::remove);
  const bool refused = !std::ofstream(probe, std::ios::app);
  // Writable again, so that the home can be removed (Windows deletes no read-only file).
  fs::permissions(probe, fs::perms::owner_write, fs::perm_options::add);
  return refused;
}

TEST(WriteTextFile, AReadOnlyFileIsRefusedAndLeftAsItWas) {
  TempHome home;
  if (!read_only_files_bind(home.root())) GTEST_SKIP() << "this process may write any file";
  const auto path = home.root() / "read-only.kelvo";
  write_file(path, "before");
  fs::permissions(path, kWritePermissions, fs::perm_options::remove);
  const auto written = write_text_file(path, "after");
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(),
            "Nie udało się zapisać pliku: " + system_error_text(SystemFailure::read_only_file));
  EXPECT_EQ(read_file(path), "before");
}

TEST(WriteTextFile, FailuresNameTheStep) {
  TempHome home;
  write_file(home.root() / "file", "x");
  EXPECT_EQ(write_text_file(home.root() / "file" / "sub" / "out.txt", "x").error(),
            "Nie udało się przygotować miejsca zapisu pliku: " +
                system_error_text(SystemFailure::folder_is_a_file));
  std::filesystem::create_directories(home.root() / "folder");
  EXPECT_EQ(write_text_file(home.root() / "folder", "x").error(),
            "Nie udało się zapisać pliku: " + system_error_text(SystemFailure::file_is_a_folder));
}

}  // namespace
}  // namespace kelvo
