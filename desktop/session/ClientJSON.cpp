#include "desktop/session/ClientJSON.h"

#include <utility>
#include <vector>

namespace drovane::desktop {

using nlohmann::json;

std::optional<json> parseClientObject(std::string_view text, int maxDepth) {
  bool tooDeep = false;
  // The parser itself keeps its own stack; stopping at the bound keeps the
  // tree it builds shallow, so nothing after it recurses deeply.
  json::parser_callback_t bound = [&tooDeep, maxDepth](int depth, json::parse_event_t event,
                                                       json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= maxDepth) {
      tooDeep = true;
    }
    return !tooDeep;
  };
  json body = json::parse(text.begin(), text.end(), bound, false);
  if (tooDeep || body.is_discarded() || !body.is_object()) return std::nullopt;
  return body;
}

std::string encodeJSON(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace drovane::desktop
