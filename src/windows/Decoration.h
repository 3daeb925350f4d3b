#pragma once

#include <string>
#include <vector>

#include "platform/views/View.h"

namespace drovane {

// How a decorative element moves from one value to another: a spring
// (response in seconds, damping fraction) or a timed ease, after a delay,
// once or for ever (back and forth when it autoreverses).
struct Animation {
  enum class Curve { spring, easeInOut, linear };
  Curve curve = Curve::spring;
  double response = 0.5;          // spring: seconds to settle (roughly)
  double dampingFraction = 0.82;  // spring: 1 = no overshoot
  double duration = 0;            // easeInOut and linear
  double delay = 0;
  bool repeatsForever = false;
  bool autoreverses = false;

  static Animation spring(double response, double dampingFraction, double delay = 0) {
    return Animation{Curve::spring, response, dampingFraction, 0, delay};
  }
  static Animation ease(double duration, double delay = 0) {
    return Animation{Curve::easeInOut, 0, 1, duration, delay};
  }
  friend bool operator==(const Animation&, const Animation&) = default;
};

// One animated property of one element of a decoration's view, named by the
// element's explicit id. Properties: "opacity", "offsetX", "offsetY" (points,
// y up), "scale", "rotation" (degrees), "fraction" (a progress element).
struct AnimationTrack {
  std::string element;
  std::string property;
  double from = 0;
  double to = 0;
  Animation animation;
  friend bool operator==(const AnimationTrack&, const AnimationTrack&) = default;
};

// A decorative piece: its view tree at rest (what a snapshot shows) and the
// tracks a renderer plays to bring it there. The view never depends on the
// tracks, so a display that does not animate shows the final state.
struct Decoration {
  View view;
  std::vector<AnimationTrack> tracks;
};

// The spring every step change of the first-run flow uses.
inline const Animation kStepSpring = Animation::spring(0.5, 0.82);
// The delays of the illustration and of the text block sliding in.
inline constexpr double kIllustrationSlideDelay = 0.05;
inline constexpr double kTextSlideDelay = 0.16;

}  // namespace drovane
