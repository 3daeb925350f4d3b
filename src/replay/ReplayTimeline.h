#pragma once

#include <optional>
#include <string>

#include "replay/Replay.h"

namespace drovane {

// Turns a replay's event stream into a short timeline for people: what the
// status item shows, permission changes, starts, presses and finish reports,
// one line each, led by the virtual time:
//
//     0.50  status 12%
//     0.50  started  Copying “Movie.mov” to “Backups”
//    21.35  finish   Transfer complete: Copying “Movie.mov” to “Backups”
//
// The status is what the percentage display would show: "idle" with nothing
// listed, the overall percentage (rounded, halves away from zero) or "…"
// while no transfer has a fraction, led by the transfer count and " · " for
// two or more; "no permission" while Accessibility permission is missing.
// To stay short, a status line is written when the status changes kind
// (idle, no permission, indeterminate, another count) or its percentage
// enters another tenth (0-9 %, 10-19 %, ...). Other events make no line.
class ReplayTimeline {
 public:
  std::optional<std::string> line(const ReplayEvent& event);

 private:
  // What the status item shows, and the part of it that decides whether a
  // change is worth a line.
  struct Status {
    std::string text;
    std::string step;
  };

  std::optional<std::string> statusLine(double t, const Status& status);

  bool permissionGranted_ = false;
  std::string shownStep_;
  Status listStatus_{"idle", "idle"};
};

// The status text for a published list of `count` transfers with that
// overall progress.
std::string statusText(std::size_t count, const OverallProgress& progress);

}  // namespace drovane
