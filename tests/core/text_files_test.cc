// read_text_file and write_text_file on real files, whole and in parts: contents kept byte for
// byte (a character cut by a part's end carried whole by the next part), the destination of a
// write in parts untouched until its last part, and the Polish failure texts with the system's
// error text.
#include "core/transfer/text_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>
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

// The expected result holds either the text or an Error with the full message, so one list covers
// both successes and failures.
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
    // A folder is made under the very name that is read, so the read meets something that exists
    // but is no file.
    std::filesystem::create_directories(path);
  }
  auto read = read_text_file(path);
  const auto& expected = GetParam().expected;
  // Success or failure is compared first, because value() and error() each belong to one of the
  // two outcomes. The message prints whichever of them the read really has.
  ASSERT_EQ(read.ok(), expected.ok()) << (read.ok() ? read.value() : read.error());
  if (expected.ok()) {
    EXPECT_EQ(read.value(), expected.value());
  } else {
    EXPECT_EQ(read.error(), expected.error());
  }
}

// In "\xEF\xBB\xBFz" the letter after the escape is no hexadecimal digit; one from a to f would be
// swallowed by the escape. The byte FF occurs nowhere in UTF-8, and C5 opens a two-byte character
// whose second byte is missing; both get the same failure text.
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
  // A pipe that no one has open for writing gives end of file when it is opened without waiting,
  // hence success with an empty text. A read that did wait would hang this test instead of failing
  // it.
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), "");
}
#endif

// The contents go from 14 bytes to 7 and then to none, so a write that did not cut the old content
// off would leave a visible tail. The first write also has to make both folders, and its "\r\n"
// must come back unchanged.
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

// A bare name has an empty parent path, which must not be treated as a folder to create. The
// working directory belongs to the whole process, so the result is kept in a variable and the old
// directory restored before anything is checked or the home is removed.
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

// POSIX looks at the bits of one class, the one the asking process falls into, so all three write
// bits are taken away together.
constexpr auto kWritePermissions =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// Whether this process is kept from writing a read-only file: root is not on POSIX systems, nor
// under Wine run by root.
bool read_only_files_bind(const fs::path& folder) {
  const auto probe = folder / "probe";
  write_file(probe, "");
  fs::permissions(probe, kWritePermissions, fs::perm_options::remove);
  // Opening for append is a harmless way to ask: a stream that failed to open tests as false, so
  // refused is true just when the system turned the write down.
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
  // Made writable before the first ASSERT, which may leave the test early and would otherwise skip
  // this step.
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(),
            "Nie udało się zapisać pliku: " + system_error_text(SystemFailure::read_only_file));
  // The old content must survive the refusal, so the write may not empty or replace the file
  // before it finds that it is not allowed to.
  EXPECT_EQ(read_file(path), "before");
}

// Two different obstacles give two different openings. A plain file where a folder is needed fails
// while the place is being prepared; a folder standing at the destination itself fails in the
// write.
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

// Every part of the file at `path` read with parts of `max_bytes`, or the first failure.
Result<std::vector<std::string>> read_in_parts(const fs::path& path, std::size_t max_bytes) {
  std::vector<std::string> parts;
  std::uint64_t offset = 0;
  // Each round starts where the previous part said to go on. The loop needs every part to move
  // forward or to report the end, so the cases use limits of 4 and 5 bytes: a UTF-8 character
  // takes at most four, and a whole one therefore fits in each part.
  for (;;) {
    auto part = read_text_file_part(path, offset, max_bytes);
    // The first failure ends the reading and drops the parts gathered so far, so a case with a bad
    // byte expects the error alone.
    if (!part) return Error{part.error()};
    parts.push_back(part.value().text);
    if (part.value().end) return parts;
    // The next offset counts just the bytes handed out. A character cut by the limit is left out
    // of this part and read again from its first byte by the next one.
    EXPECT_EQ(part.value().next, offset + part.value().text.size());
    offset = part.value().next;
  }
}

struct PartsCase {
  friend void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string content;
  std::size_t max_bytes;
  Result<std::vector<std::string>> expected;
};

class ReadTextFilePart : public ::testing::TestWithParam<PartsCase> {};

// For "abcżółw" with parts of 4, the first four bytes end inside "ż", so the part is "abc" and the
// next offset is 3. Bytes 3 to 6 are "żó", and the three bytes from offset 7 are "łw", fewer than
// asked for, which marks the end. "abcdefgh" fills both of its parts, so the end shows only in a
// third, empty one.
TEST_P(ReadTextFilePart, CarriesWholeCharactersOrFails) {
  TempHome home;
  write_file(home.root() / "file.kelvo", GetParam().content);
  auto parts = read_in_parts(home.root() / "file.kelvo", GetParam().max_bytes);
  const auto& expected = GetParam().expected;
  ASSERT_EQ(parts.ok(), expected.ok()) << (parts.ok() ? "" : parts.error());
  if (expected.ok()) {
    EXPECT_EQ(parts.value(), expected.value());
  } else {
    EXPECT_EQ(parts.error(), expected.error());
  }
}

// The same text as for a whole read. A cut character is an error only at the end of the file:
// "abcdefg" followed by C5 gives "abcd", then "efg", and fails when the lone C5 is the last byte
// left. Five bytes of 80 have no first byte to wait for, so they must fail at once instead of
// yielding empty parts.
const std::string kNotUtf8 = "Nie udało się odczytać pliku: stream did not contain valid UTF-8";

// "ż" and "ł" are two bytes, "€" three, "😀" four.
INSTANTIATE_TEST_SUITE_P(
    , ReadTextFilePart,
    ::testing::Values(
        PartsCase{"empty", "", 4, std::vector<std::string>{""}},
        PartsCase{"ascii_exactly_two_parts", "abcdefgh", 4,
                  std::vector<std::string>{"abcd", "efgh", ""}},
        PartsCase{"two_bytes_cut", "abcżółw", 4, std::vector<std::string>{"abc", "żó", "łw"}},
        PartsCase{"three_bytes_cut_after_one", "abc€x", 4,
                  std::vector<std::string>{"abc", "€x", ""}},
        PartsCase{"three_bytes_cut_after_two", "ab€€", 4, std::vector<std::string>{"ab", "€", "€"}},
        PartsCase{"four_bytes_cut", "a😀b", 4, std::vector<std::string>{"a", "😀", "b"}},
        PartsCase{"four_bytes_whole", "😀😀", 4, std::vector<std::string>{"😀", "😀", ""}},
        PartsCase{"polish_sentence", "Zażółć gęślą jaźń", 5,
                  std::vector<std::string>{"Zaż", "ół", "ć g", "ęśl", "ą ja", "źń"}},
        PartsCase{"invalid_byte_in_a_later_part", "abcdef\xFFgh", 4, Error{kNotUtf8}},
        PartsCase{"file_ends_inside_a_character", "abcdefg\xC5", 4, Error{kNotUtf8}},
        PartsCase{"stray_continuation_bytes", "\x80\x80\x80\x80\x80", 4, Error{kNotUtf8}}),
    testing::ByName());

// The size is left to its default here; the missing file is reported from the first part, with the
// same opening words as a whole read.
TEST(ReadTextFilePartMissing, NamesTheSystemError) {
  TempHome home;
  EXPECT_EQ(read_text_file_part(home.root() / "none.kelvo", 0).error(),
            "Nie udało się odczytać pliku: " + system_error_text(SystemFailure::missing_file));
}

// Staged files left in a folder, besides `keep`.
std::vector<fs::path> others_in(const fs::path& folder, const fs::path& keep) {
  // Looks at the folder itself, not below it, and compares paths as written. The iterator builds
  // its paths from `folder`, so `keep` has to be built from the same folder to match.
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path() != keep) found.push_back(entry.path());
  }
  return found;
}

TEST(TextFileWriter, LeavesTheOldFileUntilTheLastPartThenPutsTheWholeInPlace) {
  TempHome home;
  const auto path = home.root() / "out.kelvo";
  write_file(path, "stary plik");
  auto writer = TextFileWriter::create(path);
  ASSERT_TRUE(writer.ok()) << writer.error();
  // The old content is read again after each part, so a writer that touched the destination before
  // finish() would be caught at the part where it did.
  for (const char* part : {"{\n  \"title\": \"Za", "żółć\"", "\n}"}) {
    ASSERT_TRUE(writer.value().append(part).ok());
    EXPECT_EQ(read_file(path), "stary plik");
  }
  ASSERT_TRUE(writer.value().finish().ok());
  EXPECT_EQ(read_file(path), "{\n  \"title\": \"Zażółć\"\n}");
  // Nothing else may be in the folder by now: the staged file has become the destination or has
  // been removed.
  EXPECT_EQ(others_in(home.root(), path), std::vector<fs::path>{});
}

TEST(TextFileWriter, AWriterGivenUpLeavesTheOldFileAndNoStagedFile) {
  TempHome home;
  const auto path = home.root() / "out.kelvo";
  write_file(path, "stary plik");
  {
    // The inner block ends the writer's life without finish(), so the checks below see what its
    // destructor leaves behind. Text has been appended by then, so there is something to discard.
    auto writer = TextFileWriter::create(path);
    ASSERT_TRUE(writer.ok()) << writer.error();
    ASSERT_TRUE(writer.value().append("nowy, ale niecały").ok());
  }
  EXPECT_EQ(read_file(path), "stary plik");
  EXPECT_EQ(others_in(home.root(), path), std::vector<fs::path>{});
}

TEST(TextFileWriter, CreatesMissingFoldersAndNamesTheFailingStep) {
  TempHome home;
  auto made = TextFileWriter::create(home.root() / "a" / "b" / "out.kelvo");
  ASSERT_TRUE(made.ok()) << made.error();
  // finish() without a single append is valid and leaves an empty file, in folders that did not
  // exist before.
  ASSERT_TRUE(made.value().finish().ok());
  EXPECT_EQ(read_file(home.root() / "a" / "b" / "out.kelvo"), "");
  write_file(home.root() / "file", "x");
  // The failure comes from create(), before any text is accepted, with the same words as
  // write_text_file() uses for a folder that cannot be made.
  EXPECT_EQ(TextFileWriter::create(home.root() / "file" / "sub" / "out.txt").error(),
            "Nie udało się przygotować miejsca zapisu pliku: " +
                system_error_text(SystemFailure::folder_is_a_file));
}

}  // namespace
}  // namespace kelvo
