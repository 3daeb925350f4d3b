#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/accessibility/Accessibility.h"
#include "platform/accessibility/FinderState.h"
#include "platform/foundation/ProcessID.h"
#include "platform/runtime/Clock.h"

namespace drovane {

class ElementTree;

// One press, as `InMemoryAccessibility` answered it.
struct PressRecord {
  // The pressed element's id; absent for an element without one.
  std::optional<std::string> element;
  AXError result = AXError::failure;
  friend bool operator==(const PressRecord&, const PressRecord&) = default;
};

// `Accessibility` over a scripted Finder (`FinderState`), for tests, the
// benchmarks and the replay tool.
//
// Elements: Finder's application element (`createApplication` with Finder's
// pid) answers "AXRole" "AXApplication", "AXWindows" (the state's windows),
// "AXMenuBar" and "AXChildren" (menu bar, then windows). Every element of the
// state answers its attributes, "AXChildren" and "AXParent" (windows, the
// menu bar and unlisted elements have the application as parent). Handles of
// elements with the same id are equal across states; an element missing from
// the current state, an application element of another pid and every element
// while Finder is not running are gone: reads and presses fail.
//
// Failures: while untrusted, or while Finder is hung, every read and press
// fails; a hung Finder first waits its messaging timeout on the clock (the
// element's own timeout, else the system-wide one, else 6 s), so in virtual
// time a message costs exactly that. A slow Finder (`answerDelay`) makes
// every message to it wait that long before its answer, or fail after its
// timeout when that is shorter. Setting a timeout is local and succeeds
// even then.
//
// Messages: every call of `setMessagingTimeout`, `copyAttributeValue`,
// `copyAttributeValues`, `copyMultipleAttributeValues` and `performAction`
// counts as one message, whatever its outcome (a read of several attributes
// is one message, and waits like one). Creating elements and the trust checks are not messages.
//
// Threads: reads and presses come from one thread at a time (the scan
// queue); `setState`, `setTrusted` and the inspection calls may come from
// another thread meanwhile. A read sees either the old state or the new one,
// never a mix.
class InMemoryAccessibility final : public Accessibility {
 public:
  // `clock` must outlive this object; only a hung or slow Finder uses it.
  explicit InMemoryAccessibility(Clock& clock, FinderState state = {});
  ~InMemoryAccessibility() override;
  InMemoryAccessibility(const InMemoryAccessibility&) = delete;
  InMemoryAccessibility& operator=(const InMemoryAccessibility&) = delete;

  // Replaces Finder's state. Handles from earlier states keep their meaning:
  // an id still present is the same element, a missing one is gone.
  void setState(FinderState state);

  // Whether the user has granted the permission (initially true).
  void setTrusted(bool trusted);

  // The handle of the element with that id, whether or not the current state
  // holds it (when it does not, the element is gone).
  AXUIElement element(std::string_view id);

  // The id of the element a handle denotes, when it was made from one.
  std::optional<std::string> idOf(const AXUIElement& element) const;

  // Every press so far, in order; `takePresses` also forgets them.
  std::vector<PressRecord> presses() const;
  std::vector<PressRecord> takePresses();

  // Messages since construction or the last reset.
  std::uint64_t messageCount() const { return messages_.load(std::memory_order_relaxed); }
  void resetMessageCount() { messages_.store(0, std::memory_order_relaxed); }

  // Prompts counted by `isProcessTrustedWithPrompt`.
  int promptCount() const;

  AXUIElement createApplication(ProcessID processIdentifier) override;
  AXUIElement createSystemWide() override;
  // A timeout of 0 restores the default; a negative one (or not a number) is
  // refused.
  AXError setMessagingTimeout(const AXUIElement& element, float seconds) override;
  AXError copyAttributeValue(const AXUIElement& element, std::string_view attribute,
                             std::optional<AXValue>& value) override;
  AXError copyAttributeValues(const AXUIElement& element, std::string_view attribute, int first,
                              int maxCount, std::optional<AXValue>& values) override;
  AXError copyMultipleAttributeValues(const AXUIElement& element,
                                      std::span<const std::string_view> attributes,
                                      std::vector<AXAttributeRead>& reads) override;
  AXError performAction(const AXUIElement& element, std::string_view action) override;
  bool isProcessTrusted() override;
  bool isProcessTrustedWithPrompt() override;

 private:
  struct Reach;

  // Counts the message and finds what it reaches, waiting out a hung Finder.
  Reach reach(const AXUIElement& element);
  // Both expect `mutex_` to be held.
  std::uint64_t namedIdentity(const std::string& id);
  double timeoutFor(const AXUIElement& element) const;

  Clock& clock_;
  mutable std::mutex mutex_;
  std::shared_ptr<const ElementTree> tree_;
  std::unordered_map<std::string, std::uint64_t> identities_;
  std::unordered_map<std::uint64_t, std::string> ids_;
  std::unordered_map<std::uint64_t, float> timeouts_;
  std::vector<PressRecord> presses_;
  std::uint64_t nextIdentity_ = 1;
  std::uint32_t stateSerial_ = 0;
  bool trusted_ = true;
  int prompts_ = 0;
  std::atomic<std::uint64_t> messages_{0};
  // The timeout when neither the element nor the system-wide element has one.
  static constexpr double kDefaultTimeout = 6.0;
};

}  // namespace drovane
