#pragma once

#include <optional>

#include "platform/views/View.h"

// The frames the windows' views use, spelled once.
namespace drovane::window_frame {

// A fixed size; an absent side follows the content.
inline Frame fixed(std::optional<double> width, std::optional<double> height = std::nullopt) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  return frame;
}

// At most `width` points wide.
inline Frame maxWidth(double width) {
  Frame frame;
  frame.maxWidth = width;
  return frame;
}

// All the room offered in both directions, the content centred.
inline Frame fill() {
  Frame frame;
  frame.maxWidth = kInfinity;
  frame.maxHeight = kInfinity;
  return frame;
}

}  // namespace drovane::window_frame
