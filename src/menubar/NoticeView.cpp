/*
 * Builds the view inside a notice panel from a style, two texts and a tap action. The style passes
 * through the symbol and tint lookups, and one resolved colour serves both the symbol and the
 * border. Nothing is kept between calls: body() reads the fields and returns a new view.
 */
#include "menubar/NoticeView.h"

namespace drovane {

namespace {

constexpr double kCornerRadius = 12;
constexpr double kBorderOpacity = 0.55;

}  // namespace

Color noticeColor(NoticeStyle style) {
  switch (noticeTint(style)) {
    case NoticeTint::blue:
      return Color::systemBlue;
    case NoticeTint::green:
      return Color::systemGreen;
  }
  return Color::systemBlue;
}

View NoticeView::body() const {
  const Color tint = noticeColor(style);
  // The title may wrap, while the subtitle stays on one line and loses its middle, so its start
  // and end remain readable.
  View labels =
      vstack({text(title).font(Font::system(13, FontWeight::semibold)).lineLimit(std::nullopt),
              text(subtitle)
                  .font(Font::textStyle(TextStyle::caption))
                  .foreground(Color::secondary)
                  .lineLimit(1)
                  .truncation(TruncationMode::middle)},
             Alignment::leading, 2);
  // The content fills the panel, leading-aligned, on the material inside a
  // rounded rectangle whose edge is stroked in the style's colour.
  return hstack({image(std::string(noticeSymbol(style)))
                     .font(Font::textStyle(TextStyle::title2))
                     .foreground(tint),
                 std::move(labels)},
                Alignment::center, 10)
      .padding(12)
      .frame(Frame{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::leading})
      .background(Background{.material = Material::ultraThin,
                             .color = std::nullopt,
                             .shape = BackgroundShape::roundedRectangle,
                             .cornerRadius = kCornerRadius})
      .border(Border{
          .cornerRadius = kCornerRadius, .lineWidth = 1, .color = tint, .opacity = kBorderOpacity})
      .onTapGesture([tap = onTap] {
        // The closure holds its own copy of onTap, so it doesn't need this NoticeView to stay
        // alive; with no action set, a tap does nothing.
        if (tap) tap();
      });
}

}  // namespace drovane
