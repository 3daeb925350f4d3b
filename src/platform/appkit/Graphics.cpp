/*
 * Records each shape with the colour, line width and cap set at that moment.
 */
#include "platform/appkit/Graphics.h"

namespace drovane {

void GraphicsContext::fill(Shape shape) {
  ops_.push_back(DrawOp{PaintMode::fill, std::move(shape), color_, lineWidth_, lineCap_});
}

void GraphicsContext::stroke(Shape shape) {
  ops_.push_back(DrawOp{PaintMode::stroke, std::move(shape), color_, lineWidth_, lineCap_});
}

}  // namespace drovane
