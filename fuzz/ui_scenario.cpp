// Reads arbitrary text as a UI scenario: whatever it is, the reader answers
// a scenario or an error, never throws or crashes, and a scenario it
// accepts keeps its menu-bar steps in step with the replay's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "replay/ui/UiScenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drovane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) return 0;
  UiScenarioLoad load = uiScenarioFromJSON(document, "/tmp/fuzz root");
  if (auto* scenario = std::get_if<UiScenario>(&load)) {
    if (scenario->steps.size() != scenario->replay.steps.size()) std::abort();
    if (scenario->screens && !scenario->screens->empty() &&
        scenario->statusItemScreen >= scenario->screens->size()) {
      std::abort();
    }
  } else if (std::get<ScenarioError>(load).message.empty()) {
    std::abort();
  }
  return 0;
}
