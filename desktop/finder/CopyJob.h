#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desktop/finder/CopyRate.h"
#include "desktop/finder/HeldFolder.h"

namespace drovane::desktop {

// One item a copy writes: the source and the new item it becomes (absolute
// paths in the home, as shown), and the folder holding the source, held
// since the source was resolved. The new item's folder is the job's.
struct CopyItem {
  std::filesystem::path source;
  std::filesystem::path target;
  std::shared_ptr<const HeldFolder> from;
};

// Where a copy runs: the home (nothing is written or removed outside it)
// and the destination folder, both held since they were resolved.
struct CopyPlace {
  std::shared_ptr<const HeldFolder> home;
  std::shared_ptr<const HeldFolder> destination;
};

enum class CopyPhase { copying, finished, stopped, failed };

// One Finder copy operation that really writes: a worker thread copies each
// item (files, folders, links as links, never followed) under the session's
// rate limit, in chunks of about a twentieth of a second of the rate, with
// the kernel's file-to-file copy. Every read, write and removal goes through
// held folders, so nothing lands outside the home whatever changes on disk
// meanwhile. Stopping it, or a failure, removes every item it created (and
// only those), so a stopped copy leaves nothing behind.
//
// The total follows the sources as they are copied: a file that grew since
// it was measured raises it. A file that shrinks while it is copied ends
// the copy with Finder's error.
//
// Threads: made and read on the session's main thread; the worker only
// writes the atomics and the failure, and alone reads the measured sizes. Destruction stops and
// joins the worker.
class CopyJob {
 public:
  // Starts the worker, which first measures the sources (links not
  // followed), so a large tree never holds up the caller.
  CopyJob(CopyPlace place, std::vector<CopyItem> items, CopyRate& rate);
  ~CopyJob();
  CopyJob(const CopyJob&) = delete;
  CopyJob& operator=(const CopyJob&) = delete;

  const std::vector<CopyItem>& items() const { return items_; }
  // Whether the worker is still measuring the sources: Finder says it is
  // preparing the copy, and the total is not known yet.
  bool measuring() const { return measuring_.load(); }
  std::uint64_t totalBytes() const { return total_.load(); }
  std::uint64_t copiedBytes() const { return copied_.load(); }
  CopyPhase phase() const { return phase_.load(); }
  // Why a failed copy failed, in Finder's words.
  std::string failure() const;

  // Asks the worker to stop; it then removes what it wrote. Noticed at once,
  // also while the worker waits for its share of the rate.
  void stop();

 private:
  void run();
  bool copyEntry(const HeldFolder& from, const std::string& name, const HeldFolder& to,
                 const std::string& newName, int depth);
  bool copyFile(const HeldFolder& from, const std::string& name, const HeldFolder& to,
                const std::string& newName, int depth);
  bool copyData(int in, int out, std::uint64_t sizeAtOpen, std::uint64_t measured,
                const std::string& name);
  void measure(const HeldFolder& folder, const std::string& name, int depth);
  void adjustTotal(std::int64_t delta);
  bool waitForTurn(std::chrono::steady_clock::time_point start);
  void removeCreated();
  void fail(std::string reason);
  bool stopping() const { return stopRequested_.load(); }

  CopyPlace place_;
  std::vector<CopyItem> items_;
  CopyRate& rate_;
  // Sizes of the regular files as measured, so a file found larger or
  // smaller when it is opened moves the total.
  std::map<std::pair<dev_t, ino_t>, std::uint64_t> measured_;
  std::vector<std::pair<std::string, ItemIdentity>> created_;  // worker only
  std::atomic<bool> measuring_{true};
  std::atomic<std::uint64_t> total_{0};
  std::atomic<std::uint64_t> copied_{0};
  std::atomic<CopyPhase> phase_{CopyPhase::copying};
  std::atomic<bool> stopRequested_{false};
  std::mutex stopMutex_;
  std::condition_variable stopSignal_;
  mutable std::mutex failureMutex_;
  std::string failure_;
  std::thread worker_;
};

}  // namespace drovane::desktop
