#pragma once

#include "desktop/finder/FinderView.h"
#include "platform/accessibility/FinderState.h"

namespace drovane::desktop {

// Finder's Accessibility tree for a view, in the shape Drovane's scanner
// reads on the platform:
// - the progress window: an "AXWindow" titled like Finder's progress window,
//   without a document, holding one "AXGroup" per row with a static text, a
//   progress indicator (0 to 100), a stop button and the size line, in that
//   order; a conflict dialog is an "AXSheet" inside it. Closed, the window
//   is no longer listed but still answers, as on the platform.
// - browser windows: identifier "FinderWindow", the folder's name as title,
//   its file URL as document; a split group with a sidebar outline and a
//   scroll area holding the icon view ("AXList", identifier "IconView")
//   whose first child lists the items; each item's first child carries the
//   file's URL; the selection is the view's "AXSelectedChildren".
// - the menu bar: Apple, Finder, File, Edit (undo, redo), View, Go, Window
//   (with the show-progress item), Help.
FinderState finderTree(const FinderView& view);

}  // namespace drovane::desktop
