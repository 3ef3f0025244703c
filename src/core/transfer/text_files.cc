#include "core/transfer/text_files.h"

#include "core/base/utf8.h"
#include "core/system/file_io.h"

namespace kelvo {

namespace {

constexpr char kReadFailed[] = "Nie udało się odczytać pliku: ";

}  // namespace

Result<std::string> read_text_file(const std::filesystem::path& source) {
  auto content = read_whole_file(source);
  if (!content) return Error{kReadFailed + content.error()};
  if (!is_valid_utf8(content.value())) {
    return Error{std::string(kReadFailed) + "stream did not contain valid UTF-8"};
  }
  return content;
}

Result<void> write_text_file(const std::filesystem::path& destination, std::string_view contents) {
  if (const auto parent = destination.parent_path(); !parent.empty()) {
    if (auto made = make_folders(parent); !made) {
      return Error{"Nie udało się przygotować miejsca zapisu pliku: " + made.error()};
    }
  }
  if (auto written = write_whole_file(destination, contents); !written) {
    return Error{"Nie udało się zapisać pliku: " + written.error()};
  }
  return {};
}

}  // namespace kelvo
