// The locks a Linux station meets on its files, and the ones the suite takes.
// Another program holds a file with a POSIX record lock (fcntl F_SETLK; a
// Samba share sets these for its clients), an open-file-description lock
// (F_OFD_SETLK) or a flock; the three are kept apart by the kernel, so each
// kind is tested. The suite's own lock is an open-file-description lock,
// which stays on its descriptor however many other descriptors of the same
// file the program opens and closes (a POSIX lock would go with the first
// of them closed), and a flock beside it, which a program that knows only
// flock sees.
#pragma once

#include <string>

#include "common/devices.h"

namespace suite {

// Takes `lock` on the open file fd, whole-file, without waiting. A lock of
// another process or station that conflicts with it, of any of the three
// kinds, or a share's refusal of the lock (EACCES, EAGAIN) is code 70 with
// the holder named as far as the lock tells; the descriptor may then hold
// part of the lock, and is closed by the caller. A file system that keeps
// no locks of a kind (ENOLCK, EINVAL, EOPNOTSUPP) has no holder of that
// kind to wait for: the file is opened without it. `name` is for the error.
FileError TakeFileLock(int fd, FileLock lock, const std::string& name);

// Who holds a lock on fd's file that conflicts with `lock`: "process 4242
// (python3)" for a POSIX lock, which tells its process, and for a flock,
// whose process /proc/locks gives; "another process" when neither tells (an
// open-file-description lock belongs to no one process).
std::string LockHolder(int fd, FileLock lock);

}  // namespace suite
