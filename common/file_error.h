// What a file step came to, as a value: the suite's error number, the
// system's reason behind it and the file it was about. The error line is
// made from it ("reading VTAINS.VTA: Is a directory", "opening VTAPLU.VTA:
// is a link to ../OUT/x, outside the working folder"), so nothing has to
// remember the last failure of a file system.
#pragma once

#include <string>

namespace suite {

struct FileError {
  int code = 0;          // 0, or the error number (error_codes.h)
  int system_error = 0;  // the errno behind it; 0 when the system gave none
                         // (a refusal, a failure on cue)
  std::string file;      // the name as the program gave it, for the messages
  std::string holder;    // a file held under another's lock: who holds it
                         // ("process 4242 (python3)", "another process")
  std::string reason;    // why the file system refused the file, where no
                         // errno tells it ("is a named pipe, not a file")

  bool failed() const { return code != 0; }
};

}  // namespace suite
