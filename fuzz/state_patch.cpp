// Applies arbitrary patches, as an application might send its screen's
// changes to the session's window server, to a small screen-like state.
// A patch that does not fit leaves the state exactly as it was; one that
// fits gives a state whose own patch from the start rebuilds it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/appkit/StatePatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drovane;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const nlohmann::json patch = nlohmann::json::parse(bytes, nullptr, false);
  if (patch.is_discarded()) return 0;

  const nlohmann::json start = nlohmann::json::parse(R"({"statusItems": [{"title": " 45%"}],
      "windows": [{"id": "w1", "content": {"children": [{"fraction": 0.4, "key": "a/b~c"},
      {"text": "Copying"}]}}], "": {"__proto__": 1}})");
  nlohmann::json state = start;
  if (applyStatePatch(state, patch)) {
    if (state != start) std::abort();  // refused, yet changed
    return 0;
  }
  nlohmann::json rebuilt = start;
  if (applyStatePatch(rebuilt, statePatch(start, state)) || rebuilt != state) std::abort();
  return 0;
}
