/*
 * Draws the flow one step at a time and moves between the steps. `step_` drives it: goTo writes
 * it, the host that attach subscribed renders body again, and body puts the step's content above
 * the navigation row and adds the tracks from animations. The permission and customize steps are
 * built together with their controls; the others come from stepContent as a view paired with its
 * tracks. The display mode and the notices switch are bound to stored preferences, while the
 * open-at-login choice stays in this view until done applies it.
 */
#include "windows/OnboardingFlowView.h"

#include "platform/views/ViewLayout.h"
#include "preferences/PreferenceDefaults.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/PreferenceReaders.h"
#include "windows/Illustrations.h"
#include "windows/TransferSettingsSections.h"
#include "windows/WindowFrames.h"

namespace drovane {

namespace {

View title(std::string content) {
  return text(std::move(content))
      .font(Font::system(26, FontWeight::bold))
      .textAlignment(Alignment::center);
}

View paragraph(std::string content) {
  return text(std::move(content))
      .font(Font::textStyle(TextStyle::body))
      .foreground(Color::secondary)
      .textAlignment(Alignment::center)
      .frame(window_frame::maxWidth(440));
}

Decoration textBlock(std::string heading, std::string explanation) {
  // Text has no tracks of its own; it is wrapped in a Decoration so that introSlide can take it
  // like an illustration.
  return Decoration{
      vstack({title(std::move(heading)), paragraph(std::move(explanation))}, Alignment::center, 12),
      {}};
}

// An illustration and a text block, sliding in one after the other.
Decoration slides(Decoration illustration, Decoration words) {
  Decoration first =
      introSlide(std::move(illustration), "slide.illustration", kIllustrationSlideDelay);
  // The two wrappers need different ids, since tracks find their element by id.
  Decoration second = introSlide(std::move(words), "slide.text", kTextSlideDelay);
  Decoration both{vstack({std::move(first.view), std::move(second.view)}, Alignment::center, 28),
                  std::move(first.tracks)};
  // The views are merged into one stack, so the tracks have to be merged as well, or the text
  // would lose its slide.
  both.tracks.insert(both.tracks.end(), second.tracks.begin(), second.tracks.end());
  return both;
}

MenuBarDisplayMode modeOf(const std::string& stored) {
  // A stored text that does not parse falls back to percentage, so the mockup has a mode to draw
  // whatever the defaults contain.
  return parseMenuBarDisplayMode(stored).value_or(MenuBarDisplayMode::percentage);
}

}  // namespace

// On a first run the switch starts on without asking whether the login item is enabled; when the
// flow is opened again it shows the actual state. Nothing is registered here: a user who closes
// the window before "Done" leaves the login item as it was.
OnboardingFlowView::OnboardingFlowView(WindowServices& services, FlowOpening opening,
                                       std::function<void()> onFinish)
    : services_(services),
      onFinish_(std::move(onFinish)),
      notifications_(services.notifications),
      displayModeRaw_(services.defaults, std::string(preference_key::kDisplayMode),
                      std::string(storedString(kDefaultDisplayMode))),
      showNotices_(services.defaults, std::string(preference_key::kShowNotices),
                   kDefaultShowNotices),
      openAtLogin_(opening == FlowOpening::firstRun || services.loginItems.loginItemEnabled()),
      loginItemNeedsApproval_(services.loginItems.loginItemNeedsApproval()),
      finishNotices_(FinishNoticeControls::make(services.toolkit.runtime(), services.defaults,
                                                services.notifications, services.openURL)) {}

// Subscribes the host to the values body reads, so that a write to one of them leads to a new
// render. A value newly read by body needs a line here too.
void OnboardingFlowView::attach(const std::shared_ptr<ViewHost>& host) {
  host->dependOn(observationOf(step_));
  host->dependOn(observationOf(openAtLogin_));
  host->dependOn(observationOf(loginItemNeedsApproval_));
  // The store may be null; the permission step then keeps showing its buttons.
  if (const std::shared_ptr<TransferStore>& store = services_.store) {
    host->dependOn(observationOf(store));
  }
  host->dependOn(displayModeRaw_);
  host->dependOn(showNotices_);
  finishNotices_.dependOn(*host);
}

void OnboardingFlowView::goTo(OnboardingStep step) {
  step_.set(step);
  // The finish-notice controls show on the customize step only.
  if (step == OnboardingStep::customize) {
    // An existing watch is kept, so going to customize while already there does not start a second
    // one. Leaving by Back or Continue destroys it, which ends its refreshing.
    if (!permissionWatch_) {
      permissionWatch_ = std::make_unique<NoticePermissionWatch>(
          services_.toolkit.runtime(), services_.toolkit.application(), notifications_);
    }
  } else {
    permissionWatch_.reset();
  }
}

void OnboardingFlowView::back() {
  // On welcome there is no previous step, so the call does nothing even when it does not come from
  // the disabled button.
  if (const auto previous = previousStep(step_.get())) goTo(*previous);
}

void OnboardingFlowView::primary() {
  if (const auto next = nextStep(step_.get())) {
    goTo(*next);
  } else {
    // Only finish has no next step, so this runs for "Done" alone.
    done();
  }
}

// The order matters: the switch is applied first, since the approval status read next may depend
// on it, and `onFinish_` runs last because it may close the window that shows this view. The view
// itself must stay alive until this returns.
void OnboardingFlowView::done() {
  services_.loginItems.setOpenAtLogin(openAtLoginFrom(openAtLogin_.get()));
  loginItemNeedsApproval_.set(services_.loginItems.loginItemNeedsApproval());
  if (onFinish_) onFinish_();
}

// Shows either the granted badge or the two buttons, from the store's `permissionGranted`.
// Pressing a button does not change the row by itself; it turns into the badge once the store
// reports the permission.
View OnboardingFlowView::permissionStatus() {
  if (services_.store && services_.store->permissionGranted()) {
    return hstack({image("checkmark.circle.fill"), text("Access granted")}, Alignment::center, 6)
        .font(Font::system(14, FontWeight::semibold, FontDesign::rounded))
        .foreground(Color::white)
        .padding(Insets{6, 14, 6, 14})
        .background(Background{std::nullopt, Color::systemGreen, BackgroundShape::capsule, 0})
        .id("permission.granted");
  }
  Accessibility& accessibility = services_.accessibility;
  // The action gets its own copy of the opener, which may be empty and is therefore tested before
  // the call.
  OpenURL open = services_.openURL;
  return hstack({button("Grant Access",
                        [&accessibility] { accessibility.isProcessTrustedWithPrompt(); })
                     .buttonStyle(ButtonStyle::borderedProminent),
                 button("Open Accessibility Settings",
                        [open] {
                          if (open) open(kAccessibilityPaneURL);
                        })},
                Alignment::center, 10)
      .id("permission.buttons");
}

View OnboardingFlowView::loginItemHint() {
  return openAtLoginHint(services_.loginItems, openAtLogin_.get(), loginItemNeedsApproval_.get())
      .id("startup.hint");
}

View OnboardingFlowView::customize() {
  // Only the mockup's view is used here; animations builds the same mockup again to collect its
  // tracks.
  const Decoration mockup = menuBarMockup(modeOf(displayModeRaw_.get()));
  return vstack(
      {title("How would you like to track copies?"),
       paragraph("You can change these choices later in Settings."),
       form({section("Menu bar style",
                     {mockup.view,
                      picker("Show progress as", displayModeOptions(), displayModeRaw_.binding())
                          .id("ModePicker"),
                      toggle("Show a notice when copies start", showNotices_.binding())}),
             section("When copies finish", finishNotices_.rows()),
             section("Startup",
                     {toggle("Open Drovane at login",
                             Binding<bool>{[this] { return openAtLogin_.get(); },
                                           [this](const bool& on) { openAtLogin_.set(on); }}),
                      loginItemHint()})})},
      Alignment::center, 12);
}

// Gives the view and tracks of the steps that have no controls. For permission and customize it is
// empty, so body and animations both have to treat those steps separately where they need more.
Decoration OnboardingFlowView::stepContent() const {
  switch (step_.get()) {
    case OnboardingStep::welcome:
      return slides(heroTransportView(),
                    textBlock("Copy progress, always in sight.",
                              "Finder hides its progress window behind everything else. Drovane "
                              "pins every transfer to your menu bar."));
    case OnboardingStep::what:
      return slides(
          menuBarMockup(modeOf(displayModeRaw_.get())),
          textBlock("Every transfer, right where you're already looking.",
                    "The menu bar shows live progress at a glance. Click it for the full "
                    "list — each transfer with its own bar and Finder's own description."));
    case OnboardingStep::permission:
    case OnboardingStep::customize:
      return Decoration{};  // built with their controls by body()
    case OnboardingStep::finish: {
      Decoration badge = successBadge();
      badge.view = vstack({std::move(badge.view), title("That's the lot. Go move something big.")},
                          Alignment::center, 20);
      return badge;
    }
  }
  // Reached only by a value outside the enumerators; it yields an empty decoration.
  return Decoration{};
}

View OnboardingFlowView::navigation() {
  const OnboardingStep step = step_.get();
  const bool first = step == OnboardingStep::welcome;
  // On the first step "Back" is made transparent rather than left out, so the row keeps its
  // layout, and it is disabled because opacity alone would not stop a press.
  return hstack({button("Back", [this] { back(); }).opacity(first ? 0 : 1).enabled(!first),
                 spacer(),
                 button(step == OnboardingStep::finish ? "Done" : "Continue", [this] { primary(); })
                     .buttonStyle(ButtonStyle::borderedProminent)
                     .defaultAction(true)})
      .padding(Insets{0, 32, 28, 32})
      .id("navigation");
}

View OnboardingFlowView::body() {
  View content;
  switch (step_.get()) {
    case OnboardingStep::permission:
      content = vstack(
          {image("lock.shield").font(Font::system(52)),
           title("One permission, and it's a polite one."),
           paragraph("macOS Accessibility lets Drovane read Finder's progress — that's all it "
                     "does with it. No accounts, no uploads, no telemetry. Nothing about "
                     "your files leaves your Mac."),
           permissionStatus()},
          Alignment::center, 16);
      break;
    case OnboardingStep::customize:
      content = customize();
      break;
    // Welcome, what and finish take only the view here; their tracks are added at the end through
    // animations.
    default:
      content = stepContent().view;
      break;
  }
  // The navigation row keeps its place at the bottom; the step's content
  // takes the rest, centred while it fits and scrolling when it does not
  // (the customize step with every finish control showing is taller).
  View nav = navigation();
  // The row is measured first and the step gets the remainder: a row 70 points high would leave
  // 660 - 70 = 590 for the scroll area, and the two together fill the flow exactly.
  const double stepHeight = kFlowSize.height - fittingSize(nav, kFlowSize.width).height;
  Frame atLeastTheStep;
  atLeastTheStep.maxWidth = kInfinity;
  // A minimum, not a fixed height: short content is stretched to the area, so it can be centred,
  // while taller content keeps its own height and scrolls.
  atLeastTheStep.minHeight = stepHeight;
  View flow =
      vstack(
          {scroll(
               {vstack({std::move(content)}).padding(Insets{40, 32, 12, 32}).frame(atLeastTheStep)})
               .frame(window_frame::fixed(kFlowSize.width, stepHeight))
               .id("step." + std::string(onboardingStepName(step_.get()))),
           std::move(nav)},
          Alignment::center, 0)
          .frame(window_frame::fixed(kFlowSize.width, kFlowSize.height))
          .background(Background{Material::regular, std::nullopt, BackgroundShape::rectangle, 0})
          .backdrop(background().view)
          .id("flow");
  // The tracks ride on their elements, so a display that animates can play
  // them.
  return withAnimations(std::move(flow), animations());
}

Decoration OnboardingFlowView::background() const { return animatedBackground(step_.get()); }

// Collects the tracks for the current step: its fade, the background's, then those of its
// illustration. On the permission step the last part is empty.
std::vector<AnimationTrack> OnboardingFlowView::animations() const {
  // Must be spelled like the id that body gives the scroll view, or the fade would have no element
  // to play on.
  const std::string stepId = "step." + std::string(onboardingStepName(step_.get()));
  std::vector<AnimationTrack> tracks = {{stepId, "opacity", 0, 1, kStepSpring}};
  const auto add = [&tracks](const Decoration& decoration) {
    tracks.insert(tracks.end(), decoration.tracks.begin(), decoration.tracks.end());
  };
  add(background());
  if (step_.get() == OnboardingStep::customize) {
    // stepContent is empty for this step, so the mockup's tracks are fetched directly, with the
    // same mode that customize draws.
    add(menuBarMockup(modeOf(displayModeRaw_.get())));
  } else {
    add(stepContent());
  }
  return tracks;
}

}  // namespace drovane
