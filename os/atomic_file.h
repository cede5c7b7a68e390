// Files replaced in one step. The new bytes go to a temporary file beside
// the target, named "<target>.tarvo-tmp-XXXXXX", which is synced, renamed
// over the target, and then the folder is synced: the target holds the old
// bytes or the new ones, never part of them, also after a crash, a power
// cut or a full disk.
//
// The writer holds a lock on its temporary file until the rename, so a
// temporary file that nobody holds was left by a crash: it is removed at the
// next replace or copy of the same target.
#pragma once

#include <string>

namespace suite {

// Writes bytes over path. Returns 0 or errno.
int WriteFileAtomically(const std::string& path, const std::string& bytes, bool keep_mode_of_old = true);

// A new temporary file beside path, locked, with path's permissions when
// keep_mode_of_old and path exists; the stale temporaries of path removed
// first. Returns 0 with its descriptor and name, or errno. The lock lasts
// as long as the descriptor is open.
int CreateTemporary(const std::string& path, bool keep_mode_of_old, int* fd, std::string* name);

// Syncs the folder that holds path, so that a rename into it lasts. A file
// system that cannot sync folders (EINVAL) has nothing to make lasting.
// Returns 0 or errno.
int SyncFolderOf(const std::string& path);

// The temporary files of path left by writers that are gone, removed.
void RemoveStaleTemporaries(const std::string& path);

// What the names of path's temporary files begin with.
std::string TemporaryPrefix(const std::string& path);

}  // namespace suite
