/*
 * Builds the permission panel as a title, an explanation and two buttons that pass clicks on to
 * the host's closures.
 */
#include "menubar/OnboardingView.h"

namespace drovane {

View OnboardingView::body() const {
  // A copy for the button's closure, which then doesn't need this OnboardingView to outlive the
  // click.
  auto open = openURL;
  return vstack(
             {
                 text(std::string(kOnboardingTitle)).font(Font::system(13, FontWeight::semibold)),
                 text(std::string(kOnboardingExplanation))
                     .font(Font::textStyle(TextStyle::callout))
                     .foreground(Color::secondary),
                 hstack({button(std::string(kGrantAccessLabel),
                                [prompt = promptForAccess] {
                                  // Calling an empty std::function throws, so an unset action
                                  // leaves the button without effect.
                                  if (prompt) prompt();
                                })
                             .buttonStyle(ButtonStyle::borderedProminent),
                         button(std::string(kOpenSettingsLabel),
                                [open] {
                                  if (open) open(std::string(kAccessibilitySettingsURL));
                                })}),
             },
             Alignment::leading, 10)
      .frame(Frame::fillWidth(Alignment::leading));
}

}  // namespace drovane
