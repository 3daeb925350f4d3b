#pragma once

#include <algorithm>

namespace drovane {

// Points in the desktop's coordinate space: origin at the bottom-left of the
// main screen, y growing upwards. Plain values.
struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle by its bottom-left origin and its size.
struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
  Rect(Point origin, Size size) : origin(origin), size(size) {}

  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return size.width; }
  double height() const { return size.height; }

  // No area: a zero or negative width or height.
  bool isEmpty() const { return !(size.width > 0 && size.height > 0); }

  // True when the two share some area; empty rectangles intersect nothing.
  bool intersects(const Rect& other) const {
    if (isEmpty() || other.isEmpty()) return false;
    return minX() < other.maxX() && other.minX() < maxX() && minY() < other.maxY() &&
           other.minY() < maxY();
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace drovane
