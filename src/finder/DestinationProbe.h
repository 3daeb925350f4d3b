#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finder/BrowserReads.h"
#include "finder/vocabulary/CopyLabel.h"
#include "model/CopyDestination.h"
#include "platform/accessibility/AXUIElement.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/foundation/FileURL.h"

namespace drovane {

// Where a copy writes, worked out from its label and Finder's browser
// windows: the window that shows the destination folder (found by its title),
// the icons it lists, the single item selected in other browser windows and
// the folder the destination window reports as its document. Only reads;
// never opens, selects or scrolls anything. Every unreadable element,
// attribute or URL just leaves an item or a window out. At most 8 browser
// windows and 16 icons are read. All functions run on the scan queue.
//
// Every destination built here has `firstSeen` = `now` (seconds of uptime,
// read once per scan by the caller) and `maxRemaining` = 0.

// `reads` covers the scan's candidate windows in Finder's order; only the
// label's `folder` and `name` are used. Absent when no single browser window
// shows the folder or the windows do not pin the destination down. Probes of
// several labels in one scan share `reads`, and with it every read that does
// not depend on the label; the result is the same as with fresh reads.
std::optional<CopyDestination> probeDestination(BrowserReads& reads, const CopyLabel& label,
                                                double now);

// One probe over `windows` (the scan's candidate windows), sharing nothing.
std::optional<CopyDestination> probeDestination(Accessibility& ax, const CopyLabel& label,
                                                const std::vector<AXUIElement>& windows,
                                                double now);

// The windows whose "AXIdentifier" is "FinderWindow", order kept.
std::vector<AXUIElement> finderWindows(Accessibility& ax, const std::vector<AXUIElement>& windows);

// The most messages one search for an icon view may send. Finder nests it
// three levels down (window, split group, scroll area), about 10 messages.
inline constexpr std::size_t kIconViewSearchBudget = 256;

// The "IconView" list inside a window, looking only through windows, split
// groups and scroll areas, no deeper than depth 6. An element reached a
// second time is not searched again, and the search gives up (none) after
// `kIconViewSearchBudget` messages.
std::optional<AXUIElement> findIconView(Accessibility& ax, const AXUIElement& window);

// The folder a destination window shows, from its "AXDocument" text: only a
// file URL whose last path component is `folderName`.
std::optional<FileURL> documentFolder(const std::optional<std::string>& documentText,
                                      std::string_view folderName);

// The decision once the windows are read. `listed` holds the destination
// window's icons that match the label, and is absent (not merely empty) when
// that window has no icon view; `selected` holds the matching single
// selections of other browser windows.
std::optional<CopyDestination> destinationFrom(const CopyLabel& label,
                                               const std::optional<std::string>& documentText,
                                               const std::optional<std::vector<FileURL>>& listed,
                                               const std::vector<FileURL>& selected, double now);

}  // namespace drovane
