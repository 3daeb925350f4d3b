#pragma once

#include <string>
#include <string_view>

namespace drovane {

// `text` with every character that could break a line or steer a terminal
// written as a visible escape, so that a message quoting outside text (a
// key, a path, a title) stays one line: "\n", "\r" and "\t"; "\xHH" for the
// other ASCII control characters and DEL; "\uHHHH" for the C1 controls
// (U+0080 to U+009F) and the line and paragraph separators U+2028 and
// U+2029. Every other byte, valid UTF-8 or not, is kept as it is.
std::string oneLine(std::string_view text);

}  // namespace drovane
