// build_note_index: the search index of every note of a database, read through a connection of
// its own (one snapshot), so that it can be built on any thread while the page goes on with the
// database's own connection.
//
// The records go to a new index file (a staged file renamed onto `index_file` once complete and on
// disk, so a crash leaves the earlier file whole or none; the staged files of killed builds are
// removed first), which the index then maps read-only. An earlier file at that path makes the
// build quicker: a note whose title and body hash as its record there does, and whose folded text
// there still hashes as it did, keeps that folded text instead of being folded again. A file of
// another database, of another fold, cut short or damaged is simply not used (index_records.h).
// Where no file can be written (no `index_file`, a full disk), the records stay in memory, unless
// `fallback` is Fallback::none: a build that would only replace an index still in use then fails
// instead (on Windows the file of an index in use cannot be replaced while it is mapped).
//
// Any thread; `stop` may be set from another one, and the build then ends early with an error.
#pragma once

#include <atomic>
#include <filesystem>

#include "core/base/result.h"
#include "core/search/note_index.h"
#include "core/search/text_fold.h"

namespace kelvo {

enum class Fallback { in_memory, none };

Result<NoteIndex> build_note_index(const std::filesystem::path& database,
                                   const std::filesystem::path& index_file, const TextFold& fold,
                                   const std::atomic<bool>& stop,
                                   Fallback fallback = Fallback::in_memory);

}  // namespace kelvo
