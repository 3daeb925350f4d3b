/*
 * Creates or empties the file, then sets its length with ftruncate alone, reporting the first step
 * that fails.
 */
#include "platform/filesystem/SparseFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace drovane {

std::error_code writeSparseFile(const std::filesystem::path& path, std::uintmax_t size) {
  const int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0) return std::error_code(errno, std::generic_category());
  const bool sized = ::ftruncate(descriptor, static_cast<off_t>(size)) == 0;
  // Saved before close, which may overwrite errno; used only when ftruncate failed.
  const int sizeError = errno;
  ::close(descriptor);
  if (!sized) return std::error_code(sizeError, std::generic_category());
  return {};
}

}  // namespace drovane
