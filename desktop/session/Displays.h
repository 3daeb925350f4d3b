#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drovane::desktop {

// One display's size in points.
struct DisplaySize {
  double width = 1512;
  double height = 982;
  bool operator==(const DisplaySize&) const = default;
};

// The session's displays, side by side from left to right with their top
// edges level, as a desk of monitors usually stands. The first is the main
// screen: its bottom-left corner is the origin (y grows upwards).
class Displays {
 public:
  // One 1512 x 982 main screen, the toolkit's own default.
  Displays();
  // Reads "WIDTHxHEIGHT[,WIDTHxHEIGHT...]": one to four displays of 320 to
  // 8192 points a side. Absent, with `error`, for anything else.
  static std::optional<Displays> parse(std::string_view text, std::string& error);

  const std::vector<DisplaySize>& sizes() const { return sizes_; }
  // [[x, y, width, height], ...] in points, the first the main screen.
  nlohmann::json framesJSON() const;

 private:
  explicit Displays(std::vector<DisplaySize> sizes) : sizes_(std::move(sizes)) {}
  std::vector<DisplaySize> sizes_;
};

}  // namespace drovane::desktop
