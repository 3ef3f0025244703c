// The text files of the file commands: whole UTF-8 files (read_text_file, write_text_file), and
// the same read or written in parts (read_text_file_part for the merge's reader, TextFileWriter
// for the export), so that a file of hundreds of megabytes never has to be held whole. Each read
// opens its file only for its own duration; a TextFileWriter keeps its staged file from its first
// part to its last. Functions stateless, any thread; a TextFileWriter has one owner at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/system/staged_file.h"

namespace kelvo {

// The whole file as text; fails with "Nie udało się odczytać pliku: " + the system's error text.
Result<std::string> read_text_file(const std::filesystem::path& source);

// Creates missing parent folders, then creates or truncates the file and writes `contents` in full.
Result<void> write_text_file(const std::filesystem::path& destination, std::string_view contents);

// How much of a file one part carries at most.
inline constexpr std::size_t kTextFilePartBytes = std::size_t{1} << 18;

struct TextFilePart {
  std::string text;    // whole characters only: a character cut by the part's end opens the next
  std::uint64_t next;  // the byte where the next part starts
  bool end;            // nothing of the file follows
};

// The part of the file from byte `offset` on: up to `max_bytes`, less the bytes of a character
// that the limit cuts (so `max_bytes` must be at least 4). Fails as read_text_file does, invalid
// UTF-8 in the part, or a character the file's end cuts, included.
Result<TextFilePart> read_text_file_part(const std::filesystem::path& source, std::uint64_t offset,
                                         std::size_t max_bytes = kTextFilePartBytes);

// A text file written in parts. The parts go into a file staged beside the destination, which
// finish() puts in place by one rename, so until then (and after a crash or any failure) the
// destination stays as it was. Failures: "Nie udało się przygotować miejsca zapisu pliku: " or
// "Nie udało się zapisać pliku: " + the system's error text.
class TextFileWriter {
 public:
  // Creates the destination's missing folders and the staged file.
  static Result<TextFileWriter> create(const std::filesystem::path& destination);

  Result<void> append(std::string_view contents);

  // Puts the file in place; the writer is spent then, whatever the answer.
  Result<void> finish();

 private:
  explicit TextFileWriter(StagedFile staged) : staged_(std::move(staged)) {}

  StagedFile staged_;
};

}  // namespace kelvo
