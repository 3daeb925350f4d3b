/*
 * Holds the names and timeouts used in talking to Accessibility. The names are views of string
 * literals, so they stay valid for the whole run and can be kept without copying. The compiler
 * cannot check their spelling: a wrong letter would show only at run time, as a failed read or a
 * comparison that does not match.
 */
#pragma once

#include <string_view>

// Every name the system passes to or compares with Accessibility.
namespace drovane::ax {

// Attribute names, the keys given to a read. What comes back may be text, a number, an element or
// a list, so each needs the read function of the right type.
inline constexpr std::string_view kWindows = "AXWindows";
inline constexpr std::string_view kRole = "AXRole";
inline constexpr std::string_view kSubrole = "AXSubrole";
inline constexpr std::string_view kTitle = "AXTitle";
inline constexpr std::string_view kIdentifier = "AXIdentifier";
inline constexpr std::string_view kDocument = "AXDocument";
inline constexpr std::string_view kChildren = "AXChildren";
inline constexpr std::string_view kParent = "AXParent";
inline constexpr std::string_view kSelectedChildren = "AXSelectedChildren";
inline constexpr std::string_view kURL = "AXURL";
inline constexpr std::string_view kMenuBar = "AXMenuBar";
inline constexpr std::string_view kEnabled = "AXEnabled";
inline constexpr std::string_view kValue = "AXValue";
inline constexpr std::string_view kMaxValue = "AXMaxValue";
inline constexpr std::string_view kMinValue = "AXMinValue";

// Roles are values, not keys: they are what a read of `kRole` gives back.
inline constexpr std::string_view kSheetRole = "AXSheet";
inline constexpr std::string_view kProgressIndicatorRole = "AXProgressIndicator";
inline constexpr std::string_view kStaticTextRole = "AXStaticText";
inline constexpr std::string_view kButtonRole = "AXButton";
inline constexpr std::string_view kSplitGroupRole = "AXSplitGroup";
inline constexpr std::string_view kWindowRole = "AXWindow";
inline constexpr std::string_view kScrollAreaRole = "AXScrollArea";
inline constexpr std::string_view kListRole = "AXList";
inline constexpr std::string_view kOutlineRole = "AXOutline";
inline constexpr std::string_view kTableRole = "AXTable";
inline constexpr std::string_view kBrowserRole = "AXBrowser";
inline constexpr std::string_view kRowRole = "AXRow";
inline constexpr std::string_view kOutlineRowRole = "AXOutlineRow";
inline constexpr std::string_view kCellRole = "AXCell";
inline constexpr std::string_view kColumnRole = "AXColumn";

// A value of `kSubrole`, which refines the role; it does not appear as a role itself.
inline constexpr std::string_view kDialogSubrole = "AXDialog";

// Values of `kIdentifier`, not roles or titles.
inline constexpr std::string_view kFinderWindowIdentifier = "FinderWindow";
inline constexpr std::string_view kIconViewIdentifier = "IconView";

// The name of an action to perform on an element, not an attribute to read.
inline constexpr std::string_view kPressAction = "AXPress";

// A key in the options passed to the system's permission check; a true value lets the system
// prompt the user.
inline constexpr std::string_view kTrustedCheckOptionPrompt = "AXTrustedCheckOptionPrompt";

// Both timeouts are in seconds. A message left unanswered for that long fails instead of holding
// up the caller further.
inline constexpr float kScanMessagingTimeout = 1.5f;
inline constexpr float kPressMessagingTimeout = 2.0f;

}  // namespace drovane::ax
