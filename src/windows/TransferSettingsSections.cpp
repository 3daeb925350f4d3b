/*
 * Turns stored preferences into the settings window's rows. make ties each value to its key and
 * default, sections builds controls bound to those values, and dependOn names the same values to
 * the host. A value added to one of the three therefore needs its place in the others.
 */
#include "windows/TransferSettingsSections.h"

#include "preferences/PreferenceDefaults.h"
#include "preferences/PreferenceKeys.h"

namespace drovane {

std::vector<PickerOption> displayModeOptions() {
  return {{"Percentage", "percentage"}, {"Progress bar", "bar"}, {"Progress ring", "ring"}};
}

TransferSettingsSections TransferSettingsSections::make(
    Runtime& runtime, UserDefaults& defaults, std::shared_ptr<FinishNotifications> notifications,
    OpenURL openURL) {
  return TransferSettingsSections{
      Stored<std::string>(defaults, std::string(preference_key::kDisplayMode),
                          std::string(storedString(kDefaultDisplayMode))),
      Stored<bool>(defaults, std::string(preference_key::kHideWhenIdle), kDefaultHideWhenIdle),
      Stored<bool>(defaults, std::string(preference_key::kShowNotices), kDefaultShowNotices),
      FinishNoticeControls::make(runtime, defaults, std::move(notifications), std::move(openURL))};
}

std::vector<View> TransferSettingsSections::sections() const {
  std::vector<View> menuBar = {
      picker("Show progress as", displayModeOptions(), displayModeRaw.binding()),
      toggle("Hide icon when idle", hideWhenIdle.binding())};
  // The value is read once per call, so the note appears only in rows built after the switch was
  // turned on.
  if (hideWhenIdle.get()) {
    menuBar.push_back(text(kHiddenIconNote)
                          .font(Font::textStyle(TextStyle::caption))
                          .foreground(Color::secondary));
  }
  return {section("Menu bar", std::move(menuBar)),
          section("When copies start", {toggle("Show menu bar notice", showNotices.binding())}),
          section("When copies finish", finishNotices.rows())};
}

void TransferSettingsSections::dependOn(ViewHost& host) const {
  // hideWhenIdle matters beyond its own toggle: it decides whether "Menu bar" has two rows or
  // three.
  host.dependOn(displayModeRaw);
  host.dependOn(hideWhenIdle);
  host.dependOn(showNotices);
  finishNotices.dependOn(host);
}

}  // namespace drovane
