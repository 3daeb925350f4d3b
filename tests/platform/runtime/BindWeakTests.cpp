/*
 * Checks that bindWeak wraps a member function or a closure so that calling it reaches the object
 * only while that object lives, without owning it in between. The tests call the wrapper directly,
 * leave it queued on a virtual runtime past the object's end, count references, and let the owner
 * go in the middle of a call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/BindWeak.h"
#include "platform/runtime/VirtualRuntime.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;

struct Recorder {
  void note(std::string text) { notes.push_back(std::move(text)); }
  void poll() { notes.push_back("poll"); }
  std::vector<std::string> notes;
};

TEST(BindWeak, CallsMembersAndClosuresWhileTheObjectLives) {
  auto recorder = std::make_shared<Recorder>();
  auto poll = bindWeak(recorder, &Recorder::poll);
  auto note = bindWeak(std::weak_ptr<Recorder>(recorder), &Recorder::note);
  auto closure = bindWeak(recorder, [](Recorder& r, int count) { r.note(std::to_string(count)); });

  poll();
  note("finished");
  closure(3);
  EXPECT_THAT(recorder->notes, ElementsAre("poll", "finished", "3"));
}

TEST(BindWeak, QueuedWorkDoesNothingOnceTheObjectIsGone) {
  VirtualRuntime runtime;
  SerialQueue& queue = runtime.makeSerialQueue("scan", QueuePriority::userInitiated);
  auto recorder = std::make_shared<Recorder>();
  int ranAfterRelease = 0;
  // The counter lives outside the recorder, so an item run by mistake would show even after the
  // recorder is gone.
  queue.post(bindWeak(recorder, [&](Recorder&) { ++ranAfterRelease; }));
  runtime.postToMainAfter(1.0, bindWeak(recorder, &Recorder::poll));
  std::weak_ptr<Recorder> observer = recorder;

  // Both items are still waiting here, because the virtual runtime runs nothing until time is
  // advanced.
  recorder.reset();
  runtime.advanceBy(2.0);
  EXPECT_EQ(ranAfterRelease, 0);
  EXPECT_TRUE(observer.expired());
}

TEST(BindWeak, HoldsNoStrongReference) {
  auto recorder = std::make_shared<Recorder>();
  auto work = bindWeak(recorder, &Recorder::poll);
  EXPECT_EQ(recorder.use_count(), 1);
}

TEST(BindWeak, KeepsTheObjectAliveForTheDurationOfTheCall) {
  auto recorder = std::make_shared<Recorder>();
  std::weak_ptr<Recorder> observer = recorder;
  auto work = bindWeak(recorder, [&](Recorder& r) {
    // The closure captures the owner by reference, so this drops the last outside owner; r stays
    // valid only through the reference held for the call.
    recorder.reset();  // the owner lets go while the work runs
    EXPECT_FALSE(observer.expired());
    r.poll();
  });

  work();
  EXPECT_TRUE(observer.expired());
}

}  // namespace
}  // namespace drovane
