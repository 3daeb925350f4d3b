#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/views/View.h"

namespace drovane {

// Assigns `elementId` to every element of the tree: the path from the root,
// one segment per element below it, joined by "/": the element's explicit
// id, else "#" and its key, else its position among its siblings. The root's
// own id is "" (or its explicit id). Hosts call this at every render, so an
// element keeps its id while its place (or key) stays; a row keyed by a
// transfer id keeps it while rows move.
void assignElementIds(View& root);

// Calls `visit` for every element, depth first, parents before children, in
// child order. Stops early when `visit` returns false. `hidden` elements and
// their subtrees are skipped.
void forEachVisibleElement(const View& root, const std::function<bool(const View&)>& visit);

// The element with that id among the visible ones, or null.
const View* findElementById(const View& root, std::string_view elementId);

// The first text element in the subtree (the element itself included), or
// null: what a tappable panel is called by.
const View* firstText(const View& root);

}  // namespace drovane
