/*
 * Reads events back from their JSON and words some of them as text lines. Status lines depend on
 * what came before: the object remembers the last step written, the permission and the latest list
 * status, so one object must see one stream from its start and in order. Starts, finishes and
 * presses are worded from the event alone.
 */
#include "replay/ReplayTimeline.h"

#include <cmath>
#include <cstdio>

namespace drovane {

namespace {

// Right-aligned to eight characters, so 0.5 gives "    0.50" and 86400 gives "86400.00", which
// just fits.
std::string timeColumn(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%8.2f", t);
  return text;
}

// Asking a JSON value of another type for a string would throw; null or a missing part becomes
// empty text.
std::string textOf(const nlohmann::ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace

// Three transfers at 0.125 give "3 · 13%", as 12.5 rounds up. With a count of 0 the progress is
// not looked at.
std::string statusText(std::size_t count, const OverallProgress& progress) {
  if (count == 0) return "idle";
  std::string text = count >= 2 ? std::to_string(count) + " \u00b7 " : std::string();
  if (progress.indeterminate) return text + "\u2026";
  return text + std::to_string(static_cast<long long>(std::round(progress.fraction * 100))) + "%";
}

// Compares steps, not texts: one transfer going from 12% to 18% stays at "1/1" and makes no line,
// while 20% gives "1/2" and does. `shownStep_` starts empty, which no status uses, so the first
// status is written.
std::optional<std::string> ReplayTimeline::statusLine(double t, const Status& status) {
  if (status.step == shownStep_) return std::nullopt;
  shownStep_ = status.step;
  return timeColumn(t) + "  status   " + status.text;
}

std::optional<std::string> ReplayTimeline::line(const ReplayEvent& event) {
  const auto& json = event.json;
  const std::string kind = textOf(json.value("event", nlohmann::ordered_json()));
  if (kind == "permission") {
    permissionGranted_ = json.value("granted", false);
    return statusLine(event.t,
                      permissionGranted_ ? listStatus_ : Status{"no permission", "no permission"});
  }
  if (kind == "published") {
    const auto& transfers = json["transfers"];
    const auto progress = event.progress.value_or(OverallProgress{});
    listStatus_.text = statusText(transfers.size(), progress);
    listStatus_.step = listStatus_.text;
    if (!transfers.empty() && !progress.indeterminate) {
      const auto tenth = static_cast<long long>(std::floor(progress.fraction * 10));
      // The count is part of the step, so two transfers at 0.37 give "2/3" and a third one joining
      // makes a new line. The tenth is cut from the unrounded fraction.
      listStatus_.step = std::to_string(transfers.size()) + "/" + std::to_string(tenth);
    }
    // The list status was stored above even though nothing is shown, so that a later grant can
    // write the current one.
    if (!permissionGranted_) return std::nullopt;
    return statusLine(event.t, listStatus_);
  }
  if (kind == "started") {
    return timeColumn(event.t) + "  started  " + textOf(json["transfer"]["primary"]);
  }
  if (kind == "finish") {
    const auto& report = json["report"];
    std::string text = timeColumn(event.t) + "  finish   " + textOf(report["title"]);
    const std::string detail = textOf(report["detail"]);
    if (!detail.empty()) text += ": " + detail;
    if (report.value("isBatch", false)) text += " (batch)";
    return text;
  }
  if (kind == "press") {
    const std::string element =
        json["element"].is_string() ? json["element"].get<std::string>() : "an unnamed element";
    return timeColumn(event.t) + "  pressed  " + element + " (" + textOf(json["result"]) + ")";
  }
  return std::nullopt;
}

}  // namespace drovane
