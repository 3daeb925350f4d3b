#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace drovane {

// The system symbol names the application uses. A display draws a symbol
// by its name (the page has its own glyphs); `Image::symbol` accepts only
// these names, so a misspelt one fails where it is made instead of showing
// as a blank.
//
// Names: tray.and.arrow.down, tray.and.arrow.down.fill,
// exclamationmark.triangle, exclamationmark.triangle.fill, folder.fill,
// doc.fill, arrow.down.circle.fill, checkmark.circle.fill,
// info.circle.fill, xmark.circle.fill, lock.shield, hourglass.
bool isKnownSymbol(std::string_view name);

// Every known name, in a fixed order.
std::vector<std::string> symbolNames();

}  // namespace drovane
