/*
 * Answers attribute reads from a hash table of earlier answers and sends a message through ax_
 * only for what the table lacks. A read turns the attribute name into a small number with placeOf,
 * finds the slot for that element and number with slotFor, and stores a new answer with fill,
 * which enlarges the table first when needed. A read of several kept attributes lets prefetch fill
 * the gaps with one message, then copies the answers out of the table. Names outside kRemembered
 * go straight to ax_.
 */
#include "platform/accessibility/ReadMemo.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/accessibility/AXNames.h"

namespace drovane {
namespace {

// The attributes a pass reads.
constexpr std::array kRemembered = {
    ax::kWindows,  ax::kRole,     ax::kSubrole,          ax::kTitle, ax::kIdentifier, ax::kDocument,
    ax::kChildren, ax::kParent,   ax::kSelectedChildren, ax::kURL,   ax::kMenuBar,    ax::kEnabled,
    ax::kValue,    ax::kMaxValue, ax::kMinValue,
};

// The 15 names have places 0 to 14, below the factor 16, so places of one element never share a
// key: element 2 with place 3 gives 35.
std::size_t hashOf(std::uint64_t element, std::uint8_t attribute) {
  // Every attribute of an element must land in a different slot: mix both
  // into the bits the mask keeps.
  std::uint64_t mixed = (element * 16 + attribute) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(mixed >> 32);
}

}  // namespace

std::optional<std::uint8_t> ReadMemo::placeOf(std::string_view attribute) {
  // The names are passed as these very constants, so the pointer usually
  // settles it without comparing text.
  for (std::size_t index = 0; index < kRemembered.size(); ++index) {
    // The length must match too, since a view of only the start of a name has the same pointer.
    if (attribute.data() == kRemembered[index].data() &&
        attribute.size() == kRemembered[index].size()) {
      return static_cast<std::uint8_t>(index);
    }
  }
  // The same name may also come from other storage, so the text decides before a name counts as
  // not kept.
  for (std::size_t index = 0; index < kRemembered.size(); ++index) {
    if (attribute == kRemembered[index]) return static_cast<std::uint8_t>(index);
  }
  return std::nullopt;
}

// Probes linearly from the hashed position, wrapping at the end. The table must not be empty, its
// size must be a power of two for the mask, and one slot must be free, or the search for an absent
// key would not end.
ReadMemo::Slot& ReadMemo::slotFor(const AXUIElement& element, std::uint8_t attribute) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t index = hashOf(element.identity(), attribute) & mask;;
       index = (index + 1) & mask) {
    Slot& slot = slots_[index];
    if (!slot.used || (slot.element == element && slot.attribute == attribute)) return slot;
  }
}

void ReadMemo::grow() {
  // No slots become 16, then 32, 64 and so on.
  std::vector<Slot> old =
      std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(16, slots_.size() * 2)));
  std::vector<std::size_t> filled = std::exchange(filled_, {});
  for (std::size_t index : filled) {
    // A position depends on the mask, so each answer is placed anew and filled_ is rebuilt with
    // the new indexes.
    Slot& slot = slotFor(old[index].element, old[index].attribute);
    slot = std::move(old[index]);
    filled_.push_back(static_cast<std::size_t>(&slot - slots_.data()));
  }
}

// The key must not be filled yet, or filled_ would list its slot twice. With 16 slots the eighth
// answer still fits (2 * 8 = 16); the ninth (18) doubles the table first.
ReadMemo::Slot& ReadMemo::fill(const AXUIElement& element, std::uint8_t attribute,
                               AXAttributeRead read) {
  // Kept at most half full, so a free slot is always near.
  if (2 * (filled_.size() + 1) > slots_.size()) grow();
  // Looked up after any growth, because growing replaces the storage that slot references point
  // into.
  Slot& slot = slotFor(element, attribute);
  slot = Slot{element, attribute, true, std::move(read)};
  filled_.push_back(static_cast<std::size_t>(&slot - slots_.data()));
  return slot;
}

void ReadMemo::forget() {
  // Clears only the used slots and keeps the table's size for the next pass.
  for (std::size_t index : filled_) slots_[index] = Slot{};
  filled_.clear();
}

AXUIElement ReadMemo::createApplication(ProcessID processIdentifier) {
  return ax_.createApplication(processIdentifier);
}

AXUIElement ReadMemo::createSystemWide() { return ax_.createSystemWide(); }

AXError ReadMemo::setMessagingTimeout(const AXUIElement& element, float seconds) {
  return ax_.setMessagingTimeout(element, seconds);
}

AXError ReadMemo::copyAttributeValue(const AXUIElement& element, std::string_view attribute,
                                     std::optional<AXValue>& value) {
  const std::optional<std::uint8_t> place = placeOf(attribute);
  if (!place) return ax_.copyAttributeValue(element, attribute, value);
  const Slot* slot = slots_.empty() ? nullptr : &slotFor(element, *place);
  if (!slot || !slot->used) {
    AXAttributeRead read;
    read.result = ax_.copyAttributeValue(element, attribute, read.value);
    // fill may have moved the table, so the slot is taken from its result.
    slot = &fill(element, *place, std::move(read));
  }
  value = slot->read.value;
  return slot->read.result;
}

AXError ReadMemo::copyAttributeValues(const AXUIElement& element, std::string_view attribute,
                                      int first, int maxCount, std::optional<AXValue>& values) {
  return ax_.copyAttributeValues(element, attribute, first, maxCount, values);
}

AXError ReadMemo::prefetch(const AXUIElement& element,
                           std::span<const std::string_view> attributes) {
  std::array<std::string_view, kRemembered.size()> unknown;
  std::array<std::uint8_t, kRemembered.size()> places{};
  std::size_t count = 0;
  for (std::string_view attribute : attributes) {
    const std::optional<std::uint8_t> place = placeOf(attribute);
    // Skipping repeats keeps count within the 15 entries of the arrays. Only the first count
    // places are searched, since the zeros after them would look like place 0.
    if (!place ||
        std::find(places.begin(), places.begin() + count, *place) != places.begin() + count) {
      continue;
    }
    if (!slots_.empty() && slotFor(element, *place).used) continue;
    unknown[count] = attribute;
    places[count++] = *place;
  }
  if (count == 0) return AXError::success;
  std::vector<AXAttributeRead> fresh;
  AXError result =
      ax_.copyMultipleAttributeValues(element, std::span(unknown.data(), count), fresh);
  // A reply of the wrong length cannot be matched to the names by index, so it counts as a failure
  // of the whole message.
  if (fresh.size() != count) result = AXError::failure;
  // A message that failed as a whole fails every attribute it asked for.
  for (std::size_t index = 0; index < count; ++index) {
    fill(element, places[index],
         result == AXError::success ? std::move(fresh[index]) : AXAttributeRead{});
  }
  return result;
}

AXError ReadMemo::copyMultipleAttributeValues(const AXUIElement& element,
                                              std::span<const std::string_view> attributes,
                                              std::vector<AXAttributeRead>& reads) {
  reads.clear();
  const bool allKept = std::all_of(attributes.begin(), attributes.end(),
                                   [](std::string_view attribute) { return placeOf(attribute); });
  // An attribute this memo does not keep: the message goes out as asked.
  if (!allKept) return ax_.copyMultipleAttributeValues(element, attributes, reads);
  // The message just sent failed as a whole: say so, as the platform would.
  if (prefetch(element, attributes) != AXError::success) return AXError::failure;
  reads.reserve(attributes.size());
  for (std::string_view attribute : attributes) {
    // prefetch has filled a slot for each name by now, so the table is not empty and the lookup
    // finds an answer.
    reads.push_back(slotFor(element, *placeOf(attribute)).read);
  }
  return AXError::success;
}

AXError ReadMemo::performAction(const AXUIElement& element, std::string_view action) {
  // Happens whether or not the action then succeeds.
  forget();
  return ax_.performAction(element, action);
}

bool ReadMemo::isProcessTrusted() { return ax_.isProcessTrusted(); }

bool ReadMemo::isProcessTrustedWithPrompt() { return ax_.isProcessTrustedWithPrompt(); }

Accessibility& rememberingReads(Accessibility& underlying, Accessibility& through,
                                std::optional<ReadMemo>& local) {
  if (dynamic_cast<ReadMemo*>(&underlying)) return through;
  // Replaces any memo already in local; the returned reference is valid only as long as that one
  // stays there.
  return local.emplace(through);
}

}  // namespace drovane
