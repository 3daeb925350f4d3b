#include "platform/appkit/SymbolCatalog.h"

#include <functional>
#include <map>

namespace drovane {

namespace {

constexpr Rgba kWhite{1, 1, 1, 1};

DrawOp strokeOp(Shape shape, double width, Rgba color = kBlack) {
  return DrawOp{PaintMode::stroke, std::move(shape), color, width, LineCap::round};
}

DrawOp fillOp(Shape shape, Rgba color = kBlack) {
  return DrawOp{PaintMode::fill, std::move(shape), color, 1, LineCap::butt};
}

PolylineShape line(std::vector<Point> points, PathClosure closure = PathClosure::open) {
  return PolylineShape{std::move(points), closure};
}

// A downward arrow from (8, top) to (8, bottom).
void addArrow(std::vector<DrawOp>& ops, double top, double bottom, Rgba color) {
  ops.push_back(strokeOp(line({{8, top}, {8, bottom}}), 1.6, color));
  ops.push_back(strokeOp(line({{5, bottom + 3}, {8, bottom}, {11, bottom + 3}}), 1.6, color));
}

std::vector<DrawOp> tray(bool filled) {
  std::vector<DrawOp> ops;
  if (filled) {
    ops.push_back(
        fillOp(line({{1, 7}, {1, 1.5}, {15, 1.5}, {15, 7}, {11, 7}, {10, 5}, {6, 5}, {5, 7}},
                    PathClosure::closed)));
  } else {
    ops.push_back(strokeOp(line({{1, 7}, {1, 1.5}, {15, 1.5}, {15, 7}}), 1.4));
    ops.push_back(strokeOp(line({{1, 7}, {5, 7}, {6, 5}, {10, 5}, {11, 7}, {15, 7}}), 1.4));
  }
  addArrow(ops, 15, 8, kBlack);
  return ops;
}

std::vector<DrawOp> warningTriangle() {
  return {strokeOp(line({{8, 15}, {15, 1.5}, {1, 1.5}}, PathClosure::closed), 1.4),
          strokeOp(line({{8, 10.5}, {8, 6.5}}), 1.6), fillOp(CircleShape{{8, 4}, 0.9})};
}

std::vector<DrawOp> filledWarningTriangle() {
  return {fillOp(line({{8, 15}, {15, 1.5}, {1, 1.5}}, PathClosure::closed)),
          strokeOp(line({{8, 10.5}, {8, 6.5}}), 1.6, kWhite),
          fillOp(CircleShape{{8, 4}, 0.9}, kWhite)};
}

// A folder: a tab on the upper left of a rounded body.
std::vector<DrawOp> folder() {
  return {fillOp(RoundedRectShape{Rect(1, 2, 14, 10), 1.5, 1.5}),
          fillOp(RoundedRectShape{Rect(1, 10, 6, 3.5), 1, 1})};
}

// A page with its upper right corner folded down.
std::vector<DrawOp> document() {
  return {
      fillOp(line({{3, 0.5}, {13, 0.5}, {13, 11}, {9.5, 15.5}, {3, 15.5}}, PathClosure::closed)),
      fillOp(line({{9.5, 15.5}, {9.5, 11}, {13, 11}}, PathClosure::closed), kWhite)};
}

std::vector<DrawOp> disc(std::vector<DrawOp> mark) {
  std::vector<DrawOp> ops{fillOp(CircleShape{{8, 8}, 7.5})};
  ops.insert(ops.end(), mark.begin(), mark.end());
  return ops;
}

std::vector<DrawOp> arrowDisc() {
  std::vector<DrawOp> mark;
  addArrow(mark, 12, 4.5, kWhite);
  return disc(mark);
}

std::vector<DrawOp> checkDisc() {
  return disc({strokeOp(line({{4.5, 8}, {7, 5.5}, {11.5, 10.5}}), 1.8, kWhite)});
}

std::vector<DrawOp> infoDisc() {
  return disc(
      {strokeOp(line({{8, 9.5}, {8, 4}}), 1.8, kWhite), fillOp(CircleShape{{8, 12}, 1.1}, kWhite)});
}

std::vector<DrawOp> crossDisc() {
  return disc({strokeOp(line({{5, 5}, {11, 11}}), 1.6, kWhite),
               strokeOp(line({{5, 11}, {11, 5}}), 1.6, kWhite)});
}

std::vector<DrawOp> lockShield() {
  return {
      strokeOp(line({{8, 15.5}, {14, 13}, {14, 7}, {8, 0.5}, {2, 7}, {2, 13}}, PathClosure::closed),
               1.3),
      fillOp(RoundedRectShape{Rect(5.5, 4.5, 5, 4), 0.8, 0.8}),
      strokeOp(ArcShape{{8, 8.5}, 1.8, 0, 180, ArcDirection::counterclockwise}, 1.2)};
}

std::vector<DrawOp> hourglass() {
  return {strokeOp(line({{4, 14.5}, {12, 14.5}, {8, 8}, {12, 1.5}, {4, 1.5}, {8, 8}},
                        PathClosure::closed),
                   1.3),
          fillOp(RoundedRectShape{Rect(6, 2.5, 4, 1.5), 0.5, 0.5})};
}

const std::map<std::string, std::function<std::vector<DrawOp>()>, std::less<>>& catalogue() {
  static const std::map<std::string, std::function<std::vector<DrawOp>()>, std::less<>> glyphs = {
      {"tray.and.arrow.down", [] { return tray(false); }},
      {"tray.and.arrow.down.fill", [] { return tray(true); }},
      {"exclamationmark.triangle", warningTriangle},
      {"exclamationmark.triangle.fill", filledWarningTriangle},
      {"folder.fill", folder},
      {"doc.fill", document},
      {"arrow.down.circle.fill", arrowDisc},
      {"checkmark.circle.fill", checkDisc},
      {"info.circle.fill", infoDisc},
      {"xmark.circle.fill", crossDisc},
      {"lock.shield", lockShield},
      {"hourglass", hourglass},
  };
  return glyphs;
}

}  // namespace

std::optional<std::vector<DrawOp>> symbolGlyph(std::string_view name) {
  const auto& glyphs = catalogue();
  auto found = glyphs.find(name);
  if (found == glyphs.end()) return std::nullopt;
  return found->second();
}

std::vector<std::string> symbolNames() {
  std::vector<std::string> names;
  for (const auto& [name, glyph] : catalogue()) names.push_back(name);
  return names;
}

}  // namespace drovane
