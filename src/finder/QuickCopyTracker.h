#pragma once

#include <optional>
#include <string>

#include "finder/vocabulary/FinderStrings.h"

namespace drovane {

// Watches the undo item's title across quiet scans for a copy too quick to
// show a progress row. A copy is reported once a title naming one copied item
// has held for `kSettleSeconds`, provided every observation in between came
// at most `kMaxGapSeconds` after the one before and saw the same title.
// A plain value, owned by the scanner; scan queue only.
struct QuickCopyTracker {
  static constexpr double kMaxGapSeconds = 1.25;
  static constexpr double kSettleSeconds = 2.0;

  struct Pending {
    double start = 0;  // uptime at which the copy title was first seen
    std::string name;  // the copied item it names
    friend bool operator==(const Pending&, const Pending&) = default;
  };

  std::optional<std::string> previous;  // the title seen at the last observation
  std::optional<double> lastIdle;       // uptime of the last observation
  std::optional<Pending> pending;       // a copy title not yet reported

  // Records one quiet scan's title at uptime `now` and returns the name of a
  // quick copy to report now, at most once per copy title. Only titles
  // matched by `strings.undoCopies` with a "name" start a pending copy; a
  // count title does not. An absent title or a gap breaks the chain.
  // `unwatched` is how long Finder went unread between the last scan and
  // this one; without it, the time since the last observation counts (the
  // same when scans take no time, but a slow Finder stretches every scan).
  std::optional<std::string> observe(const std::optional<std::string>& title, double now,
                                     const FinderStrings& strings,
                                     std::optional<double> unwatched = std::nullopt);

  // Forgets everything: any scan that is not quiet breaks the watch.
  void clear() { *this = QuickCopyTracker{}; }

  friend bool operator==(const QuickCopyTracker&, const QuickCopyTracker&) = default;
};

}  // namespace drovane
