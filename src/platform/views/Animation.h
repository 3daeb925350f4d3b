#pragma once

#include <string>

namespace drovane {

// How an element moves from one value to another: a spring (response in
// seconds, damping fraction) or a timed ease, after a delay, once or for
// ever (back and forth when it autoreverses). A renderer plays it when the
// element appears; the toolkit itself only carries it (a snapshot shows the
// element at rest).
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

// One animated property of one element, named by the element's explicit id
// (a view's own tracks leave `element` as they came). Properties: "opacity", "offsetX", "offsetY"
// (points, y up), "scale", "rotation" (degrees), "fraction" (a progress element).
struct AnimationTrack {
  std::string element;
  std::string property;
  double from = 0;
  double to = 0;
  Animation animation;
  friend bool operator==(const AnimationTrack&, const AnimationTrack&) = default;
};

}  // namespace drovane
