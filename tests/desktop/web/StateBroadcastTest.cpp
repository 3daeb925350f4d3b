/*
 * Checks how StateBroadcast hands a changing JSON state to its listeners. listen() queues the
 * whole state, publish() adds a patch for each real change, and next() takes the frames off in
 * that order until the listener is ended. Revisions let a page see that its patches follow on from
 * the state it has.
 */
#include <gtest/gtest.h>

#include <thread>

#include "desktop/web/StateBroadcast.h"

namespace drovane {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

json dataOf(const std::string& frame) {
  // Skips the six characters of "data: " and reads up to the end of that line.
  std::size_t start = frame.find("data: ");
  return json::parse(frame.substr(start + 6, frame.find('\n', start) - start - 6));
}

TEST(StateBroadcast, AListenerGetsTheWholeStateThenEachChangeInOrder) {
  StateBroadcast broadcast(json{{"n", 0}});
  std::shared_ptr<StateListener> listener = broadcast.listen();
  broadcast.publish(json{{"n", 1}});
  broadcast.publish(json{{"n", 1}});  // unchanged: nothing sent
  broadcast.publish(json{{"n", 2}});

  StateListener::Next first = listener->next(0ms);
  ASSERT_EQ(first.wait, StateListener::Wait::frame);
  EXPECT_EQ(first.frame.rfind("event: state\n", 0), 0u);
  json whole = dataOf(first.frame);
  EXPECT_EQ(whole["state"], json({{"n", 0}}));
  EXPECT_EQ(whole["revision"], 1);
  EXPECT_TRUE(whole["sentAt"].is_number());

  for (int n : {1, 2}) {
    StateListener::Next patch = listener->next(0ms);
    ASSERT_EQ(patch.wait, StateListener::Wait::frame);
    EXPECT_EQ(patch.frame.rfind("event: patch\n", 0), 0u);
    // The whole state was revision 1, so n = 1 is revision 2. The unchanged publish used up no
    // number.
    EXPECT_EQ(dataOf(patch.frame)["revision"], n + 1);
    EXPECT_EQ(dataOf(patch.frame)["ops"], json::array({json::array({"r", 0, "n", 0, n})}));
  }
  EXPECT_EQ(listener->next(0ms).wait, StateListener::Wait::timeout);

  // A page connecting later starts from the latest state.
  json later = dataOf(broadcast.listen()->next(0ms).frame);
  EXPECT_EQ(later["state"], json({{"n", 2}}));
  EXPECT_EQ(later["revision"], 3);
}

TEST(StateBroadcast, AListenerThatFallsBehindIsEndedNotWaitedFor) {
  StateBroadcast broadcast(json{{"n", 0}}, 3);
  std::shared_ptr<StateListener> slow = broadcast.listen();
  // Five unread patches overrun the limit of 3. publish() drops the listener, so one slow page
  // cannot hold up the others.
  for (int n = 1; n <= 5; ++n) broadcast.publish(json{{"n", n}});
  EXPECT_EQ(slow->next(0ms).wait, StateListener::Wait::ended);
  EXPECT_EQ(broadcast.listenerCount(), 0u);
}

TEST(StateBroadcast, ClosingWakesAWaitingListener) {
  StateBroadcast broadcast(json::object());
  std::shared_ptr<StateListener> listener = broadcast.listen();
  ASSERT_EQ(listener->next(0ms).wait, StateListener::Wait::frame);
  std::thread closer([&] { broadcast.close(); });
  // close() may come before or during this wait, and both must end it long before ten seconds are
  // over.
  EXPECT_EQ(listener->next(10s).wait, StateListener::Wait::ended);
  closer.join();
  EXPECT_EQ(broadcast.listen()->next(0ms).wait, StateListener::Wait::ended);
}

TEST(EventFrame, KeepsNewlinesInsideStringsOnOneDataLine) {
  std::string frame = eventFrame("state", json{{"title", "two\nlines"}});
  EXPECT_EQ(frame, "event: state\ndata: {\"title\":\"two\\nlines\"}\n\n");
}

}  // namespace
}  // namespace drovane
