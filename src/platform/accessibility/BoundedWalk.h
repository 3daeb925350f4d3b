#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/accessibility/AXUIElement.h"
#include "platform/accessibility/Accessibility.h"

namespace drovane {

// The bounds of one walk over another application's element tree. An
// application's tree can be damaged: an element listed among its own
// descendants, children listed over and over, or fresh elements made on every
// read. A walk that trusts such a tree sends exponentially many messages, so
// every walk visits an element at most once and sends at most a fixed number
// of messages.
//
// Passes messages on to `ax` (it is the `Accessibility` the walk reads
// through) until `messageBudget` have been sent; every later message fails at
// once without reaching the application, so the typed reads see absent values
// and the walk winds down as if the rest of the tree were unreadable. Counts
// as messages what the platform sends: timeout settings, reads and actions;
// creating elements and the trust checks pass through uncounted.
//
// One instance per walk, on the thread of that walk; `ax` must outlive it.
class BoundedWalk final : public Accessibility {
 public:
  BoundedWalk(Accessibility& ax, std::size_t messageBudget);

  BoundedWalk(const BoundedWalk&) = delete;
  BoundedWalk& operator=(const BoundedWalk&) = delete;

  // True the first time an element is offered, false every later time: what
  // was decided at the first visit stands.
  bool firstVisit(const AXUIElement& element);

  // Whether a message was refused: the walk did not see all it asked for.
  bool cutShort() const { return cutShort_; }

  // Messages passed on so far.
  std::size_t sent() const { return sent_; }

  AXUIElement createApplication(ProcessID processIdentifier) override;
  AXUIElement createSystemWide() override;
  AXError setMessagingTimeout(const AXUIElement& element, float seconds) override;
  AXError copyAttributeValue(const AXUIElement& element, std::string_view attribute,
                             std::optional<AXValue>& value) override;
  AXError copyAttributeValues(const AXUIElement& element, std::string_view attribute, int first,
                              int maxCount, std::optional<AXValue>& values) override;
  // One message of the budget, however many attributes it asks for.
  AXError copyMultipleAttributeValues(const AXUIElement& element,
                                      std::span<const std::string_view> attributes,
                                      std::vector<AXAttributeRead>& reads) override;
  AXError performAction(const AXUIElement& element, std::string_view action) override;
  bool isProcessTrusted() override;
  bool isProcessTrustedWithPrompt() override;

 private:
  // Takes one message from the budget; false (and the walk is cut short)
  // when none is left.
  bool spend();

  Accessibility& ax_;
  const std::size_t budget_;
  std::size_t sent_ = 0;
  bool cutShort_ = false;
  // Sorted by identity. Every visit costs at least one message, so it never
  // holds much more than the budget, and walks of Finder's windows visit a
  // few dozen elements: a sorted list beats hashing.
  std::vector<AXUIElement> visited_;
};

}  // namespace drovane
