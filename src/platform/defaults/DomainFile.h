#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drovane {

// The raw file operations under the file-backed defaults. Blocking; callable
// from any thread; nothing throws.

// What tells one version of a file from another without reading it: its
// identity (device and inode; an atomic replacement brings a new inode), size
// and modification time.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};

// The current stamp of `file`; absent when there is no file there.
std::optional<FileStamp> currentStamp(const std::filesystem::path& file);

struct FileContents {
  enum class Status { read, missing, unreadable };
  Status status = Status::missing;
  std::vector<std::uint8_t> bytes;
  FileStamp stamp;    // of the bytes read, when `read`
  std::string error;  // why, when `unreadable`
};

// Reads the whole file; the stamp describes the very version that was read.
// Never blocks on opening: anything but a regular file (a folder, a FIFO, a
// device) is `unreadable`, as is a file that cannot be opened or read.
FileContents readWholeFile(const std::filesystem::path& file);

struct LockOutcome;

// An exclusive advisory lock (flock) on "<file name>.lock" beside `file`,
// held until the value goes away. Writers in every process take it around
// their read-merge-rename so that none loses another's change; readers need
// none, since the file is only ever replaced whole. The lock file stays in
// place: removing it would let two writers hold locks on different files.
class DomainLock {
 public:
  DomainLock(DomainLock&& other) noexcept;
  DomainLock& operator=(DomainLock&& other) noexcept;
  DomainLock(const DomainLock&) = delete;
  ~DomainLock();

 private:
  friend LockOutcome lockDomainFile(const std::filesystem::path&, std::chrono::milliseconds);
  explicit DomainLock(int descriptor) : descriptor_(descriptor) {}
  int descriptor_;
};

struct LockOutcome {
  std::optional<DomainLock> lock;  // absent when not taken
  std::string error;               // why, when absent
};

// Takes the lock of `file`, waiting at most `wait` for another holder to
// let go (and creating the folder and the lock file when missing).
LockOutcome lockDomainFile(const std::filesystem::path& file, std::chrono::milliseconds wait);

// "<file name>.lock" beside `file`.
std::filesystem::path lockFilePath(const std::filesystem::path& file);

struct WriteOutcome {
  std::optional<FileStamp> stamp;  // of the new file; absent when the write failed
  // Why the write failed; also set beside a stamp when the new file is in
  // place but flushing its folder failed.
  std::string error;
};

// Replaces `file` by `contents` so that a crash at any moment leaves either
// the old file or the new one, never a mixture: the bytes go to a temporary
// file in the same folder, are flushed to disk, renamed over `file`, and the
// folder is flushed so that the rename itself survives. Missing folders are
// created. On failure the old file is untouched and no temporary file stays.
WriteOutcome writeFileAtomically(const std::filesystem::path& file, std::string_view contents);

// "<file name>.corrupt" beside `file`: where a damaged file is kept.
std::filesystem::path corruptCopyPath(const std::filesystem::path& file);

struct MoveOutcome {
  std::optional<std::filesystem::path> keptAs;  // absent when the file was not moved
  std::string error;                            // why, when absent
};

// Renames `file` to its corrupt-copy path or, when something is already
// there (an older copy, even a folder), to the first free one of
// "<file name>.corrupt-2", "-3" and so on. Never replaces anything.
MoveOutcome moveAside(const std::filesystem::path& file);

}  // namespace drovane
