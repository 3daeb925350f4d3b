#pragma once

#include <functional>

#include "platform/runtime/Runtime.h"

namespace drovane {

// What the changes of an animation group see (the platform's animation
// context): the group's duration, for nested timing decisions.
struct AnimationContext {
  double duration = 0;
};

// Runs an animation group (the platform's run-animation-group): `changes`
// runs at once and the values it sets (a window's alpha, its frame) are the
// windows' values from then on, as the platform's model values are; a
// display back end may animate towards them over `duration`. `completion`
// (may be empty) runs on the main queue once `duration` seconds of the
// runtime's clock have passed, always, whatever happens to the windows
// meanwhile. Main thread only.
void runAnimationGroup(Runtime& runtime, double duration,
                       const std::function<void(AnimationContext&)>& changes,
                       std::function<void()> completion);

// The duration of the animation group whose changes are running now, 0
// outside one: what a value set now asks a display to animate over.
double currentAnimationDuration();

}  // namespace drovane
