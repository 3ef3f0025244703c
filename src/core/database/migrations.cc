/*
 * Holds the SQL of each schema step as a constant and hands the steps out as an ordered list; the
 * second step refers to nothing in the first.
 */
#include "core/database/migrations.h"

namespace kelvo {

namespace {

// Existing databases hold the SHA-384 digests of these exact texts; never edit them.
constexpr char kCreateNotes[] =
    "CREATE TABLE IF NOT EXISTS notes (\n"
    "  id TEXT PRIMARY KEY NOT NULL,\n"
    "  parent_id TEXT NULL,\n"
    "  title TEXT NOT NULL,\n"
    "  body TEXT NOT NULL DEFAULT '',\n"
    "  sort_order INTEGER NOT NULL,\n"
    "  status TEXT NOT NULL CHECK (status IN ('active', 'completed', 'archived')),\n"
    "  created_at TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL,\n"
    "  completed_at TEXT NULL,\n"
    "  archived_at TEXT NULL,\n"
    "  FOREIGN KEY (parent_id) REFERENCES notes(id) ON DELETE CASCADE\n"
    ");\n"
    "\n"
    "CREATE INDEX IF NOT EXISTS idx_notes_parent_order ON notes(parent_id, sort_order);\n"
    "CREATE INDEX IF NOT EXISTS idx_notes_status ON notes(status);\n"
    "CREATE INDEX IF NOT EXISTS idx_notes_archived_at ON notes(archived_at);\n";

// `note_id` has no foreign key to `notes`, so a row here can outlive the note it names.
constexpr char kCreateSyncTombstones[] =
    "CREATE TABLE IF NOT EXISTS sync_tombstones (\n"
    "  note_id TEXT PRIMARY KEY NOT NULL,\n"
    "  deleted_at TEXT NOT NULL\n"
    ");\n"
    "\n"
    "CREATE INDEX IF NOT EXISTS idx_sync_tombstones_deleted_at ON sync_tombstones(deleted_at);\n";

}  // namespace

std::vector<Migration> kelvo_migrations() {
  // Versions are compared with those recorded in each database, so an applied number must stay
  // here with its text; a schema change goes in as a new entry, next version 3.
  return {
      {1, "create notes table", kCreateNotes},
      {2, "create sync tombstones table", kCreateSyncTombstones},
  };
}

}  // namespace kelvo
