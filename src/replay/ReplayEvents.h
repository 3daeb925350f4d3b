#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "finder/vocabulary/FinderStrings.h"
#include "model/FinishReport.h"
#include "model/Transfer.h"
#include "platform/accessibility/AXUIElement.h"
#include "platform/foundation/ProcessID.h"
#include "platform/log/LogRecord.h"

// The lines of a replay's event stream, one JSON object each with "t" (virtual
// seconds, rounded to microseconds) and "event" (docs/replay.md).
namespace drovane::replay_event {

// The id an element was scripted with, when it has one.
using ElementName = std::function<std::optional<std::string>(const AXUIElement&)>;

// {"id", "fraction" (or null), "indeterminate", "primary", "secondary" (or
// null), "cancel" (the stop button's element id, or null), "outcome"}.
nlohmann::ordered_json transfer(const Transfer& transfer, const ElementName& elementName,
                                const FinderStrings& strings);

// {"outcome", "title", "detail", "menuSubtitle", "isBatch"}.
nlohmann::ordered_json report(const FinishReport& report);

nlohmann::ordered_json published(double t, const std::vector<Transfer>& transfers,
                                 const ElementName& elementName, const FinderStrings& strings);
nlohmann::ordered_json started(double t, const Transfer& transfer, const ElementName& elementName,
                               const FinderStrings& strings);
nlohmann::ordered_json finish(double t, const FinishReport& report);
nlohmann::ordered_json interval(double t, double seconds);
nlohmann::ordered_json permission(double t, bool granted);
// Finder stopped answering (for the store's silence limit) or answered again.
nlohmann::ordered_json finderResponding(double t, bool responding);
// The transfers whose last stop press Finder refused, in the order refused.
nlohmann::ordered_json stopsRefused(double t, const std::vector<std::string>& ids);
nlohmann::ordered_json press(double t, const std::optional<std::string>& element, bool succeeded);
nlohmann::ordered_json activate(double t, ProcessID pid);
// Records of the trace category become "trace" events, all others "log".
nlohmann::ordered_json logged(double t, const LogRecord& record);

}  // namespace drovane::replay_event
