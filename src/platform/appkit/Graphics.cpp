#include "platform/appkit/Graphics.h"

namespace drovane {

void GraphicsContext::fill(Shape shape) {
  ops_.push_back(DrawOp{PaintMode::fill, std::move(shape), color_, lineWidth_, lineCap_});
}

void GraphicsContext::stroke(Shape shape) {
  ops_.push_back(DrawOp{PaintMode::stroke, std::move(shape), color_, lineWidth_, lineCap_});
}

std::string_view lineCapName(LineCap cap) {
  switch (cap) {
    case LineCap::butt:
      return "butt";
    case LineCap::round:
      return "round";
    case LineCap::square:
      return "square";
  }
  return "butt";
}

}  // namespace drovane
