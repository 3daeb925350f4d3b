#pragma once

#include <string>
#include <vector>

#include "platform/views/Animation.h"
#include "platform/views/View.h"

namespace drovane {

// A decorative piece: its view tree at rest (what a snapshot shows) and the
// tracks a renderer plays to bring it there. The view never depends on the
// tracks, so a display that does not animate shows the final state.
struct Decoration {
  View view;
  std::vector<AnimationTrack> tracks;
};

// `root` with each track attached to the element its `element` names (by
// explicit id); tracks naming no element of the tree are dropped. An element
// that gets tracks is also keyed by its id, so a renderer sees a new element,
// and plays its tracks again, whenever the id changes (a new step).
View withAnimations(View root, const std::vector<AnimationTrack>& tracks);

// The spring every step change of the first-run flow uses.
inline const Animation kStepSpring = Animation::spring(0.5, 0.82);
// The delays of the illustration and of the text block sliding in.
inline constexpr double kIllustrationSlideDelay = 0.05;
inline constexpr double kTextSlideDelay = 0.16;

}  // namespace drovane
