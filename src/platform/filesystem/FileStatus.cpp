/*
 * Turns one lstat call into a FileStatus, or into nothing plus an errno value; isDirectory reduces
 * the same result to yes or no, so a failed lstat counts as no.
 */
#include "platform/filesystem/FileStatus.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/filesystem/ChangeTime.h"

namespace drovane {

std::optional<FileStatus> linkStatus(const std::string& path, int* error) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    // Copied straight after the failed call, since later calls may overwrite errno.
    if (error) *error = errno;
    return std::nullopt;
  }
  if (error) *error = 0;
  FileStatus status;
  status.kind = S_ISREG(info.st_mode)   ? FileKind::regular
                : S_ISDIR(info.st_mode) ? FileKind::directory
                                        : FileKind::other;
  status.size = static_cast<std::int64_t>(info.st_size);
  status.changeTime = statusChangeTime(info);
  return status;
}

bool isDirectory(const std::string& path) {
  const auto status = linkStatus(path);
  return status && status->kind == FileKind::directory;
}

}  // namespace drovane
