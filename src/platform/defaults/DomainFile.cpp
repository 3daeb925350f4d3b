/*
 * Reads, replaces, locks and sets aside the file that stores a domain. Replacement goes through a
 * temporary file and a rename, so a reader finds either the old contents or the new, never a
 * mixture. Reading and writing both return a stamp that can be compared with currentStamp to
 * notice a later change. Neither takes the lock: a caller that must keep other writers out holds
 * the result of lockDomainFile across its own read and write.
 */
#include "platform/defaults/DomainFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

namespace drovane {

namespace {

// Device and inode are included because a rename puts a different file at the same path, which
// size and time alone might not show.
FileStamp stampOf(const struct stat& status) {
  return FileStamp{
      .device = static_cast<std::uint64_t>(status.st_dev),
      .inode = static_cast<std::uint64_t>(status.st_ino),
      .size = static_cast<std::int64_t>(status.st_size),
      .modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec),
      .modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec),
  };
}

// The error number comes in by value, so the string building here can't disturb it.
std::string describeErrno(std::string_view what, const std::filesystem::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// Closes the descriptor on every path out of a function.
class Descriptor {
 public:
  // Accepts the -1 of a failed open; valid() then reports it and the destructor leaves it alone.
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  // Gives up ownership without closing.
  void release() { fd_ = -1; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, so that a failing close (a late write error) is seen.
  bool close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor doesn't close the number a second time, when it
    // may already belong to another open file.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// One write may take only part of the data: if 4 of 10 bytes go out, the loop carries on with the
// other 6. On failure errno is left for the caller to report.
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

// Makes a rename in the folder durable, as flushing a file doesn't flush its directory entry.
// Returns the error text, or nothing on success.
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
  // Non-blocking, so that a FIFO or a device at the path cannot hang the
  // open; the type check below turns them away.
  Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!descriptor.valid()) {
    // A file that doesn't exist is not reported as an error, unlike every other failure to open.
    if (errno == ENOENT) return contents;
    contents.status = FileContents::Status::unreadable;
    contents.error = describeErrno("cannot open", file, errno);
    return contents;
  }
  struct stat status {};
  // Examines the open descriptor and not the path, so the check applies to the very file that is
  // read below.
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
      // Drops what was read so far, so that a partial file is never taken for the whole.
      contents.bytes.clear();
      return contents;
    }
    contents.bytes.insert(contents.bytes.end(), buffer, buffer + count);
  }
  contents.status = FileContents::Status::read;
  // This stamp dates from before the first read. If the file is modified during the reading, a
  // later currentStamp can differ and reveal it.
  contents.stamp = stampOf(status);
  return contents;
}

// The order matters: the data is flushed before the rename, so that a crash can't leave the file's
// name on contents that never reached the disk. Until the rename succeeds, the old file is
// untouched and any failure removes the temporary one.
WriteOutcome writeFileAtomically(const std::filesystem::path& file, std::string_view contents) {
  WriteOutcome outcome;
  // A bare name such as "a.plist" has an empty parent path, which can't be opened as a folder.
  const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  std::error_code folderError;
  std::filesystem::create_directories(folder, folderError);
  if (folderError) {
    outcome.error = "cannot create folder " + folder.string() + ": " + folderError.message();
    return outcome;
  }

  // A hidden name beside the target, so the rename never crosses file systems.
  std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  // Replaces the six X characters in the string itself, so from here on it holds the real name.
  // The file is created readable and writable by its owner only.
  Descriptor descriptor(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!descriptor.valid()) {
    outcome.error = describeErrno("cannot create a temporary file in", folder, errno);
    return outcome;
  }
  // The message is built as the argument, before the unlink here can overwrite errno.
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
  // Taken while the descriptor is open. The rename keeps inode, size and modification time, so
  // this stamp fits the file at its final path, and a stat afterwards could catch another writer's
  // file.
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

// The lock needs a file of its own, "a.plist.lock" for "a.plist": a lock on the domain file would
// stay with the old inode once a rename replaced it.
std::filesystem::path lockFilePath(const std::filesystem::path& file) {
  auto lock = file;
  lock += ".lock";
  return lock;
}

DomainLock::DomainLock(DomainLock&& other) noexcept : descriptor_(other.descriptor_) {
  // Leaves the source empty, so only one object closes the descriptor and with it the lock.
  other.descriptor_ = -1;
}

DomainLock& DomainLock::operator=(DomainLock&& other) noexcept {
  // Without this test, assigning a lock to itself would close its own descriptor.
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

DomainLock::~DomainLock() {
  if (descriptor_ >= 0) ::close(descriptor_);  // closing releases the lock
}

// Tries without blocking and sleeps between attempts for 1, 2, 4, 8 and then 16 ms each time. The
// deadline is checked after a failed attempt, so even a wait of zero gets one try, and a timeout
// may come up to about one pause late.
LockOutcome lockDomainFile(const std::filesystem::path& file, std::chrono::milliseconds wait) {
  LockOutcome outcome;
  const auto path = lockFilePath(file);
  std::error_code folderError;
  if (!file.parent_path().empty())
    std::filesystem::create_directories(file.parent_path(), folderError);
  if (folderError) {
    outcome.error =
        "cannot create folder " + file.parent_path().string() + ": " + folderError.message();
    return outcome;
  }
  // Close-on-exec keeps a program started meanwhile from inheriting the descriptor and holding the
  // lock on. A symbolic link at this path makes the open fail.
  Descriptor descriptor(::open(
      path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
  if (!descriptor.valid()) {
    outcome.error = describeErrno("cannot open lock file", path, errno);
    return outcome;
  }
  struct stat status {};
  if (::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    outcome.error = path.string() + " is not a regular file";
    return outcome;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  while (::flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      outcome.error = describeErrno("cannot lock", path, errno);
      return outcome;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      outcome.error = "cannot lock " + path.string() + ": another writer held it for over " +
                      std::to_string(wait.count()) + " ms";
      return outcome;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(16));
  }
  const int fd = descriptor.get();
  // Ownership passes to the DomainLock; otherwise the local descriptor would close on return and
  // release the lock just taken.
  descriptor.release();
  outcome.lock.emplace(DomainLock(fd));
  return outcome;
}

std::filesystem::path corruptCopyPath(const std::filesystem::path& file) {
  auto copy = file;
  copy += ".corrupt";
  return copy;
}

namespace {

// Renames without ever replacing what is at `to`; false with errno set.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two errors can mean that the flag or the call isn't supported, so the fallback is tried;
  // any other is final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails on any existing name.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

// Tries "a.plist.corrupt", then "a.plist.corrupt-2" and so on up to "-100", so earlier copies are
// kept.
MoveOutcome moveAside(const std::filesystem::path& file) {
  constexpr int kCandidates = 100;
  MoveOutcome outcome;
  for (int number = 1; number <= kCandidates; ++number) {
    auto candidate = corruptCopyPath(file);
    if (number > 1) candidate += "-" + std::to_string(number);
    if (renameWithoutReplacing(file, candidate)) {
      outcome.keptAs = std::move(candidate);
      return outcome;
    }
    // These errors mean the candidate name is taken, so the next number is worth trying. Others,
    // such as a missing source file, end the search at once.
    if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR) {
      outcome.error = describeErrno("cannot move aside", file, errno);
      return outcome;
    }
  }
  outcome.error = "cannot move aside " + file.string() + ": " + std::to_string(kCandidates) +
                  " earlier copies are in the way";
  return outcome;
}

}  // namespace drovane
