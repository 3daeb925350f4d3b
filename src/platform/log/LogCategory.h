#pragma once

#include <string_view>

namespace drovane {

// The log's two categories: finishes, quick copies and their verification,
// browser-cache evictions (always written); and the optional scan trace.
inline constexpr std::string_view kFinishLogCategory = "Finish";
inline constexpr std::string_view kTraceLogCategory = "Trace";

}  // namespace drovane
