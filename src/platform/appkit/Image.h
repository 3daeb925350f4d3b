#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/Graphics.h"
#include "platform/views/Geometry.h"

namespace drovane {

// An image: a system symbol by name, or drawn by a handler each time it is
// displayed (the platform's image-with-size-flipped-drawing-handler; never
// flipped: the origin is the bottom-left corner). A plain value; copies
// share the handler. Main thread only.
class Image {
 public:
  // Draws into the context; `rect` is the image's bounds (0, 0, w, h).
  // Returns whether it drew.
  using DrawingHandler = std::function<bool(GraphicsContext&, const Rect& bounds)>;

  // The named symbol, or none when the catalogue has no such symbol (a
  // symbol that cannot be loaded). Symbols are 16 x 16 points.
  static std::optional<Image> symbol(std::string_view name);

  // An image of `size` drawn by `handler` at each display.
  static Image drawn(Size size, DrawingHandler handler);

  const std::optional<std::string>& symbolName() const { return symbol_; }
  Size size() const { return size_; }

  bool isTemplate() const { return template_; }
  void setTemplate(bool isTemplate) { template_ = isTemplate; }

  // Runs the drawing handler and returns what it drew; nothing for a
  // symbol, which a display draws by its name.
  std::vector<DrawOp> draw() const;

  // True for a symbol with the same name and template flag; a drawn image
  // equals only its own copies.
  friend bool operator==(const Image& a, const Image& b);

 private:
  Image() = default;
  std::optional<std::string> symbol_;
  Size size_;
  std::shared_ptr<const DrawingHandler> handler_;
  bool template_ = false;
};

}  // namespace drovane
