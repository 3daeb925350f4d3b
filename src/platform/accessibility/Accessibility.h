#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/accessibility/AXUIElement.h"
#include "platform/accessibility/AXValue.h"
#include "platform/foundation/ProcessID.h"

namespace drovane {

// The result of every operation that reads or acts. Callers only tell success
// from failure; a timeout is one kind of failure.
enum class AXError { success, failure };

// One attribute's answer within a read of several: a value, no value
// (success without one), or a failure of that attribute alone.
struct AXAttributeRead {
  AXError result = AXError::failure;
  std::optional<AXValue> value;
  friend bool operator==(const AXAttributeRead&, const AXAttributeRead&) = default;
};

// The Accessibility operations the system calls, in the order of a scan's
// life. One implementation talks to the platform; the in-memory tree stands
// in for it in tests and the replay tool.
//
// Threading: all reads and presses happen on the store's serial scan queue;
// the two trust checks may also be called from the main thread. An
// implementation is never called from two threads at once for reads.
class Accessibility {
 public:
  virtual ~Accessibility() = default;

  // An element for the application with that process id. Never fails; reads
  // of an element for a process that does not exist fail.
  virtual AXUIElement createApplication(ProcessID processIdentifier) = 0;

  // The system-wide element; only used to set the global messaging timeout.
  virtual AXUIElement createSystemWide() = 0;

  // Every later read or action on that element (on the system-wide element:
  // on every element without its own timeout) gives up after `seconds`.
  virtual AXError setMessagingTimeout(const AXUIElement& element, float seconds) = 0;

  // On success `value` holds the value, or nothing when the read succeeded
  // without one.
  virtual AXError copyAttributeValue(const AXUIElement& element, std::string_view attribute,
                                     std::optional<AXValue>& value) = 0;

  // At most `maxCount` values of a list attribute from index `first`, without
  // reading the whole list.
  virtual AXError copyAttributeValues(const AXUIElement& element, std::string_view attribute,
                                      int first, int maxCount, std::optional<AXValue>& values) = 0;

  // Several attributes of one element in one message. On success `reads`
  // holds one answer per attribute, in order, each failing or succeeding on
  // its own; on failure (the element is gone, the application does not
  // answer) `reads` is empty. It never stops at the first failing attribute.
  virtual AXError copyMultipleAttributeValues(const AXUIElement& element,
                                              std::span<const std::string_view> attributes,
                                              std::vector<AXAttributeRead>& reads) = 0;

  // `success` means the application accepted the action.
  virtual AXError performAction(const AXUIElement& element, std::string_view action) = 0;

  // Whether the user has granted Accessibility permission; never prompts.
  virtual bool isProcessTrusted() = 0;

  // The same question, asking the system to show its own permission prompt.
  virtual bool isProcessTrustedWithPrompt() = 0;
};

}  // namespace drovane
