/*
 * Builds images of two kinds and replays or compares them. symbol() sets symbol_ and drawn() sets
 * handler_, and draw() and == choose their path by whether symbol_ is set.
 */
#include "platform/appkit/Image.h"

#include "platform/appkit/SymbolCatalog.h"

namespace drovane {

namespace {
constexpr double kSymbolSide = 16;
}

std::optional<Image> Image::symbol(std::string_view name) {
  if (!isKnownSymbol(name)) return std::nullopt;
  Image image;
  image.symbol_ = std::string(name);
  image.size_ = {kSymbolSide, kSymbolSide};
  return image;
}

Image Image::drawn(Size size, DrawingHandler handler) {
  Image image;
  image.size_ = size;
  // Held by a shared pointer so that == can compare identity: two std::function objects cannot be
  // compared with each other.
  image.handler_ = std::make_shared<const DrawingHandler>(std::move(handler));
  return image;
}

std::vector<DrawOp> Image::draw() const {
  if (symbol_) return {};  // the display draws a symbol by its name
  GraphicsContext context;
  if (handler_ && *handler_) (*handler_)(context, Rect(Point{0, 0}, size_));
  return context.operations();
}

bool operator==(const Image& a, const Image& b) {
  if (a.template_ != b.template_ || a.size_ != b.size_) return false;
  if (a.symbol_ || b.symbol_) return a.symbol_ == b.symbol_;
  return a.handler_ == b.handler_;
}

}  // namespace drovane
