/*
 * Describes the toolkit's visible state as JSON: whether the application is active, its status
 * items, windows with their view trees, and delivered notifications. The snapshot function gathers
 * these lists and leaves each entry to a helper; images without a symbol name are described by the
 * drawing operations they produce. Numbers built here from doubles go through one rounding helper,
 * so tiny floating-point differences seldom show. Absent values are mostly written as null, which
 * keeps the keys of an entry steady.
 */
#include "platform/appkit/ScreenSnapshot.h"

#include <cmath>
#include <type_traits>

#include "platform/appkit/ToolkitVocabulary.h"
#include "platform/views/ViewJSON.h"

namespace drovane {

namespace {

using nlohmann::json;

json number(double value) {
  if (!std::isfinite(value)) return nullptr;
  double rounded = std::round(value * 1000) / 1000;
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) {
    return static_cast<long long>(rounded);
  }
  return rounded;
}

json rectJSON(const Rect& rect) {
  return json::array(
      {number(rect.minX()), number(rect.minY()), number(rect.width()), number(rect.height())});
}

json colorJSON(const Rgba& color) {
  return json::array(
      {number(color.red), number(color.green), number(color.blue), number(color.alpha)});
}

// The shape's name is the key of its main geometry, for example a circle as its name with [x, y,
// radius]. The name is looked up by variant index, so kShapeNames must list the names in the order
// of the variant's alternatives.
json shapeJSON(const Shape& shape) {
  const std::string name(kShapeNames[shape.index()]);
  // The lambda's json return type is spelled out because a braced list gives the compiler nothing
  // to deduce it from.
  return std::visit(
      [&name](const auto& value) -> json {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, CircleShape>) {
          return {{name, json::array({number(value.center.x), number(value.center.y),
                                      number(value.radius)})}};
        } else if constexpr (std::is_same_v<T, ArcShape>) {
          return {{name, json::array({number(value.center.x), number(value.center.y),
                                      number(value.radius)})},
                  {"from", number(value.startAngle)},
                  {"to", number(value.endAngle)},
                  {"clockwise", value.direction == ArcDirection::clockwise}};
        } else if constexpr (std::is_same_v<T, RoundedRectShape>) {
          return {{name, rectJSON(value.rect)},
                  {"radius", json::array({number(value.radiusX), number(value.radiusY)})}};
        } else {
          // Takes every alternative not named above, so a new shape without points and closure
          // fails to compile until it gets its own branch.
          json points = json::array();
          for (const Point& point : value.points) {
            points.push_back(json::array({number(point.x), number(point.y)}));
          }
          return {{name, std::move(points)}, {"closed", value.closure == PathClosure::closed}};
        }
      },
      shape);
}

json statusItemJSON(const StatusItem& item) {
  json out = {{"visible", item.isVisible()}};
  const StatusBarButton* button = item.button();
  // Both branches write the same four keys, so a reader finds them whether or not the item has a
  // button.
  if (button) {
    out["title"] = button->title();
    out["imagePosition"] = kImagePositionNames.text(button->imagePosition());
    out["toolTip"] = button->toolTip() ? json(*button->toolTip()) : json();
    out["image"] = button->image() ? imageJSON(*button->image()) : json();
  } else {
    out["title"] = "";
    out["imagePosition"] = kImagePositionNames.text(ImagePosition::noImage);
    out["toolTip"] = nullptr;
    out["image"] = nullptr;
  }
  // With a button its window frame is used even when that is absent; the item's own frame is asked
  // for only when there is no button.
  std::optional<Rect> frame = button ? button->windowFrame() : item.frame();
  out["frame"] = frame ? rectJSON(*frame) : json();
  return out;
}

json windowJSON(const Window& window) {
  // The conditionals wrap both sides in json because the two operands need a common type; an empty
  // json() is null.
  json out = {{"id", window.id()},
              {"kind", kWindowKindNames.text(window.kind())},
              {"title", window.title() ? json(*window.title()) : json()},
              {"frame", rectJSON(window.frame())},
              {"alpha", number(window.alpha())},
              {"visible", window.isVisible()},
              {"key", window.isKey()},
              {"level", window.level()},
              {"content",
               window.content() ? viewJSON(window.content()->view(), window.id() + ":") : json()}};
  // Only when set, so most windows read as before: content that reaches under
  // the title bar, and a title the bar does not show.
  if (window.styleMask() & kWindowStyleFullSizeContentView) out["fullSizeContent"] = true;
  if (window.isTitleHidden()) out["titleHidden"] = true;
  return out;
}

}  // namespace

// The array keeps the order of the operations, which matters where one paints over another. Each
// entry is keyed by its paint mode, with the shape as the value.
json drawingJSON(const std::vector<DrawOp>& operations) {
  json ops = json::array();
  for (const DrawOp& op : operations) {
    json out = {{kPaintModeNames.text(op.mode), shapeJSON(op.shape)},
                {"color", colorJSON(op.color)}};
    // Line width and cap are written for strokes alone, so for other modes a difference in them
    // does not show in the output.
    if (op.mode == PaintMode::stroke) {
      out["lineWidth"] = number(op.lineWidth);
      out["lineCap"] = kLineCapNames.text(op.lineCap);
    }
    ops.push_back(std::move(out));
  }
  return ops;
}

json imageJSON(const Image& image) {
  // A symbol image is identified by its name alone and returns before draw() is called; it has no
  // size or drawing entry.
  if (image.symbolName())
    return {{"symbol", *image.symbolName()}, {"template", image.isTemplate()}};
  return {{"size", json::array({number(image.size().width), number(image.size().height)})},
          {"template", image.isTemplate()},
          {"drawing", drawingJSON(image.draw())}};
}

json screenSnapshot(const Toolkit& toolkit) {
  json items = json::array();
  for (const auto& item : toolkit.statusBar().items()) items.push_back(statusItemJSON(*item));
  json windows = json::array();
  for (const auto& window : toolkit.windows()) windows.push_back(windowJSON(*window));
  json notifications = json::array();
  // Without a notification center the list stays empty, so "notifications" is an array either way.
  if (NotificationCenter* center = toolkit.notificationCenter()) {
    for (const DeliveredNotification& notification : center->delivered()) {
      notifications.push_back({{"id", notification.identifier},
                               {"title", notification.content.title},
                               {"body", notification.content.body}});
    }
  }
  // The lists can hold whole view trees, so they are moved into the result instead of being
  // copied.
  return {{"active", toolkit.application().isActive()},
          {"statusItems", std::move(items)},
          {"windows", std::move(windows)},
          {"notifications", std::move(notifications)}};
}

}  // namespace drovane
