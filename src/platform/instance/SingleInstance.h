#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace drovane {

// One running copy of the application per user session. The first launch
// holds an advisory lock on "<folder>/instance.lock" and listens on the
// local socket "<folder>/instance.sock"; a later launch finds the lock
// taken, asks the running copy to reopen over the socket, saying how it was
// launched, and ends. The folder is the user's own (mode 0700): anything
// else is refused.
//
// The lock is the kernel's (flock), so it ends with the process that held
// it: a crashed instance leaves a lock file nobody holds and a dead socket
// file, and the next launch takes both over. A socket file alone is never
// trusted: a launch reaches a running copy only while that copy holds the
// lock, and the running copy answers only peers of the same user.
class SingleInstance {
 public:
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  using OnReopen = std::function<void(std::string_view launchKind)>;
  friend struct InstanceClaim claimSingleInstance(const std::filesystem::path&, OnReopen,
                                                  std::string_view);
  SingleInstance(std::filesystem::path folder, int lockFd, int listenFd, int wakeRead,
                 int wakeWrite, OnReopen onReopen);
  void serve();

  std::filesystem::path folder_;
  int lockFd_;
  int listenFd_;
  int wakeRead_;
  int wakeWrite_;
  OnReopen onReopen_;
  std::thread listener_;
};

struct InstanceClaim {
  enum class Result {
    // This process is the one instance; `instance` holds it while it runs.
    primary,
    // Another instance runs and has been asked to reopen: end this launch.
    reopenedRunning,
    // Neither: `error` says why (a folder not the user's, a running instance
    // that does not answer).
    failed,
  };
  Result result = Result::failed;
  std::unique_ptr<SingleInstance> instance;
  std::string error;
};

// Claims the instance in `folder` (created 0700, with any missing folder
// above it, when missing). As primary,
// `onReopen` is called on the instance's own listening thread for each
// reopen request of a later launch (hand it to the main queue), with the
// launch kind that launch forwarded: empty for one the user made, else a
// word of lower-case letters and hyphens ("login-item"). A later launch
// forwards `launchKind` (such a word, or empty).
InstanceClaim claimSingleInstance(const std::filesystem::path& folder,
                                  std::function<void(std::string_view launchKind)> onReopen,
                                  std::string_view launchKind = {});

// "$XDG_RUNTIME_DIR/drovane" when XDG_RUNTIME_DIR is an absolute path, else
// a private folder under the user's own state folder,
// "$XDG_STATE_HOME/drovane/instance" (else "~/.local/state/drovane/instance").
std::filesystem::path defaultInstanceFolder();
// The same from the variables' values (null when unset) and the home folder.
std::filesystem::path instanceFolderFor(const char* runtimeFolder, const char* stateHome,
                                        const std::filesystem::path& home);

}  // namespace drovane
