#include "platform/defaults/DomainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace drovane {

namespace {

FileStamp stampOf(const struct stat& status) {
  return FileStamp{
      .device = static_cast<std::uint64_t>(status.st_dev),
      .inode = static_cast<std::uint64_t>(status.st_ino),
      .size = static_cast<std::int64_t>(status.st_size),
      .modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec),
      .modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec),
  };
}

std::string describeErrno(std::string_view what, const std::filesystem::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// Closes the descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, so that a failing close (a late write error) is seen.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool writeAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::optional<std::string> syncFolder(const std::filesystem::path& folder) {
  Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!descriptor.valid()) return describeErrno("cannot open folder", folder, errno);
  if (::fsync(descriptor.get()) != 0) return describeErrno("cannot flush folder", folder, errno);
  return std::nullopt;
}

}  // namespace

std::optional<FileStamp> currentStamp(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return std::nullopt;
  return stampOf(status);
}

FileContents readWholeFile(const std::filesystem::path& file) {
  FileContents contents;
  Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!descriptor.valid()) {
    if (errno == ENOENT) return contents;
    contents.status = FileContents::Status::unreadable;
    contents.error = describeErrno("cannot open", file, errno);
    return contents;
  }
  struct stat status {};
  if (::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    contents.status = FileContents::Status::unreadable;
    contents.error = file.string() + " is not a regular file";
    return contents;
  }
  std::uint8_t buffer[16384];
  for (;;) {
    const ssize_t count = ::read(descriptor.get(), buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      contents.status = FileContents::Status::unreadable;
      contents.error = describeErrno("cannot read", file, errno);
      contents.bytes.clear();
      return contents;
    }
    contents.bytes.insert(contents.bytes.end(), buffer, buffer + count);
  }
  contents.status = FileContents::Status::read;
  contents.stamp = stampOf(status);
  return contents;
}

WriteOutcome writeFileAtomically(const std::filesystem::path& file, std::string_view contents) {
  WriteOutcome outcome;
  const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  std::error_code folderError;
  std::filesystem::create_directories(folder, folderError);
  if (folderError) {
    outcome.error = "cannot create folder " + folder.string() + ": " + folderError.message();
    return outcome;
  }

  // A hidden name beside the target, so the rename never crosses file systems.
  std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  Descriptor descriptor(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!descriptor.valid()) {
    outcome.error = describeErrno("cannot create a temporary file in", folder, errno);
    return outcome;
  }
  const auto discard = [&](std::string error) {
    ::unlink(temporary.c_str());
    outcome.error = std::move(error);
    return outcome;
  };

  struct stat status {};
  if (!writeAll(descriptor.get(), contents))
    return discard(describeErrno("cannot write", temporary, errno));
  if (::fsync(descriptor.get()) != 0)
    return discard(describeErrno("cannot flush", temporary, errno));
  if (::fstat(descriptor.get(), &status) != 0)
    return discard(describeErrno("cannot examine", temporary, errno));
  if (!descriptor.close()) return discard(describeErrno("cannot close", temporary, errno));
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    return discard(describeErrno("cannot replace", file, errno));
  }
  // The new contents are in place; a failed folder flush only weakens what
  // survives a power cut, so it is reported without undoing the write.
  if (auto error = syncFolder(folder)) outcome.error = std::move(*error);
  outcome.stamp = stampOf(status);
  return outcome;
}

std::filesystem::path corruptCopyPath(const std::filesystem::path& file) {
  auto copy = file;
  copy += ".corrupt";
  return copy;
}

std::optional<std::string> moveAside(const std::filesystem::path& file) {
  const auto copy = corruptCopyPath(file);
  if (::rename(file.c_str(), copy.c_str()) != 0) {
    return describeErrno("cannot move aside", file, errno);
  }
  return std::nullopt;
}

}  // namespace drovane
