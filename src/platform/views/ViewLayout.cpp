/*
 * Estimates sizes by walking the tree: fit applies a view's padding and frame around contentSize,
 * which picks the rule for the type, and the containers call fit again for their children. The
 * offered width and the font size in effect travel down; sizes travel back up. An absent offer
 * means unlimited width, and height is never offered, so it follows from content, padding and
 * frames. Nothing is cached here, so each call measures the whole tree again.
 */
#include "platform/views/ViewLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/views/TextMetrics.h"

namespace drovane {

namespace {

// The system's defaults, in points.
constexpr double kDefaultSpacing = 8;
constexpr double kBodySize = 13;
constexpr double kControlHeight = 22;
constexpr double kButtonMargin = 8;
constexpr double kSwitchWidth = 32;
constexpr double kProgressHeight = 6;
constexpr double kIdealFlexibleWidth = 100;
constexpr double kSectionHeaderHeight = 16;
constexpr double kSectionInset = 10;
constexpr double kSectionSpacing = 20;

// Fonts apply to the whole subtree unless overridden, as the platform's
// environment does; `inherited` is the size in effect around `view`.
double fontSize(const View& view, double inherited) {
  return view.fontValue ? view.fontValue->pointSize() : inherited;
}

// A fixed width rules flexibility out, even for a spacer, so it is tested before the infinite
// maximum. A container is flexible as soon as one of its children is, so a nested spacer can make
// a whole row flexible.
bool isFlexible(const View& view) {
  if (view.frameValue && view.frameValue->width) return false;
  if (view.frameValue && view.frameValue->maxWidth && *view.frameValue->maxWidth >= kInfinity) {
    return true;
  }
  switch (view.type) {
    case ViewType::spacer:
    case ViewType::progress:
    case ViewType::divider:
    case ViewType::form:
      return true;
    case ViewType::vstack:
    case ViewType::hstack:
    case ViewType::section:
    case ViewType::scroll:
      return std::any_of(view.children.begin(), view.children.end(), isFlexible);
    default:
      return false;
  }
}

Size fit(const View& view, std::optional<double> proposed, double inherited);

Size textSize(const View& view, std::optional<double> proposed, double inherited) {
  double size = fontSize(view, inherited);
  double width = textWidth(view.text, size);
  double lines = 1;
  // A text 250 wide offered 100 takes ceil(2.5) = 3 lines, or 2 with a line limit of 2, and
  // reports width 100. An offer of 0 is excluded to avoid dividing by it: the text then keeps one
  // line at full width. A limit below 1 counts as 1.
  if (proposed && width > *proposed && *proposed > 0) {
    int limit = view.lineLimitValue.value_or(1 << 20);
    lines = std::min<double>(std::ceil(width / *proposed), std::max(limit, 1));
    width = *proposed;
  }
  return {width, lines * lineHeight(size)};
}

double symbolSide(const View& view, double inherited) {
  double size = fontSize(view, inherited);
  // At body size with no font of its own a symbol is 16 wide, not 13 * 1.25 = 16.25; setting a
  // 13-point font explicitly gives 16.25.
  return view.fontValue || size != kBodySize ? size * 1.25 : 16;
}

Size vstackSize(const View& view, std::optional<double> proposed, double inherited) {
  double spacing = view.spacingValue.value_or(kDefaultSpacing);
  Size total;
  for (std::size_t i = 0; i < view.children.size(); ++i) {
    Size child = fit(view.children[i], proposed, inherited);
    total.width = std::max(total.width, child.width);
    total.height += child.height + (i > 0 ? spacing : 0);
  }
  return total;
}

// Two passes: fixed children are measured first, then the flexible ones split what is left evenly.
// Offered 300, children 80 and 40 wide around a spacer, with two gaps of 8, take 136, so the
// spacer gets 164 and the row is 300 wide.
Size hstackSize(const View& view, std::optional<double> proposed, double inherited) {
  double spacing = view.spacingValue.value_or(kDefaultSpacing);
  Size total;
  std::size_t flexible = 0;
  for (std::size_t i = 0; i < view.children.size(); ++i) {
    if (i > 0) total.width += spacing;
    const View& child = view.children[i];
    if (isFlexible(child)) {
      ++flexible;
      continue;
    }
    // No offer is passed on, so such a text wraps only within its own fixed frame width.
    Size size = fit(child, std::nullopt, inherited);
    total.width += size.width;
    total.height = std::max(total.height, size.height);
  }
  if (flexible == 0) return total;
  // When the fixed children already exceed the offer, the share is 0 and the row comes out wider
  // than offered.
  double share = proposed ? std::max(0.0, *proposed - total.width) / static_cast<double>(flexible)
                          : kIdealFlexibleWidth;
  for (const View& child : view.children) {
    if (!isFlexible(child)) continue;
    Size size = fit(child, share, inherited);
    // A plain spacer reports width 0, so its share is added here; other children count with the
    // width they report.
    total.width += std::max(size.width, child.type == ViewType::spacer ? share : 0.0);
    total.height = std::max(total.height, size.height);
  }
  return total;
}

Size buttonSize(const View& view, double inherited) {
  if (!view.children.empty()) return hstackSize(view, std::nullopt, inherited);
  double margin =
      view.buttonStyleValue == ButtonStyle::borderless || view.buttonStyleValue == ButtonStyle::link
          ? 0
          : kButtonMargin;
  // A symbol alone at body size gives 16 + 2 * 8 = 32 by 22; a borderless or link button gives 16
  // by 16.
  if (view.text.empty() && view.symbol) {
    double side = symbolSide(view, inherited);
    return {side + 2 * margin, std::max(side, margin > 0 ? kControlHeight : 0.0)};
  }
  double size = fontSize(view, inherited);
  Size label{textWidth(view.text, size), lineHeight(size)};
  if (margin == 0) return label;
  return {label.width + 2 * margin, std::max(label.height + 6, kControlHeight)};
}

Size sectionSize(const View& view, std::optional<double> proposed, double inherited) {
  std::optional<double> inner =
      proposed ? std::optional<double>(std::max(0.0, *proposed - 2 * kSectionInset)) : std::nullopt;
  // With a header and two rows 18 high: 16 + 8 for the header, twice 22 + 8 because a row is at
  // least control height, and 10 at the end make 94.
  Size total{0, view.header.empty() ? 0 : kSectionHeaderHeight + kDefaultSpacing};
  for (const View& row : view.children) {
    Size size = fit(row, inner, inherited);
    total.width = std::max(total.width, size.width + 2 * kSectionInset);
    total.height += std::max(size.height, kControlHeight) + kDefaultSpacing;
  }
  total.height += kSectionInset;
  return total;
}

Size contentSize(const View& view, std::optional<double> proposed, double inherited) {
  switch (view.type) {
    case ViewType::text:
      return textSize(view, proposed, inherited);
    case ViewType::image: {
      double side = symbolSide(view, inherited);
      return {side, side};
    }
    case ViewType::button:
      return buttonSize(view, inherited);
    case ViewType::toggle:
      return {textWidth(view.text, fontSize(view, inherited)) + kDefaultSpacing + kSwitchWidth,
              kControlHeight};
    case ViewType::picker: {
      // The widest option counts, not the selected one, so changing the selection does not change
      // the size.
      double widest = 0;
      for (const PickerOption& option : view.options) {
        widest = std::max(widest, textWidth(option.label, fontSize(view, inherited)));
      }
      return {textWidth(view.text, fontSize(view, inherited)) + kDefaultSpacing + widest + 24,
              kControlHeight};
    }
    case ViewType::progress:
      return {proposed.value_or(kIdealFlexibleWidth), kProgressHeight};
    case ViewType::divider:
      return {proposed.value_or(0), 1};
    case ViewType::spacer:
      return {0, 0};
    case ViewType::vstack:
    case ViewType::scroll:  // all of its content; a frame caps what shows
      return vstackSize(view, proposed, inherited);
    case ViewType::hstack:
      return hstackSize(view, proposed, inherited);
    case ViewType::section:
      return sectionSize(view, proposed, inherited);
    case ViewType::form: {
      Size total;
      for (std::size_t i = 0; i < view.children.size(); ++i) {
        Size size = fit(view.children[i], proposed, inherited);
        total.width = std::max(total.width, size.width);
        total.height += size.height + (i > 0 ? kSectionSpacing : 0);
      }
      total.width = std::max(total.width, proposed.value_or(0));
      return total;
    }
  }
  return {};
}

// Content, then padding, then frame: `.padding(12).frame(width: 320)` is a
// 320-point-wide element whose content is 296 points wide.
Size fit(const View& view, std::optional<double> proposed, double inherited) {
  // Resolved first, so that the content and its children inherit this view's font.
  inherited = fontSize(view, inherited);
  Insets pad = view.paddingValue.value_or(Insets{});
  const Frame frame = view.frameValue.value_or(Frame{});
  std::optional<double> outer = proposed;
  // A fixed width replaces the offer, while a finite maximum only lowers an offer that exists.
  if (frame.width) {
    outer = *frame.width;
  } else if (frame.maxWidth && *frame.maxWidth < kInfinity && outer) {
    outer = std::min(*outer, *frame.maxWidth);
  }
  std::optional<double> inner =
      outer ? std::optional<double>(std::max(0.0, *outer - pad.leading - pad.trailing))
            : std::nullopt;
  Size content = contentSize(view, inner, inherited);
  Size size{content.width + pad.leading + pad.trailing, content.height + pad.top + pad.bottom};

  if (frame.width) {
    size.width = *frame.width;
  } else {
    // An infinite maximum takes the whole offer; without an offer the content's width stays.
    if (frame.maxWidth && *frame.maxWidth >= kInfinity && proposed) size.width = *proposed;
    if (frame.maxWidth && *frame.maxWidth < kInfinity) {
      size.width = std::min(size.width, *frame.maxWidth);
    }
    // Applied last, so the minimum wins: minimum 200 with maximum 100 gives 200.
    if (frame.minWidth) size.width = std::max(size.width, *frame.minWidth);
  }
  if (frame.height) {
    size.height = *frame.height;
  } else {
    if (frame.maxHeight && *frame.maxHeight < kInfinity) {
      size.height = std::min(size.height, *frame.maxHeight);
    }
    if (frame.minHeight) size.height = std::max(size.height, *frame.minHeight);
  }
  return size;
}

}  // namespace

Size fittingSize(const View& view, std::optional<double> proposedWidth) {
  return fit(view, proposedWidth, kBodySize);
}

}  // namespace drovane
