#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "desktop/finder/CopyRate.h"

namespace drovane::desktop {

// One item a copy writes: the source and the new item it becomes.
struct CopyItem {
  std::filesystem::path source;
  std::filesystem::path target;
};

enum class CopyPhase { copying, finished, stopped, failed };

// One Finder copy operation that really writes: a worker thread copies each
// item (files, folders, links as links, never followed), chunk by chunk
// under the session's rate limit. Stopping it, or a failure, removes every
// item it created, so a stopped copy leaves nothing behind.
//
// Threads: made and read on the session's main thread; the worker only
// writes the atomics. Destruction stops and joins the worker.
class CopyJob {
 public:
  // Measures the sources (links not followed) and starts the worker.
  CopyJob(std::vector<CopyItem> items, CopyRate& rate);
  ~CopyJob();
  CopyJob(const CopyJob&) = delete;
  CopyJob& operator=(const CopyJob&) = delete;

  const std::vector<CopyItem>& items() const { return items_; }
  std::uint64_t totalBytes() const { return totalBytes_; }
  std::uint64_t copiedBytes() const { return copied_.load(); }
  CopyPhase phase() const { return phase_.load(); }
  // Why a failed copy failed.
  std::string failure() const;

  // Asks the worker to stop; it then removes what it wrote.
  void stop() { stopRequested_.store(true); }

 private:
  void run();
  bool copyItem(const std::filesystem::path& source, const std::filesystem::path& target,
                int depth);
  bool copyFile(const std::filesystem::path& source, const std::filesystem::path& target);
  void fail(std::string reason);

  std::vector<CopyItem> items_;
  CopyRate& rate_;
  std::uint64_t totalBytes_ = 0;
  std::atomic<std::uint64_t> copied_{0};
  std::atomic<CopyPhase> phase_{CopyPhase::copying};
  std::atomic<bool> stopRequested_{false};
  mutable std::mutex failureMutex_;
  std::string failure_;
  std::thread worker_;
};

}  // namespace drovane::desktop
