#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "preferences/MenuBarDisplayMode.h"
#include "tracking/TransferStore.h"

namespace drovane {

// The system symbols the status item shows.
inline constexpr std::string_view kIdleSymbol = "tray.and.arrow.down";
inline constexpr std::string_view kWarningSymbol = "exclamationmark.triangle";
inline constexpr std::string_view kBusySymbol = "tray.and.arrow.down.fill";
inline constexpr std::string_view kPermissionToolTip = "Drovane needs Accessibility access";
inline constexpr std::string_view kWaitingSymbol = "hourglass";
inline constexpr std::string_view kFinderSilentToolTip = "Finder isn’t responding";
// Between the transfer count and the percentage: space, middle dot, space.
inline constexpr std::string_view kCountSeparator = " \u00b7 ";

// The drawn images, in points.
inline constexpr double kBarImageWidth = 28;
inline constexpr double kBarImageHeight = 16;
inline constexpr double kRingImageSide = 16;

// Where the button puts its image beside the title.
enum class StatusImagePosition { imageOnly, imageLeading, imageTrailing };

// What the status item's button shows: one system symbol, or a bar or ring
// drawn from the overall progress.
struct StatusButtonLook {
  enum class Image { warning, waiting, idle, busy, bar, ring };
  Image image = Image::idle;
  // What a drawn bar or ring shows; unused for symbols.
  OverallProgress progress;
  // Put on the button exactly as built, leading space included.
  std::string title;
  StatusImagePosition position = StatusImagePosition::imageOnly;
  std::optional<std::string> toolTip;

  friend bool operator==(const StatusButtonLook&, const StatusButtonLook&) = default;
};

// The button's look for this state of the store and the stored display mode.
// The first rule that matches applies: no permission (warning triangle and
// its tooltip, whatever the mode), Finder not responding (the hourglass and
// its tooltip: a stale percentage is never shown as live), no transfers (the
// plain tray), then the mode. `transferCount` counts every listed transfer,
// with or without a fraction. A non-finite fraction (a damaged reading) shows
// as indeterminate.
StatusButtonLook statusButtonLook(bool permissionGranted, std::size_t transferCount,
                                  OverallProgress progress, MenuBarDisplayMode mode,
                                  bool finderResponding = true);

// The percentage text of a fraction: times 100, rounded to the nearest whole
// number with halves away from zero, never clamped ("130%" for 1.3).
std::string percentageText(double fraction);

// The symbol name of a symbol look; empty for drawn images.
std::string_view symbolName(StatusButtonLook::Image image);

}  // namespace drovane
