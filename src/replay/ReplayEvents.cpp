/*
 * Builds the JSON lines of the event stream. Each function that takes a time gets a line already
 * holding "t" and "event" from one shared helper and appends its own fields, while two others
 * build the transfer and report objects nested inside such lines. The JSON type is the ordered
 * one, so keys are written in the order they are inserted here. No state is kept between calls;
 * the caller decides when a line is due.
 */
#include "replay/ReplayEvents.h"

#include <cmath>

#include "platform/log/LogCategory.h"
#include "platform/log/LogLevel.h"

namespace drovane::replay_event {

namespace {

using json = nlohmann::ordered_json;

// Sums of timer steps such as 7 × 0.15 would otherwise print as
// 1.0500000000000003.
double roundedTime(double t) { return std::round(t * 1e6) / 1e6; }

// Only the printed time is rounded: the replay orders and releases its events by the exact time it
// keeps beside the line.
json event(double t, std::string_view name) { return json{{"t", roundedTime(t)}, {"event", name}}; }

// Keeps the key in the line even without a value. The test is for presence, so a fraction of 0 is
// written as 0 and not as null.
template <class Value>
json orNull(const std::optional<Value>& value) {
  return value ? json(*value) : json(nullptr);
}

}  // namespace

json transfer(const Transfer& transfer, const ElementName& elementName,
              const FinderStrings& strings) {
  std::optional<std::string> cancel;
  // An empty `elementName` would throw when called, so it is tested first. The result is null
  // without a button, without a naming function, or for an element that has no scripted id.
  if (transfer.cancelButton && elementName) cancel = elementName(*transfer.cancelButton);
  return json{{"id", transfer.id},
              {"fraction", orNull(transfer.fractionCompleted)},
              {"indeterminate", transfer.isIndeterminate},
              {"primary", transfer.primaryLabel},
              {"secondary", orNull(transfer.secondaryLabel)},
              {"cancel", orNull(cancel)},
              {"outcome", toString(transfer.outcome(strings))}};
}

json report(const FinishReport& report) {
  return json{{"outcome", toString(report.outcome)},
              {"title", report.title},
              {"detail", report.detail},
              {"menuSubtitle", report.menuSubtitle},
              {"isBatch", report.isBatch}};
}

json published(double t, const std::vector<Transfer>& transfers, const ElementName& elementName,
               const FinderStrings& strings) {
  json line = event(t, "published");
  // Starts as an explicit array because a default-made JSON value is null; an empty list is thus
  // written as [].
  json list = json::array();
  for (const auto& shown : transfers) list.push_back(transfer(shown, elementName, strings));
  line["transfers"] = std::move(list);
  return line;
}

// The parameter cannot be called `transfer` here, since that name would hide the function called
// below.
json started(double t, const Transfer& startedTransfer, const ElementName& elementName,
             const FinderStrings& strings) {
  json line = event(t, "started");
  line["transfer"] = transfer(startedTransfer, elementName, strings);
  return line;
}

json finish(double t, const FinishReport& finishReport) {
  json line = event(t, "finish");
  line["report"] = report(finishReport);
  return line;
}

json interval(double t, double seconds) {
  json line = event(t, "interval");
  // Written as given; only "t" is rounded.
  line["seconds"] = seconds;
  return line;
}

json permission(double t, bool granted) {
  json line = event(t, "permission");
  line["granted"] = granted;
  return line;
}

json finderResponding(double t, bool responding) {
  json line = event(t, "finder");
  line["responding"] = responding;
  return line;
}

json stopsRefused(double t, const std::vector<std::string>& ids) {
  json line = event(t, "stopsRefused");
  line["transfers"] = ids;
  return line;
}

json press(double t, const std::optional<std::string>& element, bool succeeded) {
  json line = event(t, "press");
  line["element"] = orNull(element);
  line["result"] = succeeded ? "success" : "failure";
  return line;
}

json activate(double t, ProcessID pid) {
  json line = event(t, "activate");
  line["pid"] = pid;
  return line;
}

json logged(double t, const LogRecord& record) {
  // A trace line carries just its message; category and level are left out.
  if (record.category == kTraceLogCategory) {
    json line = event(t, "trace");
    line["message"] = record.message;
    return line;
  }
  json line = event(t, "log");
  line["category"] = record.category;
  line["level"] = logLevelName(record.level);
  line["message"] = record.message;
  return line;
}

}  // namespace drovane::replay_event
