/*
 * Supplies two tables of confinement cases and the helpers that fit them to one test's home. The
 * tables are static while each test has its own folder, so their texts carry the mark "{outside}"
 * and a caller passes setup, query, values and identity through with_outside() before use. The
 * refusal texts are the answers a test compares with, so a change in the bridge's wording has to
 * be made here too.
 */
#include "support/confinement_cases.h"

#include "core/base/path_text.h"

namespace kelvo::testing {

namespace {

// Refused while being prepared, and while running (VACUUM attaches its target as it runs).
const std::string kNotAuthorized = "error returned from database: (code: 23) not authorized";
// The same code 23 (SQLITE_AUTH) in other words: this is SQLite's general text for the code, while
// the one above is the message left by a refused preparation.
const std::string kDeniedWhileRunning =
    "error returned from database: (code: 23) authorization denied";
// The name comes back spelled as the statement spelled it, so LOAD_EXTENSION in capitals expects
// capitals. The code is 1, the general SQL error, not 23.
std::string function_refused(const std::string& spelling) {
  return "error returned from database: (code: 1) not authorized to use function: " + spelling;
}

}  // namespace

// Fields go by position: name, setup, query, values, error. Where the path is bound, the mark
// stands in values and not in the query. The trigger case needs its setup because creating a
// trigger does not resolve the functions in its body; the refusal comes when the INSERT compiles
// it. The last case writes to sqlite_schema but expects sqlite_master, the table's older name,
// which SQLite uses in the message.
const std::vector<EscapeStatement>& escape_statements() {
  static const std::vector<EscapeStatement> cases = {
      {"attach_a_file_outside", "", "ATTACH DATABASE '{outside}' AS other", {}, kNotAuthorized},
      {"attach_in_mixed_case", "", "aTtAcH '{outside}' aS other", {}, kNotAuthorized},
      {"attach_a_bound_path", "", "ATTACH ? AS other", {"{outside}"}, kNotAuthorized},
      {"attach_a_uri", "", "ATTACH 'file:{outside}?mode=rwc' AS other", {}, kNotAuthorized},
      {"attach_a_memory_database", "", "ATTACH ':memory:' AS scratch", {}, kNotAuthorized},
      {"attach_after_a_harmless_statement",
       "",
       "CREATE TABLE planted (x); ATTACH '{outside}' AS other",
       {},
       kNotAuthorized},
      {"detach_main", "", "DETACH DATABASE main", {}, kNotAuthorized},
      {"vacuum_into_a_file_outside", "", "VACUUM INTO '{outside}'", {}, kDeniedWhileRunning},
      {"vacuum_into_a_bound_path", "", "vacuum main into ?", {"{outside}"}, kDeniedWhileRunning},
      // A plain VACUUM attaches a temporary file to rebuild the database in, so it goes too.
      {"vacuum_through_a_temporary_file", "", "VACUUM", {}, kDeniedWhileRunning},
      {"load_extension",
       "",
       "SELECT load_extension('{outside}')",
       {},
       function_refused("load_extension")},
      {"load_extension_in_capitals_with_an_entry_point",
       "",
       "SELECT LOAD_EXTENSION(?, 'sqlite3_extension_init')",
       {"{outside}"},
       function_refused("LOAD_EXTENSION")},
      {"load_extension_from_a_trigger",
       "CREATE TRIGGER loads AFTER INSERT ON sync_tombstones "
       "BEGIN SELECT load_extension('{outside}'); END",
       "INSERT INTO sync_tombstones VALUES ('n', 't')",
       {},
       function_refused("load_extension")},
      {"move_the_temporary_files",
       "",
       "PRAGMA temp_store_directory = '{outside}'",
       {},
       kNotAuthorized},
      {"write_the_schema_as_a_table",
       "PRAGMA writable_schema = ON",
       "UPDATE sqlite_schema SET sql = 'CREATE TABLE notes (x)' WHERE name = 'notes'",
       {},
       "error returned from database: (code: 1) table sqlite_master may not be modified"},
  };
  return cases;
}

// The NUL case gives its length because a plain literal would stop at the NUL: 7 characters of
// "sqlite:", 7 of "outside", the NUL and 3 of ".db" make 18, where the short form would keep 14
// and lose what the case is about.
const std::vector<EscapeIdentity>& escape_identities() {
  static const std::vector<EscapeIdentity> cases = {
      {"empty_name", "sqlite:"},
      {"the_folder_itself", "sqlite:."},
      {"the_folder_above", "sqlite:.."},
      {"climbs_out", "sqlite:../outside.db"},
      {"climbs_to_the_home", "sqlite:../../outside.db"},  // kept within the test's home
      {"into_a_subfolder", "sqlite:sub/kelvo.db"},
      {"climbs_out_with_a_backslash", "sqlite:..\\outside.db"},
      {"absolute_path", "sqlite:{outside}"},
      {"drive_relative", "sqlite:C:outside.db"},
      {"uri", "sqlite:file:outside.db?mode=rwc"},
      {"nul_cuts_the_name", std::string("sqlite:outside\0.db", 18)},
      {"control_character", "sqlite:out\nside.db"},
      {"trailing_dot", "sqlite:kelvo.db."},
      {"trailing_space", "sqlite:kelvo.db "},
      {"device", "sqlite:NUL"},
      {"device_with_an_extension", "sqlite:con.db"},
      {"numbered_device", "sqlite:COM1"},
  };
  return cases;
}

// Two levels above the app's folder <root>/data/com.kelvo.notes, so "sqlite:../../outside.db"
// would land on exactly this file.
std::filesystem::path outside_file(const TempHome& home) { return home.root() / "outside.db"; }

// Works on its own copy, so the shared tables keep their marks for the next test. A text without
// the mark comes back unchanged.
std::string with_outside(std::string text, const TempHome& home) {
  constexpr std::string_view kMark = "{outside}";
  const std::string path = utf8_from_path(outside_file(home));
  // The search resumes behind the inserted path, so a path that held the mark itself could not
  // loop forever. In "aTtAcH '{outside}' aS other" the mark is at 8, and the next search starts at
  // 8 plus the path's length.
  for (auto at = text.find(kMark); at != std::string::npos; at = text.find(kMark, at + path.size()))
    text.replace(at, kMark.size(), path);
  return text;
}

}  // namespace kelvo::testing
