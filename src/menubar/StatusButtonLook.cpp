/*
 * Turns the store's state into a plain description of the status button, without touching the
 * button itself. statusButtonLook first tests the states that override progress, then lets the
 * display mode choose between a symbol with a percentage and a drawn image with a count.
 * symbolName then gives the system symbol for a look that isn't drawn.
 */
#include "menubar/StatusButtonLook.h"

#include <cmath>
#include <cstdio>

namespace drovane {

namespace {

// The count form shared by bar and ring: empty for one transfer, else the
// count and one space (the drawn image follows the title).
std::string drawnTitle(std::size_t count) {
  if (count < 2) return {};
  return std::to_string(count) + " ";
}

StatusButtonLook drawnLook(StatusButtonLook::Image image, std::size_t count,
                           OverallProgress progress) {
  StatusButtonLook look;
  look.image = image;
  look.progress = progress;
  look.title = drawnTitle(count);
  look.position =
      look.title.empty() ? StatusImagePosition::imageOnly : StatusImagePosition::imageTrailing;
  return look;
}

StatusButtonLook percentageLook(std::size_t count, OverallProgress progress) {
  StatusButtonLook look;
  look.image = StatusButtonLook::Image::busy;
  look.progress = progress;
  // Without a known fraction there is no percentage: three transfers give " 3", and one gives the
  // symbol alone.
  if (progress.indeterminate) {
    if (count >= 2) look.title = " " + std::to_string(count);
    look.position =
        look.title.empty() ? StatusImagePosition::imageOnly : StatusImagePosition::imageLeading;
    return look;
  }
  // The leading space parts the text from the image before it. Three transfers at 0.42 give " 3 ·
  // 42%", one gives " 42%".
  look.title = " ";
  if (count >= 2) look.title += std::to_string(count) + std::string(kCountSeparator);
  look.title += percentageText(progress.fraction) + "%";
  look.position = StatusImagePosition::imageLeading;
  return look;
}

}  // namespace

std::string percentageText(double fraction) {
  // Rounded before printing because printf may take halves to even: 0.125 becomes 12.5 and then
  // 13, not 12.
  const double rounded = std::round(fraction * 100);  // halves away from zero
  // Also catches a finite fraction whose product with 100 overflows to infinity.
  if (!std::isfinite(rounded)) return "0";
  // Plain decimal digits without a fraction; "-0" never shows.
  if (rounded == 0) return "0";
  // The largest finite double has 309 digits before the point, so a sign and the terminator still
  // fit.
  char text[400];
  std::snprintf(text, sizeof text, "%.0f", rounded);
  return text;
}

StatusButtonLook statusButtonLook(bool permissionGranted, std::size_t transferCount,
                                  OverallProgress progress, MenuBarDisplayMode mode,
                                  bool finderResponding) {
  if (!permissionGranted) {
    StatusButtonLook warning;
    warning.image = StatusButtonLook::Image::warning;
    warning.toolTip = std::string(kPermissionToolTip);
    return warning;
  }
  if (!finderResponding) {
    StatusButtonLook waiting;
    waiting.image = StatusButtonLook::Image::waiting;
    waiting.toolTip = std::string(kFinderSilentToolTip);
    return waiting;
  }
  if (transferCount == 0) return StatusButtonLook{};  // the plain tray
  // Must come before the switch, so that neither the text nor the drawings receive NaN or
  // infinity.
  if (!std::isfinite(progress.fraction)) progress = OverallProgress{0, true};
  switch (mode) {
    case MenuBarDisplayMode::percentage:
      return percentageLook(transferCount, progress);
    case MenuBarDisplayMode::bar:
      return drawnLook(StatusButtonLook::Image::bar, transferCount, progress);
    case MenuBarDisplayMode::ring:
      return drawnLook(StatusButtonLook::Image::ring, transferCount, progress);
  }
  return percentageLook(transferCount, progress);
}

std::string_view symbolName(StatusButtonLook::Image image) {
  switch (image) {
    case StatusButtonLook::Image::warning:
      return kWarningSymbol;
    case StatusButtonLook::Image::waiting:
      return kWaitingSymbol;
    case StatusButtonLook::Image::idle:
      return kIdleSymbol;
    case StatusButtonLook::Image::busy:
      return kBusySymbol;
    case StatusButtonLook::Image::bar:
    case StatusButtonLook::Image::ring:
      return {};
  }
  return {};
}

}  // namespace drovane
