#pragma once

#include "common/result.h"

#include <string>

namespace wisp::db {

// SQLite flushes the directory once per connection, at the first commit after it opened the WAL,
// in case that open created the file. For a WAL whose directory entry is known to be on disk already
// that flush is wasted: with a connection opened per command it doubled the flushes of a capture.
//
// The app's idle connection keeps its WAL from being removed for as long as it is open (SQLite
// removes the WAL only when no other connection holds the database). Once the directory has been
// flushed with that WAL in it, `note_durable_wal` records the file; connections opened through
// `vfs_name()` then open exactly that file (same path, same inode) without SQLite's create flag, so
// they skip the directory flush. Any other WAL, or that path holding another file, opens as SQLite
// opens it.

// The name of the VFS that every store connection is opened with: the system's default VFS, with
// the WAL open above.
const char* vfs_name();

// Flushes the directory that holds `wal_path`, then records the file now at `wal_path` as durable.
// Fails (recording nothing) when the file is missing or the flush fails.
Status note_durable_wal(const std::string& wal_path);
// No WAL is known durable any more (the idle connection is closing).
void forget_durable_wal();
// Whether `wal_path` names the recorded file, as it is on disk now.
bool wal_known_durable(const char* wal_path);

} // namespace wisp::db
