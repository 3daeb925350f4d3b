#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/ObserverList.h"

namespace drovane {

// The file name of the count, in Drovane's state folder.
inline constexpr std::string_view kTrackedTransfersFileName = "tracked-transfers.json";

// Whether Drovane has ever tracked a transfer on this machine: a count that
// survives relaunches and decides which empty line the popover shows (the
// first-use hint, or "No active transfers"). It is not a preference (no
// window sets it, and the defaults domain holds only the documented keys),
// so it lives in a small state file of its own:
//
//   $XDG_STATE_HOME/drovane/tracked-transfers.json   {"trackedTransfers": 3}
//
// (~/.local/state/drovane/ when XDG_STATE_HOME is unset or relative). The
// file is replaced atomically on every change, so a crash leaves the old
// count or the new one. A missing file reads as 0; a damaged one also reads
// as 0 and is kept beside it as "tracked-transfers.json.corrupt" (or
// ".corrupt-2" and so on, never replacing an older copy) when the count is
// next written. A count that cannot be written stays in memory for this run.
//
// Threads: main thread only (it blocks on the disk for one small write).
class TrackedTransfers {
 public:
  using ObserverToken = drovane::ObserverToken;

  // "<state folder>/tracked-transfers.json"; absent without a usable folder.
  static std::optional<std::filesystem::path> defaultFile();

  // Reads the count from `file`; without a file the count lives only in
  // memory (tests, replays).
  explicit TrackedTransfers(std::optional<std::filesystem::path> file);

  std::uint64_t count() const { return count_; }
  bool any() const { return count_ > 0; }

  // Adds `transfers` (saturating) and writes the file. Observers are called
  // after the change, only when `transfers` is not 0.
  void add(std::uint64_t transfers = 1);

  // Why the last write failed, if it did.
  const std::optional<std::string>& writeError() const { return writeError_; }

  ObserverToken observe(std::function<void()> observer);
  void removeObserver(ObserverToken token);

 private:
  void write();

  std::optional<std::filesystem::path> file_;
  std::uint64_t count_ = 0;
  bool damaged_ = false;
  std::optional<std::string> writeError_;
  ObserverList<> observers_;
};

}  // namespace drovane
