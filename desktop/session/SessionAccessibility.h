#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/Clock.h"
#include "platform/session/AXWire.h"
#include "platform/session/WireFrame.h"

namespace drovane::desktop {

// Accessibility as the session serves it: the simulated Finder's element
// tree (an in-memory tree, replaced whenever Finder changes) answering the
// binary read and press frames of trusted applications, with Finder's
// faults applied: a hung Finder answers nothing, a slow one answers late,
// and a press may report failure though it worked.
//
// Threads: `answer` runs on the session's I/O thread, inline, so a read
// costs no thread hop; `setState` and the fault setters come from the main
// thread. A read sees one whole state.
class SessionAccessibility {
 public:
  explicit SessionAccessibility(Clock& clock);

  void setState(FinderState state) { tree_.setState(std::move(state)); }

  void setHung(bool hung) { hung_.store(hung); }
  void setSlowSeconds(double seconds) { slowSeconds_.store(seconds > 0 ? seconds : 0); }
  void setPressFails(bool fails) { pressFails_.store(fails); }
  bool hung() const { return hung_.load(); }
  double slowSeconds() const { return slowSeconds_.load(); }
  bool pressFails() const { return pressFails_.load(); }

  // What to send back for one accessibility frame.
  struct Answer {
    enum class Kind { reply, none, malformed };
    Kind kind = Kind::reply;
    WireFrame reply;
    double delay = 0;  // seconds to hold the reply back
  };

  // `trusted` is the asking application's entry in the trust list. A press
  // that Finder accepted is handed to `onPress` with the element's id; when
  // that answers false (Finder cannot take more presses now) it fails.
  Answer answer(const WireFrame& frame, bool trusted);
  std::function<bool(const std::string& elementId)> onPress;

  // The reply to `request` (a read or press) that says it failed.
  static WireFrame failureReply(const WireFrame& request);

  // For benchmarks and tests: the handle of an element by its id.
  AXUIElement element(std::string_view id) { return tree_.element(id); }
  std::uint64_t messageCount() const { return tree_.messageCount(); }

 private:
  Answer answerMultiple(const WireFrame& frame, bool trusted);

  InMemoryAccessibility tree_;
  std::atomic<bool> hung_{false};
  std::atomic<double> slowSeconds_{0};
  std::atomic<bool> pressFails_{false};
};

}  // namespace drovane::desktop
