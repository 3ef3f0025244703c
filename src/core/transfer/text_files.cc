/*
 * Reads and writes text files, whole or in parts, and puts a Polish message before the file
 * layer's error. Reading refuses bytes that are not valid UTF-8; writing takes the contents as
 * given and makes the parent folders first. A long file is read by passing each part's next offset
 * to the following call, and written by create, then appends to a staged file, then finish.
 */
#include "core/transfer/text_files.h"

#include "core/base/utf8.h"
#include "core/system/file_io.h"

namespace kelvo {

namespace {

constexpr char kReadFailed[] = "Nie udało się odczytać pliku: ";
constexpr char kNotUtf8[] = "stream did not contain valid UTF-8";
constexpr char kPrepareFailed[] = "Nie udało się przygotować miejsca zapisu pliku: ";
constexpr char kWriteFailed[] = "Nie udało się zapisać pliku: ";

Result<void> make_parent_folders(const std::filesystem::path& destination) {
  if (const auto parent = destination.parent_path(); !parent.empty()) {
    if (auto made = make_folders(parent); !made) return Error{kPrepareFailed + made.error()};
  }
  return {};
}

// Where the bytes end once a character they cut at the end is left out: the start of that
// character, when its lead byte asks for more bytes than follow it.
std::size_t whole_characters(std::string_view bytes) {
  // Steps back over at most four continuation bytes, so that `lead - 1` is where the last
  // character should start.
  std::size_t lead = bytes.size();
  while (lead > 0 && bytes.size() - lead < 4 &&
         (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80) {
    --lead;
  }
  // With no lead byte to cut at, the bytes stay as they are for the UTF-8 check to judge.
  if (lead == 0) return bytes.size();
  const auto first = static_cast<unsigned char>(bytes[lead - 1]);
  const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  // For 7A C5 the lead C5 asks for two bytes, 1 + 2 is past the size 2, and the cut falls at 1;
  // with 82 after it all three bytes stay.
  return lead - 1 + length > bytes.size() ? lead - 1 : bytes.size();
}

}  // namespace

Result<std::string> read_text_file(const std::filesystem::path& source) {
  auto content = read_whole_file(source);
  if (!content) return Error{kReadFailed + content.error()};
  if (!is_valid_utf8(content.value())) return Error{std::string(kReadFailed) + kNotUtf8};
  return content;
}

Result<void> write_text_file(const std::filesystem::path& destination, std::string_view contents) {
  if (auto made = make_parent_folders(destination); !made) return made;
  if (auto written = write_whole_file(destination, contents); !written) {
    return Error{kWriteFailed + written.error()};
  }
  return {};
}

Result<TextFilePart> read_text_file_part(const std::filesystem::path& source, std::uint64_t offset,
                                         std::size_t max_bytes) {
  auto bytes = read_file_part(source, offset, max_bytes);
  if (!bytes) return Error{kReadFailed + bytes.error()};
  std::string text = std::move(bytes).value();
  // Only a short read marks the end. A last part that fills `max_bytes` exactly is not yet known
  // to be the last.
  const bool end = text.size() < max_bytes;
  // At the end nothing is trimmed, so a file that stops inside a character is refused.
  if (!end) text.resize(whole_characters(text));
  // An empty part before the end would leave the next offset where it was and a reading loop
  // stuck. It comes from a `max_bytes` too small for one character; four is enough for any.
  if (!is_valid_utf8(text) || (!end && text.empty())) {
    return Error{std::string(kReadFailed) + kNotUtf8};
  }
  // Counted after trimming and before `text` is moved: 4096 bytes read at 100 with one trimmed
  // give 4195, so the cut character is read again whole.
  const std::uint64_t next = offset + text.size();
  return TextFilePart{std::move(text), next, end};
}

Result<TextFileWriter> TextFileWriter::create(const std::filesystem::path& destination) {
  if (auto made = make_parent_folders(destination); !made) return Error{made.error()};
  // Writers killed half-way left their staged files here; each new one clears them first.
  StagedFile::remove_abandoned(destination.parent_path().empty() ? "." : destination.parent_path());
  auto staged = StagedFile::create(destination);
  if (!staged) return Error{kWriteFailed + staged.error()};
  return TextFileWriter(std::move(staged).value());
}

Result<void> TextFileWriter::append(std::string_view contents) {
  if (auto appended = append_to_file(staged_.path(), contents); !appended) {
    return Error{kWriteFailed + appended.error()};
  }
  return {};
}

// Comes after the last append, as it commits the staged file.
Result<void> TextFileWriter::finish() {
  if (auto committed = staged_.commit(); !committed) return Error{kWriteFailed + committed.error()};
  return {};
}

}  // namespace kelvo
