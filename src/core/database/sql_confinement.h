// The walls of a connection the page's SQL runs on: whatever statement a page sends, it reaches
// only the connection's own database file. An SQLite authorizer refuses, when a statement is
// prepared or run, every statement that attaches or detaches a database (VACUUM among them, which
// attaches its target, or a temporary file, to write it), calls load_extension() in any spelling,
// or moves where the process keeps its temporary files; loading extensions is also switched off at
// the C level, no database can be attached at all, and the defensive mode keeps ordinary SQL from
// corrupting the file. A refused statement fails with the engine's own text ("error returned from
// database: (code: 23) not authorized", code 1 for a function) and does nothing.
//
// Threading: called once on a connection, before it is used; the authorizer then runs on whichever
// thread uses the connection and keeps no state.
#pragma once

#include <sqlite3.h>

#include "core/base/result.h"

namespace kelvo {

Result<void> confine_connection(sqlite3* db);

}  // namespace kelvo
