// The ways a page could try to reach past its own database file, as tables that the bridge's tests
// (tests/core/sql_confinement_test.cc) and the real test host's (tests/testhost) both replay, each
// with the exact answer the page must get. In every text "{outside}" stands for a file beside the
// data folder (outside_file()); with_outside() puts the test's path in. Plain data; any thread.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_home.h"

namespace kelvo::testing {

// A statement the SQL bridge refuses on "sqlite:kelvo.db" (a migrated database), with nothing
// written: no file made, no database attached, the schema as it was.
struct EscapeStatement {
  friend void PrintTo(const EscapeStatement& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string setup;  // run first, and allowed; empty for none
  std::string query;
  std::vector<std::string> values;
  std::string error;
};
const std::vector<EscapeStatement>& escape_statements();

// An identity "plugin:sql|load" refuses with "invalid connection url: " + the identity, creating
// nothing and registering nothing.
struct EscapeIdentity {
  friend void PrintTo(const EscapeIdentity& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string identity;
};
const std::vector<EscapeIdentity>& escape_identities();

std::filesystem::path outside_file(const TempHome& home);
std::string with_outside(std::string text, const TempHome& home);

}  // namespace kelvo::testing
