#include "platform/appkit/AnimationGroup.h"

namespace drovane {

void runAnimationGroup(Runtime& runtime, double duration,
                       const std::function<void(AnimationContext&)>& changes,
                       std::function<void()> completion) {
  AnimationContext context{duration};
  if (changes) changes(context);
  if (!completion) return;
  runtime.postToMainAfter(duration, std::move(completion));
}

}  // namespace drovane
