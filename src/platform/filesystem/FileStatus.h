#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace drovane {

enum class FileKind { regular, directory, other };

// What lstat tells about one item; a symbolic link is reported as itself
// (kind `other`), never as what it points to.
struct FileStatus {
  FileKind kind = FileKind::other;
  std::int64_t size = 0;
  // Status-change time, wall-clock seconds since the Unix epoch.
  double changeTime = 0;
};

// lstat of `path`. Absent when it fails; `error`, when given, then holds the
// errno value (0 on success). Any thread; only reads.
std::optional<FileStatus> linkStatus(const std::string& path, int* error = nullptr);

// Whether lstat of `path` succeeds and reports a directory (a link to a
// directory is no directory).
bool isDirectory(const std::string& path);

}  // namespace drovane
