#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/accessibility/Accessibility.h"

namespace drovane {

// What one pass over another application (one scan) has read, answered
// again without a message. The pass reads the application at one instant:
// a second read of the same attribute of the same element gives the first
// answer, also when that was a failure, so an application that does not
// answer costs one timeout per attribute rather than one per read.
//
// A read of several attributes sends one message for the attributes not yet
// known, so a caller may ask, in one message, for what later steps of the
// pass will read of that element. Slices of list attributes, timeouts and
// actions pass through unremembered; an action also forgets everything read,
// since it may change what the application shows.
//
// `forget` starts a new pass. One thread at a time; `ax` must outlive it.
class ReadMemo final : public Accessibility {
 public:
  explicit ReadMemo(Accessibility& ax) : ax_(ax) {}

  ReadMemo(const ReadMemo&) = delete;
  ReadMemo& operator=(const ReadMemo&) = delete;

  void forget();

  // `readTogether` without handing the answers back: failure when the
  // message it sent failed as a whole.
  AXError prefetch(const AXUIElement& element, std::span<const std::string_view> attributes);

  AXUIElement createApplication(ProcessID processIdentifier) override;
  AXUIElement createSystemWide() override;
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
  // One remembered answer: the element and the attribute's place among the
  // names the system reads (AXNames.h); other attributes are not kept.
  // Elements compare as handles (on macOS with CFEqual): their numbers
  // are only hashes and may collide.
  struct Slot {
    AXUIElement element{0};
    std::uint8_t attribute = 0;
    bool used = false;
    AXAttributeRead read;
  };

  static std::optional<std::uint8_t> placeOf(std::string_view attribute);
  // The slot for that key, filled or empty. A pass remembers a few hundred
  // answers, so an open-addressing table beats a node per answer.
  Slot& slotFor(const AXUIElement& element, std::uint8_t attribute);
  void grow();
  Slot& fill(const AXUIElement& element, std::uint8_t attribute, AXAttributeRead read);

  Accessibility& ax_;
  // A power of two in size once anything is remembered; made on first use,
  // since walks make a memo of their own for a handful of reads.
  std::vector<Slot> slots_;
  std::vector<std::size_t> filled_;  // the used slots, for `forget`
};

// What a step reads through: `through` itself when `underlying` (what
// `through` passes reads on to) already remembers, as a scan's memo does;
// otherwise a memo made in `local` over `through`.
Accessibility& rememberingReads(Accessibility& underlying, Accessibility& through,
                                std::optional<ReadMemo>& local);

}  // namespace drovane
