#include "preferences/MenuBarDisplayMode.h"

namespace drovane {

std::string_view storedString(MenuBarDisplayMode mode) {
  switch (mode) {
    case MenuBarDisplayMode::percentage:
      return "percentage";
    case MenuBarDisplayMode::bar:
      return "bar";
    case MenuBarDisplayMode::ring:
      return "ring";
  }
  return "percentage";
}

std::optional<MenuBarDisplayMode> parseMenuBarDisplayMode(std::string_view stored) {
  for (const auto mode :
       {MenuBarDisplayMode::percentage, MenuBarDisplayMode::bar, MenuBarDisplayMode::ring}) {
    if (storedString(mode) == stored) return mode;
  }
  return std::nullopt;
}

}  // namespace drovane
