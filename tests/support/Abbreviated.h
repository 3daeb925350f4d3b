#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace drovane::testing {

// `text` short enough for a test parameter's printed name: whole when it
// has at most `limit` bytes, else its start and "…" in at most `limit`
// bytes. A UTF-8 character is never cut in two, so names stay readable.
std::string abbreviated(std::string_view text, std::size_t limit);

}  // namespace drovane::testing
