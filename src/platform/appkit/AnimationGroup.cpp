#include "platform/appkit/AnimationGroup.h"

namespace drovane {

namespace {
// Main thread only, as every animation group; nested groups restore the outer one's.
double runningDuration = 0;
}  // namespace

double currentAnimationDuration() { return runningDuration; }

void runAnimationGroup(Runtime& runtime, double duration,
                       const std::function<void(AnimationContext&)>& changes,
                       std::function<void()> completion) {
  AnimationContext context{duration};
  double outer = runningDuration;
  runningDuration = duration;
  if (changes) changes(context);
  runningDuration = outer;
  if (!completion) return;
  runtime.postToMainAfter(duration, std::move(completion));
}

}  // namespace drovane
