#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/appkit/Graphics.h"
#include "platform/appkit/InputDispatch.h"
#include "platform/appkit/StatusBarButton.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/EnumTexts.h"
#include "platform/views/ViewVocabulary.h"

namespace drovane {

// The names the toolkit's own enumerations have in screen snapshots and
// inputs, each written once (the views' are in ViewVocabulary.h).

inline constexpr EnumTexts<ImagePosition, 9> kImagePositionNames{{{
    {ImagePosition::noImage, "none"},
    {ImagePosition::imageOnly, "only"},
    {ImagePosition::imageLeft, "left"},
    {ImagePosition::imageRight, "right"},
    {ImagePosition::imageBelow, "below"},
    {ImagePosition::imageAbove, "above"},
    {ImagePosition::imageOverlaps, "overlaps"},
    {ImagePosition::imageLeading, "leading"},
    {ImagePosition::imageTrailing, "trailing"},
}}};

inline constexpr EnumTexts<WindowKind, 3> kWindowKindNames{{{
    {WindowKind::window, "window"},
    {WindowKind::panel, "panel"},
    {WindowKind::popover, "popover"},
}}};

inline constexpr EnumTexts<LineCap, 3> kLineCapNames{{{
    {LineCap::butt, "butt"},
    {LineCap::round, "round"},
    {LineCap::square, "square"},
}}};

// A drawing operation is {MODE: SHAPE, ...}.
inline constexpr EnumTexts<PaintMode, 2> kPaintModeNames{{{
    {PaintMode::fill, "fill"},
    {PaintMode::stroke, "stroke"},
}}};

// The keys a drawing operation's shape is written under, in Shape's order.
inline constexpr std::array<std::string_view, 4> kShapeNames{"circle", "arc", "roundedRect",
                                                             "polyline"};

// Keys in inputs ({"key": NAME}) and in snapshots (a default-action
// button's "keyShortcut").
inline constexpr EnumTexts<Key, 2> kKeyNames{{{
    {Key::returnKey, "return"},
    {Key::escape, "escape"},
}}};

inline constexpr EnumTexts<InputError, 7> kInputErrorNames{{{
    {InputError::noStatusItem, "noStatusItem"},
    {InputError::noSuchElement, "noSuchElement"},
    {InputError::disabled, "disabled"},
    {InputError::noSuchOption, "noSuchOption"},
    {InputError::noSuchWindow, "noSuchWindow"},
    {InputError::noKeyWindow, "noKeyWindow"},
    {InputError::noDefaultAction, "noDefaultAction"},
}}};

// Every name above, for a display written in another language to check its
// own tables against: {"viewType": ["vstack", ...], "imagePosition": [...],
// ...}, one list per table, in table order.
nlohmann::json toolkitVocabularyJSON();

}  // namespace drovane
