#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace drovane {

// What the page itself keeps across pages of one session, beyond the
// session's own state: whether System Settings shows and which pane, and
// which items are selected in each Finder window (the session's Finder has
// no selection request; the page's selection is what Copy To copies).
struct PageLocalState {
  bool settingsOpen = false;
  std::string settingsPane = "accessibility";
  std::optional<std::string> lastSettingsURL;
  std::map<std::string, std::vector<std::string>> selections;  // Finder window id -> item ids
};

// What the page shows of one file in a Finder window.
struct ItemFacts {
  bool folder = false;
  std::optional<std::uint64_t> size;
};
// What the page reads of the session home itself: facts about a path
// relative to it (none when it is gone), and its top-level folders (for
// Finder's Go menu).
struct HomeReader {
  std::function<std::optional<ItemFacts>(const std::string& relative)> facts;
  std::function<std::vector<std::string>()> folders;
};

// Reads with lstat and directory listings under `home`, never following links.
HomeReader homeReaderOf(std::filesystem::path home);

// The page's state (docs/web.md) made from the session's whole state
// (docs/desktop.md, "The session state") and the page's own state. Pure but
// for `facts`; tolerates missing or mistyped members (they show as absent).
nlohmann::json pageStateOf(const nlohmann::json& session, const PageLocalState& local,
                           const HomeReader& home);

// Opens System Settings when an application asked the session for a pane
// it had not asked for before.
void followSettingsURL(const nlohmann::json& session, PageLocalState& local);

}  // namespace drovane
