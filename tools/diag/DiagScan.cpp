// drovane-diag scan [--resources DIR] FILE: runs one scanner over a sequence
// of scripted Finder states in virtual time and prints what each scan saw.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "DiagCommand.h"
#include "finder/FinderProgressScanner.h"
#include "platform/accessibility/FinderTreeJSON.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/ManualClock.h"
#include "platform/workspace/InMemoryWorkspace.h"

namespace drovane::diag {

namespace {

// Feeds a script of Finder states to one FinderProgressScanner and prints a JSON object for each
// scan. readEntries checks the whole file and turns it into Entry values; runScan then sets the
// clock to each entry's time, installs its state in the in-memory accessibility and workspace, and
// scans. Clock, accessibility, workspace and scanner live across the loop, so what the scanner
// keeps from one entry can shape the next, and the order of entries matters. The remaining helpers
// turn results into JSON, mostly with null for what is absent.
struct Entry {
  double at = 0;
  ScanMode mode = ScanMode::active;
  FinderState finder;
  std::optional<double> revalidate;
};

// Reads every entry first, so that bad input prints nothing but the error.
std::optional<std::vector<Entry>> readEntries(const nlohmann::json& file, std::string& error) {
  // On a const json, operator[] with a missing key is undefined, so contains has to be tested
  // first; the same goes for the keys of each item below.
  if (!file.is_object() || !file.contains("scans") || !file["scans"].is_array() ||
      file.size() != 1) {
    error = "the file must be an object with one key, \"scans\", holding a list";
    return std::nullopt;
  }
  static const std::set<std::string> kKeys = {"at", "idle", "finder", "revalidate"};
  std::vector<Entry> entries;
  double last = 0;
  for (std::size_t index = 0; index < file["scans"].size(); ++index) {
    const nlohmann::json& item = file["scans"][index];
    const std::string where = "scans[" + std::to_string(index) + "]";
    if (!item.is_object()) {
      error = where + " is not an object";
      return std::nullopt;
    }
    for (const auto& [key, value] : item.items()) {
      // Without this a misspelt optional key would pass for an absent one and the default would
      // apply unnoticed.
      if (!kKeys.count(key)) {
        error = where + " has an unknown key \"" + key + "\"";
        return std::nullopt;
      }
    }
    Entry entry;
    if (!item.contains("at") || !item["at"].is_number() ||
        !std::isfinite(item["at"].get<double>())) {
      error = where + ".at must be a number";
      return std::nullopt;
    }
    entry.at = item["at"].get<double>();
    // Equal times pass, so two states can be scanned at the same instant. As last starts at 0, a
    // negative first time is refused too.
    if (entry.at < last) {
      error = where + ".at goes back in time";
      return std::nullopt;
    }
    last = entry.at;
    if (item.contains("idle")) {
      if (!item["idle"].is_boolean()) {
        error = where + ".idle must be true or false";
        return std::nullopt;
      }
      entry.mode = item["idle"].get<bool>() ? ScanMode::idle : ScanMode::active;
    }
    // Stays empty when the key is absent, and runScan then skips the revalidation; 0 is a value
    // like others and does run it.
    if (item.contains("revalidate")) {
      const auto& age = item["revalidate"];
      if (!age.is_number() || !std::isfinite(age.get<double>()) || age.get<double>() < 0) {
        error = where + ".revalidate must be a non-negative number";
        return std::nullopt;
      }
      entry.revalidate = age.get<double>();
    }
    if (!item.contains("finder")) {
      error = where + " has no \"finder\"";
      return std::nullopt;
    }
    auto loaded = finderTreeFromJSON(item["finder"]);
    if (const auto* failed = std::get_if<FinderTreeError>(&loaded)) {
      error = where + ".finder: " + failed->message;
      return std::nullopt;
    }
    // std::get throws on the wrong alternative; the branch above has ruled the error out.
    entry.finder = std::move(std::get<FinderState>(loaded));
    entries.push_back(std::move(entry));
  }
  return entries;
}

nlohmann::json orNull(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// "rootSearch" takes three forms: null when there is none, the text "directory", or {"icons":
// [...]} with the URLs. iconURLs is dereferenced only once isDirectory has said no.
nlohmann::json destinationJson(const std::optional<CopyDestination>& destination) {
  if (!destination) return nullptr;
  nlohmann::json rootSearch = nullptr;
  if (destination->rootSearch) {
    if (destination->rootSearch->isDirectory()) {
      rootSearch = "directory";
    } else {
      nlohmann::json icons = nlohmann::json::array();
      for (const FileURL& url : *destination->rootSearch->iconURLs())
        icons.push_back(url.absoluteString());
      rootSearch = {{"icons", icons}};
    }
  }
  return {{"target", destination->target.absoluteString()},
          {"source",
           destination->source ? nlohmann::json(destination->source->absoluteString()) : nullptr},
          {"firstSeen", destination->firstSeen},
          {"maxRemaining", destination->maxRemaining},
          {"rootSearch", rootSearch}};
}

std::string resultName(const FinderScan& scan) {
  if (scan.is<FinderScan::Rows>()) return "rows";
  if (scan.is<FinderScan::QuickCopy>()) return "quickCopy";
  if (scan.is<FinderScan::PendingQuickCopy>()) return "pendingQuickCopy";
  if (scan.is<FinderScan::Hidden>()) return "hidden";
  if (scan.is<FinderScan::Unavailable>()) return "unavailable";
  // Reached by whatever the tests above let through, so a new kind of scan would print as
  // "finderExited" until it has a test of its own.
  return "finderExited";
}

// Gives an empty list for any result other than rows; "result" tells that apart from a rows scan
// that found none.
nlohmann::json rowsJson(const FinderScan& scan, const InMemoryAccessibility& ax) {
  nlohmann::json rows = nlohmann::json::array();
  const auto* found = scan.get<FinderScan::Rows>();
  if (!found) return rows;
  for (const Transfer& row : found->transfers) {
    // Turns the button back into its id in the scripted tree, so that output and script can be
    // matched. Null stands for no button and for a button without an id.
    const auto cancel = row.cancelButton ? ax.idOf(*row.cancelButton) : std::nullopt;
    rows.push_back(
        {{"id", row.id},
         {"fraction", row.fractionCompleted ? nlohmann::json(*row.fractionCompleted) : nullptr},
         {"indeterminate", row.isIndeterminate},
         {"primary", row.primaryLabel},
         {"secondary", orNull(row.secondaryLabel)},
         {"cancel", orNull(cancel)},
         {"destination", destinationJson(row.destination)}});
  }
  return rows;
}

nlohmann::json undoJson(const std::optional<UndoState>& state) {
  if (!state) return nullptr;
  return {{"state", std::string(undoKindName(state->kind))}, {"name", orNull(state->name)}};
}

}  // namespace

int runScan(Arguments arguments) {
  const auto folder = takeResourcesFolder(arguments);
  if (!folder) return usageError("scan: --resources needs a folder");
  if (arguments.size() != 1) return usageError("scan: usage: scan [--resources DIR] FILE");
  std::string error;
  const auto file = readJsonFile(arguments.front(), error);
  if (!file) return usageError("scan: " + error);
  const auto entries = readEntries(*file, error);
  if (!entries) return usageError("scan: " + error);

  const FinderStrings strings = loadFinderStrings(*folder);
  ManualClock clock;
  InMemoryAccessibility ax(clock);
  InMemoryWorkspace workspace;
  FinderProgressScanner scanner(ax, workspace, clock, strings);

  for (const Entry& entry : *entries) {
    // The clock never moves back: if it already stood at 5.2 for an entry at 5, it would stay at
    // 5.2, while "at" below still prints the scripted 5.
    clock.set(std::max(clock.uptime(), entry.at));
    workspace.setApplication(kFinderBundleIdentifier, entry.finder.finderProcess());
    ax.setState(entry.finder);
    // Reset once the new state is in and before the scan, so that "messages" leaves out what
    // earlier entries cost.
    ax.resetMessageCount();

    const FinderScan scan = scanner.scan(entry.mode);
    // Empty means that the entry asked for no revalidation and prints as null; 0 means that it ran
    // and evicted nothing.
    std::optional<std::size_t> evicted;
    if (entry.revalidate) evicted = scanner.revalidateBrowsers(clock.uptime(), *entry.revalidate);
    // Points into scan and is null for other results, so the top-level "destination" is filled for
    // a quick copy alone; rows carry their own.
    const auto* quick = scan.get<FinderScan::QuickCopy>();

    printJson({{"at", entry.at},
               {"result", resultName(scan)},
               {"rows", rowsJson(scan, ax)},
               {"destination", quick ? destinationJson(quick->destination) : nullptr},
               {"rowsHidden", scanner.rowsHidden()},
               {"alertShowing", scanner.alertShowing()},
               {"idleUndoTitle", orNull(scanner.idleUndoTitle())},
               {"undoState", undoJson(scanner.undoState())},
               {"evicted", evicted ? nlohmann::json(*evicted) : nullptr},
               {"messages", ax.messageCount()}});
  }
  return 0;
}

}  // namespace drovane::diag
