#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "platform/views/Geometry.h"

namespace drovane {

// A colour by its components, each 0...1 (device RGB), with alpha.
struct Rgba {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline constexpr Rgba kBlack{0, 0, 0, 1};

// Shapes a drawing is made of. Angles are degrees, counterclockwise from the
// positive x axis (as the platform's Bézier path arcs); an arc runs from
// `startAngle` to `endAngle` in the given direction.
struct CircleShape {
  Point center;
  double radius = 0;
  friend bool operator==(const CircleShape&, const CircleShape&) = default;
};
enum class ArcDirection { counterclockwise, clockwise };
struct ArcShape {
  Point center;
  double radius = 0;
  double startAngle = 0;
  double endAngle = 0;
  ArcDirection direction = ArcDirection::counterclockwise;
  friend bool operator==(const ArcShape&, const ArcShape&) = default;
};
struct RoundedRectShape {
  Rect rect;
  double radiusX = 0;
  double radiusY = 0;
  friend bool operator==(const RoundedRectShape&, const RoundedRectShape&) = default;
};
// A polygon or polyline through `points` (for the symbol glyphs).
enum class PathClosure { open, closed };
struct PolylineShape {
  std::vector<Point> points;
  PathClosure closure = PathClosure::open;
  friend bool operator==(const PolylineShape&, const PolylineShape&) = default;
};
using Shape = std::variant<CircleShape, ArcShape, RoundedRectShape, PolylineShape>;

enum class LineCap { butt, round, square };
enum class PaintMode { fill, stroke };

// One recorded drawing operation: a shape filled or stroked in a colour.
struct DrawOp {
  PaintMode mode = PaintMode::fill;
  Shape shape;
  Rgba color;
  double lineWidth = 1;  // strokes only
  LineCap lineCap = LineCap::butt;
  friend bool operator==(const DrawOp&, const DrawOp&) = default;
};

// The current graphics context of a drawing handler, recording what is drawn
// (the toolkit renders nothing itself; a display back end replays the list).
// The state (colour, line width, line cap) applies to later operations only,
// as the platform's set-colour and Bézier path settings do.
class GraphicsContext {
 public:
  void setColor(Rgba color) { color_ = color; }
  void setLineWidth(double width) { lineWidth_ = width; }
  void setLineCap(LineCap cap) { lineCap_ = cap; }

  void fill(Shape shape);
  void stroke(Shape shape);

  const std::vector<DrawOp>& operations() const { return ops_; }

 private:
  Rgba color_ = kBlack;
  double lineWidth_ = 1;
  LineCap lineCap_ = LineCap::butt;
  std::vector<DrawOp> ops_;
};

}  // namespace drovane
