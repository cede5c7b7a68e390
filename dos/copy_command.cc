// COPY: one file over another, or into a folder, with the messages a DOS
// user knows.
#include "dos/command_interpreter.h"

#include <memory>

#include "common/file_refusal.h"
#include "dos/dos_path.h"
#include "dos/file_copy.h"

namespace suite {
namespace {

const char kWriteError[] = "Insufficient disk space or write error";

// Why a copy may not go where facts tell of, shown as `shown`: what stands
// there is no file, or is a link out of the working folder, which the
// station did not make for the copy to replace. "" when it may.
std::string RefusedDestination(const FileFacts& facts, const std::string& shown) {
  if (!NotAFileReason(facts.kind).empty()) return shown + " " + NotAFileReason(facts.kind);
  if (!facts.outside_link.empty()) return shown + " " + OutsideLinkReason(facts.outside_link);
  return "";
}

}  // namespace

int DosCommandInterpreter::NotCopied(const std::string& message) {
  Fail(command_, message);
  Say("        0 file(s) copied");
  return 1;
}

int DosCommandInterpreter::Copy(const std::vector<std::string>& arguments, const Batch& batch) {
  std::vector<std::string> names = WithoutSwitches(arguments);
  if (names.empty()) return Fail(command_, "Required parameter missing");
  const std::string& source_name = names[0];
  std::string source = LinuxPath(source_name, batch.folder);
  std::unique_ptr<FileHandle> file;
  FileFacts facts;
  bool looked = !source.empty() && !files_.Inspect(source, &facts).failed();
  // A named pipe would keep the copy waiting for a writer, a device for its driver.
  if (looked && !NotAFileReason(facts.kind).empty()) return NotCopied(source_name + " " + NotAFileReason(facts.kind));
  if (!looked || facts.kind != FileFacts::kRegular ||
      files_.Open(source, OpenMode::kReadOnly, FileLock::kNone, &file).failed())
    return NotCopied("File not found - " + source_name);
  return CopyTo(*file, source, names, batch);
}

int DosCommandInterpreter::CopyTo(FileHandle& source, const std::string& source_path,
                                  const std::vector<std::string>& names, const Batch& batch) {
  std::string destination, shown;
  FileFacts facts;
  // A destination that cannot be looked at is not copied over blindly.
  if (names.size() >= 2) {
    destination = LinuxPath(names[1], batch.folder);
    if (destination.empty()) return NotCopied("Invalid path");
    if (files_.Inspect(destination, &facts).failed()) return NotCopied(kWriteError);
    shown = names[1];
  }
  // Into a folder the copy keeps the source's name.
  if (names.size() < 2 || facts.kind == FileFacts::kFolder) {
    destination = (names.size() < 2 ? batch.folder : destination) + "/" + BaseName(source_path);
    shown = BaseName(source_path);
    if (files_.Inspect(destination, &facts).failed()) return NotCopied(kWriteError);
  }
  if (std::string refusal = RefusedDestination(facts, shown); !refusal.empty()) return NotCopied(refusal);
  if (files_.Resolve(destination) == source_path) return NotCopied("File cannot be copied onto itself");
  CopyResult result = IsKind(FolderOf(destination), FileFacts::kFolder)
                          ? CopyWholeFile(files_, source, destination, interrupts_)
                          : CopyResult::kFailed;
  if (result == CopyResult::kStopped) {
    // Stopped by a signal: the program ends, nothing to report but that.
    Say("        0 file(s) copied");
    return 1;
  }
  if (result == CopyResult::kFailed) return NotCopied(kWriteError);
  Say("        1 file(s) copied");
  return 0;
}

}  // namespace suite
