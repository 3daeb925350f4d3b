/*
 * Maps each colour to a string literal, so the returned view never dangles; a value outside the
 * enumerators comes back as "primary".
 */
#include "platform/views/Color.h"

namespace drovane {

std::string_view colorName(Color color) {
  switch (color) {
    case Color::primary:
      return "primary";
    case Color::secondary:
      return "secondary";
    case Color::systemBlue:
      return "systemBlue";
    case Color::systemGreen:
      return "systemGreen";
    case Color::white:
      return "white";
    case Color::black:
      return "black";
    case Color::clear:
      return "clear";
  }
  return "primary";
}

}  // namespace drovane
