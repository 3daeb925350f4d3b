/*
 * Compares each undo title with the one stored by the call before, and turns a change between
 * closely spaced scans into a single report of the copied item's name.
 */
#include "finder/QuickCopyTracker.h"

namespace drovane {

namespace {

// The item a single-item copy title names; the first expression that matches
// decides, even when it names nothing.
std::optional<std::string> copiedItemName(const std::string& title, const FinderStrings& strings) {
  for (const Regex& expression : strings.undoCopies) {
    if (const auto match = expression.search(title)) return match->group("name");
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> QuickCopyTracker::observe(const std::optional<std::string>& title,
                                                     double now, const FinderStrings& strings,
                                                     std::optional<double> unwatched) {
  const bool consecutive =
      title && previous && lastIdle && unwatched.value_or(now - *lastIdle) <= kMaxGapSeconds;
  if (consecutive) {
    // Only a change seen within the chain starts a pending copy, so a title already present at the
    // first observation or after a gap is never reported, nor is one reported twice while it
    // stays.
    if (*title != *previous) {
      pending.reset();
      if (auto name = copiedItemName(*title, strings)) pending = Pending{now, std::move(*name)};
    }
    // A title first seen at 10.0 and again at 11.0 and 12.0 is reported at 12.0.
    if (pending && now - pending->start >= kSettleSeconds) {
      std::string reported = std::move(pending->name);
      pending.reset();
      previous = title;
      lastIdle = now;
      return reported;
    }
  } else {
    pending.reset();
  }
  previous = title;
  lastIdle = now;
  return std::nullopt;
}

}  // namespace drovane
