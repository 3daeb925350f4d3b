#pragma once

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
FileContents readWholeFile(const std::filesystem::path& file);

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

// Renames `file` to its corrupt-copy path, replacing an older copy. Absent on
// success, else the reason.
std::optional<std::string> moveAside(const std::filesystem::path& file);

}  // namespace drovane
