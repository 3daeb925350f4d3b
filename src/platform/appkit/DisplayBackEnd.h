#pragma once

namespace drovane {

// What shows the toolkit's screen: it observes the toolkit and reads what it
// needs (a snapshot, or the change stream's next message) when told that
// something changed. Headless, it answers snapshots only; in a desktop
// session it sends changes to the session's window server and feeds input
// back through InputDispatch.
class DisplayBackEnd {
 public:
  virtual ~DisplayBackEnd() = default;

  // Main thread. Something on screen changed: called once per main-queue
  // turn in which anything changed (changes are coalesced), after the
  // changing work has returned, so the screen is consistent when read.
  virtual void screenChanged() = 0;
};

}  // namespace drovane
