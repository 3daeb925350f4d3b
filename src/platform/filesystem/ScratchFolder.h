#pragma once

#include <filesystem>
#include <string_view>

namespace drovane {

// A scratch folder (a replay's `$ROOT`): a fresh folder, removed with everything in it on every
// way out of the process short of a crash: when this value goes (whatever
// the run's outcome), and when the process is interrupted meanwhile by
// SIGINT, SIGTERM or SIGHUP, after which the process ends as that signal
// would have ended it.
//
// Interruptions are taken by one thread of the process's own, not in a
// signal handler, so the removal may do whatever removing a tree takes. For
// that the first folder blocks the three signals in the thread that makes
// it, and threads started afterwards inherit the block: make the first one
// on the main thread before any other thread starts. The block stays for the
// rest of the process, and an interruption with no folder alive ends the
// process as it would have anyway. Several folders may live at once, made
// and dropped on any thread.
class ScratchFolder {
 public:
  // A folder "PREFIX-XXXXXX" under `base`, or under the system's temporary
  // folder when `base` is empty. Its path has links resolved, so that paths
  // and URLs built on it agree with what the disk reports.
  explicit ScratchFolder(std::string_view prefix, const std::filesystem::path& base = {});
  ~ScratchFolder();

  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Empty when the folder could not be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace drovane
