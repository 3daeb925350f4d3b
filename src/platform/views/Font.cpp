#include "platform/views/Font.h"

namespace drovane {

double Font::pointSize() const { return style ? textStylePointSize(*style) : size; }

// The platform's default sizes of its text styles on the desktop.
double textStylePointSize(TextStyle style) {
  switch (style) {
    case TextStyle::largeTitle:
      return 26;
    case TextStyle::title:
      return 22;
    case TextStyle::title2:
      return 17;
    case TextStyle::title3:
      return 15;
    case TextStyle::headline:
      return 13;
    case TextStyle::body:
      return 13;
    case TextStyle::callout:
      return 12;
    case TextStyle::subheadline:
      return 11;
    case TextStyle::footnote:
      return 10;
    case TextStyle::caption:
      return 10;
    case TextStyle::caption2:
      return 10;
  }
  return 13;
}

std::string_view textStyleName(TextStyle style) {
  switch (style) {
    case TextStyle::largeTitle:
      return "largeTitle";
    case TextStyle::title:
      return "title";
    case TextStyle::title2:
      return "title2";
    case TextStyle::title3:
      return "title3";
    case TextStyle::headline:
      return "headline";
    case TextStyle::body:
      return "body";
    case TextStyle::callout:
      return "callout";
    case TextStyle::subheadline:
      return "subheadline";
    case TextStyle::footnote:
      return "footnote";
    case TextStyle::caption:
      return "caption";
    case TextStyle::caption2:
      return "caption2";
  }
  return "body";
}

std::string_view fontWeightName(FontWeight weight) {
  switch (weight) {
    case FontWeight::regular:
      return "regular";
    case FontWeight::medium:
      return "medium";
    case FontWeight::semibold:
      return "semibold";
    case FontWeight::bold:
      return "bold";
  }
  return "regular";
}

}  // namespace drovane
