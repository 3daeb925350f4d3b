#import <AppKit/AppKit.h>

#include <cmath>

#include "platform/foundation/AppleText.h"
#include "platform/views/TextMetrics.h"

namespace drovane {

// Whole points, rounded up, as a text field needs them not to clip.
TextMeasurer systemTextMeasurer() {
  return {
      [](std::string_view text, double pointSize) {
        NSDictionary* attributes = @{NSFontAttributeName : [NSFont systemFontOfSize:pointSize]};
        return std::ceil([nsString(text) sizeWithAttributes:attributes].width);
      },
      [](double pointSize) {
        NSFont* font = [NSFont systemFontOfSize:pointSize];
        return std::ceil(font.ascender - font.descender + font.leading);
      },
  };
}

}  // namespace drovane
