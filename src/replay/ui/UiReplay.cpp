/*
 * Drives the menu bar through a scripted session in virtual time. For each step, run advances the
 * replay, applies the step's changes, calls beforeInputs and delivers the UI input, settling
 * before a snapshot is taken. The menu bar comes from launchApplication when that hook is set and
 * is otherwise built here; either way its store callbacks are chained behind the replay's.
 * Notifications, snapshots and termination are reported to the replay's event stream, and once
 * terminated_ is set the loop starts no further step.
 */
#include "replay/ui/UiReplay.h"

#include <cmath>
#include <cstdio>
#include <type_traits>
#include <utility>

#include "menubar/SystemNotificationClient.h"
#include "platform/appkit/InputJSON.h"
#include "platform/appkit/ScreenSnapshot.h"

namespace drovane {

namespace {

// The application delegate's will-present answer: banner, list and sound.
constexpr unsigned kForegroundPresentation =
    kPresentationBanner | kPresentationList | kPresentationSound;

// The %g format keeps six significant digits: 12.5 stays 12.5 and 12345.678 becomes 12345.7.
std::string timeText(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", t);
  return text;
}

nlohmann::ordered_json line(double t, std::string_view event) {
  nlohmann::ordered_json json;
  json["t"] = std::round(t * 1e6) / 1e6;
  json["event"] = event;
  return json;
}

// The notice must have its panel, since the id is read without a check; snapshot tests that first.
// The remaining time counts down to the dismissal, so due at 12.5 and now at 10 gives 2.5, and it
// is null when no dismissal is due.
nlohmann::ordered_json noticeJSON(std::string_view role, const CompletionNoticeController& notices,
                                  double now) {
  nlohmann::ordered_json notice;
  notice["controller"] = role;
  notice["window"] = notices.panel()->id();
  notice["title"] = notices.shownView() ? notices.shownView()->title : "";
  if (notices.dismissDue()) {
    notice["remaining"] = std::round((*notices.dismissDue() - now) * 1e6) / 1e6;
  } else {
    notice["remaining"] = nullptr;
  }
  if (notices.pendingTimeout()) {
    notice["held"] = *notices.pendingTimeout();
  } else {
    notice["held"] = nullptr;
  }
  notice["covered"] = notices.coveredByMenu();
  nlohmann::ordered_json finishes = nlohmann::ordered_json::array();
  for (const TransferOutcome outcome : notices.finishes()) finishes.push_back(toString(outcome));
  notice["finishes"] = std::move(finishes);
  return notice;
}

}  // namespace

// replay_ must be constructed first, because the centre and the toolkit both take its observed
// runtime. The callbacks set here can outlive or precede the menu bar, hence their checks of
// menuBar_.
UiReplay::UiReplay(Replay::Settings settings, ReplayEventSink sink)
    : replay_(std::move(settings), std::move(sink)),
      centre_(replay_.observedRuntime()),
      toolkit_(replay_.observedRuntime()),
      input_(toolkit_) {
  toolkit_.setNotificationCenter(&centre_);
  centre_.setDelegate(
      {.willPresent = [](const DeliveredNotification&,
                         std::function<void(unsigned)> done) { done(kForegroundPresentation); },
       .didReceive =
           [this](const NotificationResponse& response, std::function<void()> done) {
             if (response.actionIdentifier == kDefaultActionIdentifier && menuBar_) {
               menuBar_->openPopover();
             }
             done();
           }});
  centre_.observeDelivered([this] { noteDelivered(); });
  toolkit_.application().setDelegate({.shouldHandleReopen = [this](bool) {
    if (menuBar_) menuBar_->openPopover();
    return true;
  }});
  toolkit_.application().onTerminate = [this] {
    terminated_ = true;
    replay_.emitEvent(line(replay_.now(), "terminate"));
  };
  // Finder brought forward (a row's cancel) makes Drovane inactive.
  replay_.applications().setOnResign([this] { toolkit_.application().deactivate(); });
}

UiReplay::~UiReplay() {
  // The hook calls into toolkit_, so it is cleared before the teardown could trigger it.
  replay_.applications().setOnResign(nullptr);
  // The menu bar refers to the store and the toolkit: drop it first.
  menuBar_.reset();
}

// Runs as the callback given to replay_.begin. Screens, the status item's screen and the
// notification answers are set before the menu bar is made, so that it starts up in the scripted
// world.
void UiReplay::buildMenuBar(const UiScenario& scenario) {
  if (scenario.screens) toolkit_.setScreens(*scenario.screens);
  toolkit_.statusBar().setItemScreen(scenario.statusItemScreen);
  applyAnswers(scenario.notifications);

  tracked_ = std::make_unique<TrackedTransfers>(std::nullopt);
  tracked_->add(scenario.trackedTransfers);

  // The replay reports starts and finishes as events; the menu bar takes
  // the store's callbacks, so keep the replay's in front of them.
  TransferStore& store = replay_.store();
  auto replayStarted = store.onTransferStarted;
  auto replayFinish = store.onFinish;
  if (launchApplication) {
    menuBar_ = launchApplication();
  } else {
    finishNotifications_ =
        FinishNotifications::create(replay_.defaults(), systemNotificationClient(centre_));
    buildOwnMenuBar();
  }
  // Read again here, when the store holds the menu bar's callbacks. The wrappers call the replay's
  // first, so the event for a start or finish precedes the menu bar's reaction to it. The tests
  // are needed because calling an empty std::function throws.
  auto menuStarted = store.onTransferStarted;
  auto menuFinish = store.onFinish;
  store.onTransferStarted = [replayStarted, menuStarted](const Transfer& transfer) {
    if (replayStarted) replayStarted(transfer);
    if (menuStarted) menuStarted(transfer);
  };
  store.onFinish = [replayFinish, menuFinish](const FinishReport& report) {
    if (replayFinish) replayFinish(report);
    if (menuFinish) menuFinish(report);
  };
}

void UiReplay::buildOwnMenuBar() {
  menuBar_ = MenuBarController::create(replay_.sharedStore(),
                                       {.toolkit = toolkit_,
                                        .defaults = replay_.defaults(),
                                        .workspace = replay_.workspace(),
                                        .accessibility = replay_.accessibility(),
                                        .finishNotifications = finishNotifications_,
                                        .tracked = *tracked_,
                                        .openURL =
                                            [this](const std::string& url) {
                                              auto event = line(replay_.now(), "openURL");
                                              event["url"] = url;
                                              replay_.emitEvent(std::move(event));
                                            },
                                        .showSettings = {}});
}

// Absent fields change nothing. The prompt's answer and delay can only be set together, so the
// last ones are remembered: a step with only a delay of 2 sends the earlier answer along with it.
void UiReplay::applyAnswers(const NotificationAnswers& answers) {
  if (answers.status) centre_.setStatus(*answers.status);
  if (answers.answer || answers.delay) {
    // Keep whichever of the two the step leaves out.
    promptAnswer_ = answers.answer.value_or(promptAnswer_);
    promptDelay_ = answers.delay.value_or(promptDelay_);
    centre_.setPromptAnswer(promptAnswer_, promptDelay_);
  }
  if (answers.postFails) centre_.setAddFails(*answers.postFails);
}

std::optional<std::string> UiReplay::run(const UiScenario& scenario) {
  const Scenario& steps = scenario.replay;
  if (auto error = replay_.begin(steps, [&] { buildMenuBar(scenario); })) return error;
  for (std::size_t i = 0; i < steps.steps.size() && !terminated_; ++i) {
    const ScenarioStep& step = steps.steps[i];
    // A step at time 0 is neither advanced to nor applied here; only its hook and its UI part run
    // in this loop.
    if (step.at > 0) {
      replay_.advanceTo(step.at);
      // Letting time pass can itself end the application, and then the rest of this step must not
      // run.
      if (terminated_) break;
      if (auto error = replay_.apply(step)) return error;
    }
    if (beforeInputs) beforeInputs(i);
    if (i < scenario.steps.size()) applyUi(scenario.steps[i]);
  }
  if (!terminated_) replay_.advanceTo(steps.until);
  replay_.finishRun();
  return std::nullopt;
}

// Answers go in before the input, because the input may raise the prompt they are meant for. The
// first settle lets the input take effect before the screen is captured, and an application that
// has terminated gets no snapshot.
void UiReplay::applyUi(const UiStep& step) {
  if (step.notifications) applyAnswers(*step.notifications);
  if (step.ui) dispatch(*step.ui);
  replay_.settle();
  if (step.snapshot && !terminated_) {
    nlohmann::ordered_json event = line(replay_.now(), "snapshot");
    nlohmann::ordered_json screen = snapshot();
    for (auto& [key, value] : screen.items()) event[key] = std::move(value);
    replay_.emitEvent(std::move(event));
    replay_.settle();
  }
}

void UiReplay::dispatch(const UiInput& input) {
  // An input that could not be delivered becomes a warning, and the run goes on.
  if (auto failure = deliverUiInput(input_, input, &centre_)) warn(failure->message);
}

// postedSeen_ counts the requests already reported: at 2 with four posted, this call reports the
// entries at 2 and 3. When nothing new was posted it emits nothing.
void UiReplay::noteDelivered() {
  const auto& posted = centre_.posted();
  for (; postedSeen_ < posted.size(); ++postedSeen_) {
    const NotificationRequest& request = posted[postedSeen_];
    auto event = line(replay_.now(), "notification");
    event["id"] = request.identifier;
    event["title"] = request.content.title;
    event["body"] = request.content.body;
    replay_.emitEvent(std::move(event));
  }
}

nlohmann::ordered_json UiReplay::snapshot() const {
  nlohmann::ordered_json out;
  out["screen"] = nlohmann::ordered_json(screenSnapshot(toolkit_));
  nlohmann::ordered_json notices = nlohmann::ordered_json::array();
  if (menuBar_) {
    const double now = toolkit_.runtime().clock().uptime();
    if (menuBar_->startNotice()->panel())
      notices.push_back(noticeJSON("start", *menuBar_->startNotice(), now));
    if (menuBar_->finishNotice()->panel()) {
      notices.push_back(noticeJSON("finish", *menuBar_->finishNotice(), now));
    }
  }
  out["notices"] = std::move(notices);
  return out;
}

void UiReplay::warn(const std::string& what) {
  warnings_.push_back("at " + timeText(replay_.now()) + " s: " + what);
}

// The replay's warnings come first and this class's after them, so the list as a whole need not be
// in time order.
std::vector<std::string> UiReplay::warnings() const {
  std::vector<std::string> all = replay_.warnings();
  all.insert(all.end(), warnings_.begin(), warnings_.end());
  return all;
}

}  // namespace drovane
