/*
 * Reads a file through one descriptor: open, check type and size with fstat, then read in blocks
 * until the end. Each failure leaves through refused, which puts the path before the reason,
 * except a file that doesn't exist.
 */
#include "platform/foundation/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace drovane {

namespace {

RegularFileRead refused(const std::filesystem::path& file, const std::string& why) {
  return {RegularFileRead::Status::refused, {}, file.string() + ": " + why};
}

}  // namespace

RegularFileRead readRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // The default result has status missing, so absence is told apart from other open errors.
    if (errno == ENOENT) return {};
    return refused(file, std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  // Asks the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(fd, &status) != 0) return refused(file, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return refused(file, "not a regular file");
  if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
    return refused(file, "larger than " + std::to_string(maxBytes) + " bytes");
  }
  RegularFileRead result{RegularFileRead::Status::read, {}, {}};
  char buffer[16384];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      return refused(file, std::strerror(errno));
    }
    // Tested before appending, so bytes never exceeds maxBytes even if the file has grown since
    // fstat.
    if (result.bytes.size() + static_cast<std::size_t>(count) > maxBytes) {
      return refused(file, "larger than " + std::to_string(maxBytes) + " bytes");
    }
    result.bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return result;
}

}  // namespace drovane
