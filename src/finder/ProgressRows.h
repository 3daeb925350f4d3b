#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "finder/IndicatorIDs.h"
#include "model/Transfer.h"
#include "platform/accessibility/AXUIElement.h"
#include "platform/accessibility/Accessibility.h"

namespace drovane {

// Roles at which a walk stops and records `sawTable`: lists, tables,
// outlines, browsers, their rows, cells and columns are never entered.
using TabularRoles = std::set<std::string, std::less<>>;

// "AXOutline", "AXTable", "AXList", "AXBrowser", "AXRow", "AXOutlineRow",
// "AXCell", "AXColumn": the scanner's constant `tabularRoles`.
TabularRoles finderTabularRoles();

// The scanner's scratch flags, read and updated by a walk. The walk only
// ever sets them; clearing them between walks is the caller's business.
struct ScanFlags {
  bool sawSheet = false;      // the walk met an "AXSheet"
  bool sawTable = false;      // the walk met an element with a tabular role
  bool alertShowing = false;  // a Finder dialog or sheet was seen in this scan
  bool cutShort = false;      // the walk stopped at its message budget
};

// The most reads one walk of a window may make (a read the scan already
// remembers counts too). Lists and tables are not entered, so a browser
// window costs about 15 reads and Finder's progress window about 14 per row;
// this leaves room for a progress window of several hundred rows. Only a
// damaged tree (or one far larger than Finder draws) reaches it.
inline constexpr std::size_t kWindowWalkBudget = 4096;

// The most reads reading one row may make: Finder's rows cost about 10.
inline constexpr std::size_t kRowReadBudget = 256;

// Every progress indicator in a window, in depth-first order. Depths 0 to 15
// are examined. A sheet sets `sawSheet` and `alertShowing` and is not
// entered; an element with a role in `tabularRoles` sets `sawTable` and is
// not entered; an indicator directly inside a split group of a window
// identified "FinderWindow" is ignored (browser windows show such bars for
// their own purposes). Each element below the window costs one message for
// its role, identifier, value, bounds and parent (what rows and the icon
// view search read next), and one more for its children when the walk
// enters it; pass the scan's `ReadMemo` so those reads find them.
//
// A damaged tree cannot make the walk run away: an element reached a second
// time (a repeated child, an element among its own descendants) is not
// examined again, and a walk that has sent `kWindowWalkBudget` messages stops
// there, keeps the indicators found so far and sets `cutShort`: the window
// was not seen whole. Scan queue only.
std::vector<AXUIElement> collectIndicators(Accessibility& ax, const AXUIElement& window,
                                           const TabularRoles& tabularRoles, ScanFlags& flags);

// What the row around one indicator says.
struct IndicatorRow {
  std::string primaryLabel;                   // "Copying…" unless a label precedes the bar
  std::optional<std::string> secondaryLabel;  // the text after the bar
  std::optional<double> fraction;             // in [0, 1]; absent when indeterminate
  std::optional<AXUIElement> cancelButton;    // the first button after the bar

  friend bool operator==(const IndicatorRow&, const IndicatorRow&) = default;
};

// The label shown for a row whose bar has no text before it.
inline constexpr std::string_view kDefaultPrimaryLabel = "Copying\u2026";

// Reads the indicator's value, maximum, minimum and parent (one message),
// then its siblings (role and text in one message each): labels and the button are found
// nearest first, and another indicator bounds the search, so several rows under one parent are read
// independently. Unreadable parts give the defaults. A sibling listed more than once is read
// once, and the row stops reading after `kRowReadBudget` messages (what is unread counts as
// unreadable). Scan queue only.
IndicatorRow readIndicatorRow(Accessibility& ax, const AXUIElement& indicator);

// One transfer per distinct indicator (repeats dropped, first kept, order
// preserved), each with the stable id `assignIDs` gives it. An empty list
// leaves `ids` untouched. Destinations are left absent for the scanner to
// fill. Scan queue only.
std::vector<Transfer> rowsFor(Accessibility& ax, std::vector<AXUIElement> indicators,
                              IndicatorIDs<AXUIElement>& ids,
                              const IndicatorIDGenerator& makeID = freshIndicatorID);

}  // namespace drovane
