// The emergency import's check of its source: any bytes as the chosen file must give an answer
// (importable, or one Polish text), never a crash, a hang or a sanitizer report. An accepted
// input is then imported into a scratch database, which must come out intact.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "core/app/app_descriptor.h"
#include "core/channel/request_table.h"
#include "core/transfer/database_copy.h"
#include "core/transfer/import_source.h"
#include "fuzz/scratch_folder.h"

namespace {

bool intact(const std::filesystem::path& database) {
  sqlite3* raw_db = nullptr;
  sqlite3_open_v2(database.c_str(), &raw_db, SQLITE_OPEN_READONLY, nullptr);
  kelvo::SqliteDb db(raw_db);
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &raw, nullptr);
  kelvo::Statement statement(raw);
  if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) return false;
  const auto* text = sqlite3_column_text(statement.get(), 0);
  return text != nullptr && std::string_view(reinterpret_cast<const char*>(text)) == "ok";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kelvo::AppDescriptor app =
      kelvo::make_app_descriptor(kelvo::service_request_names());
  const auto source = kelvo::fuzz::scratch_folder() / "source.db";
  std::ofstream(source, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (auto opened = kelvo::open_import_source(source); !opened) {
    if (opened.error().empty()) std::abort();  // a failure always says what failed
    return 0;
  }
  auto imported = kelvo::import_database(app, source);
  if (!imported) return 0;  // e.g. a page size the live database cannot take: nothing replaced
  if (imported.value()) std::filesystem::remove(*imported.value());  // the backups add up
  if (!intact(kelvo::database_path(app).value())) std::abort();      // a checked import damaged it
  return 0;
}
