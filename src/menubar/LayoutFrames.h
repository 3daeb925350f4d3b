#pragma once

#include "platform/views/View.h"

// The few frames the menu bar's views use, spelled once.
namespace drovane::layout {

// Exactly `width` points wide; the height follows the content.
inline Frame fixedWidth(double width) {
  Frame frame;
  frame.width = width;
  return frame;
}

// As wide as offered, the content aligned within.
inline Frame fullWidth(Alignment alignment = Alignment::center) {
  Frame frame;
  frame.maxWidth = kInfinity;
  frame.alignment = alignment;
  return frame;
}

// All the room offered in both directions, the content aligned within.
inline Frame fill(Alignment alignment) {
  Frame frame = fullWidth(alignment);
  frame.maxHeight = kInfinity;
  return frame;
}

}  // namespace drovane::layout
