#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/Graphics.h"

namespace drovane {

// Our own small vector glyph for each system symbol name the application
// uses, drawn in a 16 x 16 box (origin bottom-left), in black, for the
// display back end to tint. None is copied from anywhere; they are simple
// shapes that read as the symbol's meaning. White parts are knock-outs:
// a display draws them in the background colour under the tint.
//
// Names: tray.and.arrow.down, tray.and.arrow.down.fill,
// exclamationmark.triangle, arrow.down.circle.fill, checkmark.circle.fill,
// info.circle.fill, xmark.circle.fill, lock.shield.
std::optional<std::vector<DrawOp>> symbolGlyph(std::string_view name);

// Every name symbolGlyph knows, in a fixed order.
std::vector<std::string> symbolNames();

}  // namespace drovane
