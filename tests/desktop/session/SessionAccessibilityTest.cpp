/*
 * Feeds encoded accessibility frames straight to the session's Finder side, without a socket, and
 * decodes the replies it returns. The fixture gives Finder one window with a button and notes in
 * `pressed` each id its press handler receives, so a test can tell a press that never arrived from
 * one that arrived and was still reported as failed. Hung and slow faults show in the returned
 * answer's kind and delay, so no test has to wait.
 */
#include <gtest/gtest.h>

#include "desktop/session/SessionAccessibility.h"
#include "platform/runtime/ManualClock.h"

namespace drovane::desktop {
namespace {

WireFrame pressFrame(std::uint64_t element) {
  return WireFrame{FrameType::axPress, 7, axwire::encode(axwire::PressRequest{element, "AXPress"})};
}

class SessionAccessibilityTest : public ::testing::Test {
 protected:
  SessionAccessibilityTest() {
    FinderState state;
    state.windows = {
        ElementDescription("AXWindow", "w").child(ElementDescription("AXButton", "stop"))};
    ax.setState(state);
    ax.onPress = [this](const std::string& id) {
      pressed.push_back(id);
      return true;
    };
  }
  // The serial must be the 7 that the request frames carry, because a client matches replies to
  // its requests by it.
  axwire::Reply reply(const SessionAccessibility::Answer& answer) {
    EXPECT_EQ(answer.kind, SessionAccessibility::Answer::Kind::reply);
    EXPECT_EQ(answer.reply.serial, 7u);
    return axwire::decodeReply(answer.reply.payload).value_or(axwire::Reply{});
  }
  ManualClock clock;
  SessionAccessibility ax{clock};
  std::vector<std::string> pressed;
};

TEST_F(SessionAccessibilityTest, APressReachesFinderAndTheFaultMakesItReportFailureAnyway) {
  const std::uint64_t stop = ax.element("stop").identity();
  EXPECT_EQ(reply(ax.answer(pressFrame(stop), true)).result, AXError::success);
  // The fault changes only the reported result: the handler still runs, which is why "stop" is
  // recorded twice below.
  ax.setPressFails(true);
  EXPECT_EQ(reply(ax.answer(pressFrame(stop), true)).result, AXError::failure);
  EXPECT_EQ(pressed, (std::vector<std::string>{"stop", "stop"}));
}

TEST_F(SessionAccessibilityTest, APressFinderCannotTakeNowFails) {
  // Replaces the fixture's handler, so the failure here comes from the handler's own false and not
  // from a fault or missing trust.
  ax.onPress = [](const std::string&) { return false; };
  const std::uint64_t stop = ax.element("stop").identity();
  EXPECT_EQ(reply(ax.answer(pressFrame(stop), true)).result, AXError::failure);
}

TEST_F(SessionAccessibilityTest, UntrustedHungAndSlowAnswers) {
  const std::uint64_t stop = ax.element("stop").identity();
  // Untrusted: a failure, and Finder never hears of it.
  EXPECT_EQ(reply(ax.answer(pressFrame(stop), false)).result, AXError::failure);
  EXPECT_TRUE(pressed.empty());

  ax.setHung(true);
  EXPECT_EQ(ax.answer(pressFrame(stop), true).kind, SessionAccessibility::Answer::Kind::none);
  EXPECT_TRUE(pressed.empty());
  ax.setHung(false);

  ax.setSlowSeconds(0.4);
  const auto late = ax.answer(
      WireFrame{FrameType::axRead, 7, axwire::encode(axwire::ReadRequest{stop, "AXRole"})}, true);
  EXPECT_DOUBLE_EQ(late.delay, 0.4);
  EXPECT_EQ(reply(late).value, AXValue(std::string("AXButton")));

  // A payload that does not decode as a read request gets a kind of its own, not a failure reply.
  EXPECT_EQ(ax.answer(WireFrame{FrameType::axRead, 7, "short"}, true).kind,
            SessionAccessibility::Answer::Kind::malformed);
}

}  // namespace
}  // namespace drovane::desktop
