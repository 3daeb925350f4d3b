#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "menubar/MenuPresentation.h"
#include "menubar/OnboardingView.h"
#include "platform/views/View.h"
#include "tracking/TrackedTransfers.h"
#include "tracking/TransferStore.h"

namespace drovane {

inline constexpr std::string_view kAppName = "Drovane";
inline constexpr std::string_view kFirstUseHint =
    "No copies yet. Copy or duplicate a big file in Finder and it shows up here.";
inline constexpr std::string_view kNoTransfers = "No active transfers";
inline constexpr std::string_view kSettingsLabel = "Settings\u2026";
inline constexpr std::string_view kQuitLabel = "Quit";
inline constexpr std::string_view kFinderSilentTitle = "Finder isn’t responding";
// Followed by the time of day of Finder's last answer.
inline constexpr std::string_view kLastAnswerPrefix = "Showing its last answer, from ";
inline constexpr std::string_view kNoAnswerYet = "Drovane has had no answer from Finder yet.";
// The popover content's fixed width, in points.
inline constexpr double kMenuWidth = 320;

// The transfer popover's content: Drovane's name, then the permission panel,
// the list of running transfers (scrolling once it would be taller than the
// screen allows) or an empty line (under a note while Finder isn't
// responding), then "Settings…" and "Quit". It holds no state of its own:
// everything comes from the store (and the count of tracked transfers), and
// its host re-renders it whenever they announce a change.
struct MenuContentView {
  TransferStore& store;
  // Passed by the status item controller; nothing here depends on it.
  const MenuPresentation& presentation;
  double menuWidth = kMenuWidth;
  // Runs on "Settings…": the controller closes the popover and opens the
  // settings window.
  std::function<void()> onOpenSettings;
  // Whether Drovane has ever tracked a transfer: picks the empty line.
  const TrackedTransfers& tracked;
  // "Quit": ends the application at once, without asking.
  std::function<void()> quit;
  // The permission panel's two buttons.
  std::function<void()> promptForAccess;
  std::function<void(const std::string& url)> openURL;
  // The most height the whole content may take (the room on screen below
  // the status item); empty, or none: no limit. Rows beyond it scroll, the
  // header and the footer stay in sight.
  std::function<std::optional<double>()> maxHeight;

  View body() const;

 private:
  View transferList() const;
  // The list's share of maxHeight: what the header, footer, dividers and
  // margins leave.
  std::optional<double> listMaxHeight(const View& header, const View& footer) const;
  View emptyLine() const;
  // Above the rows while Finder gives no answer: they may be out of date.
  View finderSilentNote() const;
  // `content` under that note while Finder gives no answer, else as it is.
  View withSilentNote(View content) const;
  View footer() const;
};

}  // namespace drovane
