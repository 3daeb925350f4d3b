#include "platform/filesystem/ScratchFolder.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/runtime/SignalWaiter.h"

namespace drovane {
namespace {

// The folders alive now. Never destroyed: the watching thread may use it
// until the very end of the process.
struct LiveFolders {
  std::mutex mutex;
  std::vector<std::filesystem::path> paths;
};

LiveFolders& liveFolders() {
  static auto* folders = new LiveFolders;
  return *folders;
}

// Removes every live folder, then ends the process with the same signal.
[[noreturn]] void removeLiveFoldersAndEnd(int received) {
  {
    LiveFolders& folders = liveFolders();
    // Held to the end: no folder is made or dropped half-way meanwhile.
    folders.mutex.lock();
    for (const auto& path : folders.paths) {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  }
  ::signal(received, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, received);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(received);
  ::_exit(128 + received);
}

void watchOnce() {
  static std::once_flag started;
  std::call_once(started, [] {
    // Never destroyed: it watches until the very end of the process.
    auto* waiter = new SignalWaiter({SIGINT, SIGTERM, SIGHUP});
    waiter->start(removeLiveFoldersAndEnd);
  });
}

}  // namespace

ScratchFolder::ScratchFolder(std::string_view prefix, const std::filesystem::path& base) {
  watchOnce();
  std::error_code error;
  const std::filesystem::path parent =
      base.empty() ? std::filesystem::temp_directory_path(error) : base;
  if (error) return;
  std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();

  LiveFolders& folders = liveFolders();
  // Made and registered in one step, so an interruption cannot come between.
  std::lock_guard lock(folders.mutex);
  if (::mkdtemp(pattern.data()) == nullptr) return;
  // Finder trees name files through this path; resolve links (such as a
  // temporary directory behind one) so paths and URLs agree with the disk.
  path_ = std::filesystem::canonical(pattern, error);
  if (error) path_ = pattern;
  folders.paths.push_back(path_);
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  LiveFolders& folders = liveFolders();
  std::lock_guard lock(folders.mutex);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  const auto found = std::find(folders.paths.begin(), folders.paths.end(), path_);
  if (found != folders.paths.end()) folders.paths.erase(found);
}

}  // namespace drovane
