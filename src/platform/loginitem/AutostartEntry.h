#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drovane {

// The argument the login item's entry passes, so that a launch at login can
// be told from one by the user.
inline constexpr std::string_view kLaunchedAsLoginItemArgument = "--launched-as=login-item";

// What Drovane reads back from an XDG autostart entry (the desktop entry
// format, group "Desktop Entry").
struct AutostartEntry {
  // Exec, split into words with the format's quoting undone; empty when the
  // entry has no Exec or it cannot be split.
  std::vector<std::string> command;
  // The desktop's two ways of switching an entry off without removing it.
  bool hidden = false;             // Hidden=true
  bool autostartDisabled = false;  // X-GNOME-Autostart-enabled=false
  bool switchedOff() const { return hidden || autostartDisabled; }
};

// Reads an entry. Absent when the text is not a desktop entry (no "[Desktop
// Entry]" group). Lines it does not know are skipped; keys of other groups
// and localised keys are ignored.
std::optional<AutostartEntry> parseAutostartEntry(std::string_view text);

// The entry that opens `executable` with kLaunchedAsLoginItemArgument at
// login. `keepSwitchedOff` carries the desktop's switch-off over from the
// entry being replaced: registering again never overrides the user's
// choice in the desktop's settings. Absent when `executable` cannot be
// written into an entry (not absolute, not UTF-8, or holding control
// characters).
std::optional<std::string> autostartEntryText(std::string_view executable,
                                              const AutostartEntry* keepSwitchedOff = nullptr);

// One word of Exec, quoted as the format requires when it holds a reserved
// character, with the format's string escapes applied ("\\" for a
// backslash, "%%" for a percent sign).
std::string execWord(std::string_view word);

}  // namespace drovane
