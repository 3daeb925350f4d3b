#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace drovane {

// One change a replay makes on the real disk, inside its temporary folder:
// what a copy in Finder would leave behind.
struct FileOperation {
  enum class Kind { mkdir, write, remove };

  Kind kind = Kind::mkdir;
  // Relative to the replay's folder; never absolute, never through "..".
  std::string path;
  // Bytes a `write` leaves in the file.
  std::uintmax_t size = 0;

  friend bool operator==(const FileOperation&, const FileOperation&) = default;
};

// "mkdir", "write", "remove": the names scenarios use.
std::string_view fileOperationName(FileOperation::Kind kind);
std::optional<FileOperation::Kind> parseFileOperationKind(std::string_view name);

// Whether `path` names something strictly inside the replay's folder: not
// empty, relative, and without "." or ".." components, so an outside
// scenario can never reach a file elsewhere on the disk.
bool isContainedPath(std::string_view path);

// Runs one operation under `root`:
// - mkdir: the folder and any missing parents (an existing folder is fine);
// - write: a file of exactly `size` bytes, replacing one that was there, with
//   missing parent folders created; a folder at the path is not replaced;
// - remove: the item and everything inside it (a missing item is fine).
// Absent on success, else the reason, one line starting with the operation
// and its path: a file where a folder is needed, a folder where the file
// should go, or the system's error.
std::optional<std::string> applyFileOperation(const std::filesystem::path& root,
                                              const FileOperation& operation);

}  // namespace drovane
