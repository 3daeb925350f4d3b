/*
 * Reads a list of display sizes from text and lays them out as screen frames. parse cuts the text
 * at commas, displaySize cuts each piece at its x, and side checks one number; one bad piece
 * refuses the whole list. framesJSON works out positions from the sizes when asked.
 */
#include "desktop/session/Displays.h"

#include <charconv>

namespace drovane::desktop {

namespace {

constexpr std::size_t kMostDisplays = 4;
constexpr int kSmallestSide = 320;
constexpr int kLargestSide = 8192;

std::optional<int> side(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stopped, problem] = std::from_chars(text.data(), end, value);
  // The digits must fill the text, so "1512pt", " 1512" and an empty side all fail.
  if (problem != std::errc() || stopped != end) return std::nullopt;
  if (value < kSmallestSide || value > kLargestSide) return std::nullopt;
  return value;
}

std::optional<DisplaySize> displaySize(std::string_view text) {
  const std::size_t times = text.find('x');
  if (times == std::string_view::npos) return std::nullopt;
  auto width = side(text.substr(0, times));
  // Cut at the first x only, so "800x600x2" leaves "600x2" as the height and is refused.
  auto height = side(text.substr(times + 1));
  if (!width || !height) return std::nullopt;
  return DisplaySize{double(*width), double(*height)};
}

}  // namespace

Displays::Displays() : sizes_{DisplaySize{}} {}

std::optional<Displays> Displays::parse(std::string_view text, std::string& error) {
  std::vector<DisplaySize> sizes;
  while (true) {
    const std::size_t comma = text.find(',');
    // Without a comma this is all the remaining text. A trailing comma leaves an empty piece,
    // which is refused.
    const std::string_view each = text.substr(0, comma);
    auto size = displaySize(each);
    if (!size) {
      error = "not a display size: \"" + std::string(each) + "\" (WIDTHxHEIGHT, " +
              std::to_string(kSmallestSide) + " to " + std::to_string(kLargestSide) +
              " points a side)";
      return std::nullopt;
    }
    sizes.push_back(*size);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (sizes.size() > kMostDisplays) {
    error = "at most " + std::to_string(kMostDisplays) + " displays";
    return std::nullopt;
  }
  return Displays(std::move(sizes));
}

nlohmann::json Displays::framesJSON() const {
  nlohmann::json frames = nlohmann::json::array();
  const double top = sizes_.front().height;
  double x = 0;
  for (const DisplaySize& size : sizes_) {
    // Level tops mean a taller screen reaches below the origin: 1920x1080 beside a main screen of
    // 1512x982 starts at x 1512 and y 982 - 1080 = -98.
    frames.push_back({x, top - size.height, size.width, size.height});
    x += size.width;
  }
  return frames;
}

}  // namespace drovane::desktop
