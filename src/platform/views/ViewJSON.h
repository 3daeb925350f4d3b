#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/views/View.h"

namespace drovane {

// The VIEW of the screen snapshot: {"type": T, ...attributes, "children":
// [VIEW]}. Only attributes that differ from their default are written, to
// keep snapshots small; actionable elements carry "id" = `idPrefix` +
// their element id, and a tap gesture on a non-control writes "tappable".
// Attribute names: id, text | label, symbol, font (a text style name or a
// point size), weight, design, color, lineLimit, truncation, textAlignment,
// spacing, alignment, padding (a number, or [top, leading, bottom,
// trailing]), frame ({width, height, minWidth, maxWidth ("infinity"),
// minHeight, maxHeight, alignment}), opacity, enabled (written when false),
// hidden (written when true), toolTip, style (button style; form: "grouped"),
// controlSize, background ({material, color, shape, cornerRadius}), border
// ({cornerRadius, lineWidth, color, opacity}), keyShortcut ("return"), on,
// options ([{label, value}]) + selected, fraction (null = indeterminate),
// header, key.
nlohmann::json viewJSON(const View& view, std::string_view idPrefix);

}  // namespace drovane
