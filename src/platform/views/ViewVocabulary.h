/*
 * Maps enumeration values to the text used for them in snapshots; viewJSON looks names up here
 * with text(). Each table gives its length as a template argument, so a new entry needs that
 * number raised as well. The texts are part of the snapshot format: renaming one changes what
 * readers of a snapshot must accept, even where the enumerator keeps its name.
 */
#pragma once

#include "platform/foundation/EnumTexts.h"
#include "platform/views/Animation.h"
#include "platform/views/Color.h"
#include "platform/views/Font.h"
#include "platform/views/View.h"

namespace drovane {

// The names a view's enumerations have in screen snapshots, each written
// once: the snapshot writer, the display back ends and the page's check of
// its own tables (drovane-web-vocabulary) all read these.

inline constexpr EnumTexts<ViewType, 13> kViewTypeNames{{{
    {ViewType::vstack, "vstack"},
    {ViewType::hstack, "hstack"},
    {ViewType::text, "text"},
    {ViewType::image, "image"},
    {ViewType::button, "button"},
    {ViewType::toggle, "toggle"},
    {ViewType::picker, "picker"},
    {ViewType::progress, "progress"},
    {ViewType::divider, "divider"},
    {ViewType::spacer, "spacer"},
    {ViewType::form, "form"},
    {ViewType::section, "section"},
    {ViewType::scroll, "scroll"},
}}};

// One table serves text, stack and frame alignment. In snapshots a centred stack or frame leaves
// the name out, while a centred text alignment that was set is written.
inline constexpr EnumTexts<Alignment, 5> kAlignmentNames{{{
    {Alignment::center, "center"},
    {Alignment::leading, "leading"},
    {Alignment::trailing, "trailing"},
    {Alignment::top, "top"},
    {Alignment::bottom, "bottom"},
}}};

inline constexpr EnumTexts<TruncationMode, 3> kTruncationNames{{{
    {TruncationMode::tail, "tail"},
    {TruncationMode::head, "head"},
    {TruncationMode::middle, "middle"},
}}};

// Snapshots leave out standard. For layout, borderless and link differ from the others in having
// no margin.
inline constexpr EnumTexts<ButtonStyle, 5> kButtonStyleNames{{{
    {ButtonStyle::standard, "standard"},
    {ButtonStyle::borderless, "borderless"},
    {ButtonStyle::bordered, "bordered"},
    {ButtonStyle::borderedProminent, "borderedProminent"},
    {ButtonStyle::link, "link"},
}}};

// The snapshot writer uses only small; a regular control has no controlSize key.
inline constexpr EnumTexts<ControlSize, 2> kControlSizeNames{{{
    {ControlSize::regular, "regular"},
    {ControlSize::small, "small"},
}}};

inline constexpr EnumTexts<Material, 3> kMaterialNames{{{
    {Material::regular, "regular"},
    {Material::thin, "thin"},
    {Material::ultraThin, "ultraThin"},
}}};

// Only roundedRectangle is accompanied by a cornerRadius in a snapshot.
inline constexpr EnumTexts<BackgroundShape, 3> kBackgroundShapeNames{{{
    {BackgroundShape::rectangle, "rectangle"},
    {BackgroundShape::roundedRectangle, "roundedRectangle"},
    {BackgroundShape::capsule, "capsule"},
}}};

inline constexpr EnumTexts<Animation::Curve, 3> kCurveNames{{{
    {Animation::Curve::spring, "spring"},
    {Animation::Curve::easeInOut, "easeInOut"},
    {Animation::Curve::linear, "linear"},
}}};

// Semantic colours: a display picks their values for its appearance.
inline constexpr EnumTexts<Color, 7> kColorNames{{{
    {Color::primary, "primary"},
    {Color::secondary, "secondary"},
    {Color::systemBlue, "systemBlue"},
    {Color::systemGreen, "systemGreen"},
    {Color::white, "white"},
    {Color::black, "black"},
    {Color::clear, "clear"},
}}};

// Written under the same key as a point size, so a reader tells the two apart by type: text here,
// a number there.
inline constexpr EnumTexts<TextStyle, 11> kTextStyleNames{{{
    {TextStyle::body, "body"},
    {TextStyle::largeTitle, "largeTitle"},
    {TextStyle::title, "title"},
    {TextStyle::title2, "title2"},
    {TextStyle::title3, "title3"},
    {TextStyle::headline, "headline"},
    {TextStyle::callout, "callout"},
    {TextStyle::subheadline, "subheadline"},
    {TextStyle::footnote, "footnote"},
    {TextStyle::caption, "caption"},
    {TextStyle::caption2, "caption2"},
}}};

// Regular is written when it was set; only an absent weight leaves the key out.
inline constexpr EnumTexts<FontWeight, 4> kFontWeightNames{{{
    {FontWeight::regular, "regular"},
    {FontWeight::medium, "medium"},
    {FontWeight::semibold, "semibold"},
    {FontWeight::bold, "bold"},
}}};

inline constexpr EnumTexts<FontDesign, 2> kFontDesignNames{{{
    {FontDesign::standard, "standard"},
    {FontDesign::rounded, "rounded"},
}}};

}  // namespace drovane
