/*
 * Feeds scenario inputs written as JSON into an in-memory toolkit and checks what they cause. The
 * fixture builds a status item, a settings window and a notification delegate whose callbacks
 * append to one shared list, so the tests see both which callbacks ran and in what order. Inputs
 * go through send, which returns nothing on success and otherwise a failure with a kind and a
 * message. Well-formed input that finds no target is kept apart from malformed input, which must
 * change nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/appkit/InputJSON.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/views/Stored.h"

namespace drovane {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using Kind = InputJSONFailure::Kind;

// Members are declared in dependency order: the runtime before the centre and toolkit built on it,
// the toolkit before the item and window, the defaults before the two stored values.
class InputJSONTest : public ::testing::Test {
 protected:
  InputJSONTest() {
    item->button()->setAction([this] { events.push_back("statusItem"); });
    window->setTitle("Drovane Settings");
    // The toggle and picker write through to the defaults because their bindings come from Stored
    // members.
    window->setContent(
        ViewHost::create(
            runtime,
            [this] {
              return form({section(
                  "Menu bar",
                  {toggle("Hide icon when idle", hide.binding()),
                   picker("Dismiss after", {{"5 seconds", "5"}, {"10 seconds", "10"}},
                          seconds.binding()),
                   button("Done", [this] { events.push_back("done"); }).defaultAction(true)})});
            }),
        ContentSizing::fixed);
    // Made key before any input, since a test sends a return key press that has to land on this
    // window's default button.
    window->makeKeyAndOrderFront();
    center.setDelegate(
        {nullptr, [this](const NotificationResponse& response, std::function<void()>) {
           events.push_back(response.actionIdentifier);
         }});
  }

  // Text that is not JSON would throw in json::parse before reaching the dispatcher, so the
  // malformed cases below are valid JSON of the wrong shape.
  std::optional<InputJSONFailure> send(const char* text) {
    return dispatchInputJSON(input, json::parse(text), &center);
  }

  VirtualRuntime runtime;
  InMemoryUserDefaults defaults;
  InMemoryNotificationCenter center{runtime, AuthorizationStatus::authorized};
  Toolkit toolkit{runtime};
  InputDispatch input{toolkit};
  Stored<bool> hide{defaults, "hideWhenIdle", false};
  Stored<std::string> seconds{defaults, "finishSeconds", "5"};
  std::shared_ptr<StatusItem> item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  std::shared_ptr<Window> window = toolkit.makeWindow(WindowKind::window, Rect(0, 0, 460, 620),
                                                      kWindowStyleTitled | kWindowStyleClosable);
  std::vector<std::string> events;
};

TEST_F(InputJSONTest, EveryScenarioInputReachesTheToolkit) {
  // Delivered first so that index 0 exists when the dismissal is sent.
  center.add({"N", {"Transfer complete", "", true}}, {});
  EXPECT_EQ(send(R"({"click": "statusItem"})"), std::nullopt);
  EXPECT_EQ(send(R"({"toggle": {"Hide icon when idle": true}})"), std::nullopt);
  // The number 10 selects the option whose value is the string "10", which is also what the
  // defaults then hold.
  EXPECT_EQ(send(R"({"choose": {"Dismiss after": 10}})"), std::nullopt);
  EXPECT_EQ(send(R"({"key": "return"})"), std::nullopt);
  EXPECT_EQ(send(R"({"tap": "Done"})"), std::nullopt);
  EXPECT_EQ(send(R"("activate")"), std::nullopt);
  EXPECT_TRUE(toolkit.application().isActive());
  EXPECT_EQ(send(R"("deactivate")"), std::nullopt);
  EXPECT_FALSE(toolkit.application().isActive());
  EXPECT_EQ(send(R"({"notification": 0, "action": "dismiss"})"), std::nullopt);
  EXPECT_EQ(send(R"({"statusItemButton": {"window": false}})"), std::nullopt);
  EXPECT_EQ(toolkit.statusBar().buttonWindow(), ButtonWindow::missing);
  EXPECT_EQ(send(R"({"close": "Drovane Settings"})"), std::nullopt);

  EXPECT_EQ(defaults.boolValue("hideWhenIdle"), true);
  EXPECT_EQ(defaults.stringValue("finishSeconds"), "10");
  EXPECT_FALSE(window->isVisible());
  // "done" appears twice: once for the return key and once for the tap.
  EXPECT_THAT(events, ElementsAre("statusItem", "done", "done",
                                  "com.apple.UNNotificationDismissActionIdentifier"));
}

TEST_F(InputJSONTest, InputThatFindsNothingSaysWhat) {
  auto failure = send(R"({"tap": "Quit"})");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, Kind::notDelivered);
  EXPECT_EQ(failure->message, R"(noSuchElement: tap "Quit")");
  EXPECT_EQ(send(R"({"choose": {"Dismiss after": 7}})")->message,
            R"(noSuchOption: choose "Dismiss after" "7")");
  // No notification was added in this test, so a valid index still finds nothing.
  EXPECT_EQ(send(R"({"notification": 3})")->message, "noSuchNotification: 3");
  EXPECT_EQ(send(R"({"close": "Welcome to Drovane"})")->kind, Kind::notDelivered);
}

TEST_F(InputJSONTest, MalformedInputIsRefusedWithoutEffect) {
  // Near misses matter here: 0 is not accepted for false, and a negative index is malformed, while
  // an index past the end is merely not delivered.
  for (const char* text :
       {R"(42)", R"(null)", R"([])", R"("jump")", R"({})", R"({"tap": 3})",
        R"({"tap": "Done", "close": "x"})", R"({"click": "window"})", R"({"toggle": []})",
        R"({"toggle": {"Hide icon when idle": "yes"}})", R"({"choose": {"Dismiss after": null}})",
        R"({"key": "space"})", R"({"statusItemButton": {"window": 0}})",
        R"({"statusItemButton": {"door": true}})", R"({"notification": -1})",
        R"({"notification": 0, "action": "open"})", R"({"notification": 0, "extra": 1})"}) {
    auto failure = send(text);
    ASSERT_TRUE(failure) << text;
    EXPECT_EQ(failure->kind, Kind::malformed) << text;
    EXPECT_FALSE(failure->message.empty()) << text;
  }
  // An input holding both a tap and a close must not run the tap before it is refused.
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(defaults.storedValues().empty());
  EXPECT_EQ(toolkit.statusBar().buttonWindow(), ButtonWindow::present);
  EXPECT_EQ(dispatchInputJSON(input, json::parse(R"({"notification": 0})"))->kind, Kind::malformed)
      << "no centre given";
}

}  // namespace
}  // namespace drovane
