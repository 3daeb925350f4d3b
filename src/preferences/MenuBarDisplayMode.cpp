/*
 * Pairs each display mode with its stored string in one table that serves both writing and
 * parsing. An unknown string parses to nothing, which leaves the choice of a default to the
 * caller.
 */
#include "preferences/MenuBarDisplayMode.h"

#include "platform/foundation/EnumTexts.h"

namespace drovane {

namespace {

constexpr EnumTexts<MenuBarDisplayMode, 3> kMenuBarDisplayModeTexts{{{
    {MenuBarDisplayMode::percentage, "percentage"},
    {MenuBarDisplayMode::bar, "bar"},
    {MenuBarDisplayMode::ring, "ring"},
}}};

}  // namespace

std::string_view storedString(MenuBarDisplayMode mode) {
  return kMenuBarDisplayModeTexts.text(mode);
}

std::optional<MenuBarDisplayMode> parseMenuBarDisplayMode(std::string_view stored) {
  return kMenuBarDisplayModeTexts.parse(stored);
}

}  // namespace drovane
