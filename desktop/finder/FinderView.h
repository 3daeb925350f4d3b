#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/finder/WindowPlacement.h"
#include "platform/foundation/ProcessID.h"

namespace drovane::desktop {

// What the simulated Finder shows at one moment, as plain values: the input
// of its Accessibility tree (FinderTree.h). Every id is unique within a
// view and never reused for another element while the session runs.

// One row of the progress window: label, bar, stop button, size line.
struct ProgressRowView {
  std::string id;  // the row; its parts add ".label", ".bar", ".stop", ".detail"
  std::string primary;
  std::optional<std::string> secondary;
  std::optional<double> percent;  // absent: indeterminate
};

// A sheet over the progress window (the name-conflict dialog).
struct SheetView {
  std::string id;
  std::string message;
  std::vector<std::pair<std::string, std::string>> buttons;  // id, title
};

// One browser window over a folder of the home.
struct BrowserView {
  std::string id;
  std::filesystem::path folder;
  std::vector<std::string> names;     // listed items, in the window's order
  std::vector<std::string> selected;  // names among them
  WindowFrame frame;
};

enum class ProgressWindowState { none, open, closed };

struct FinderView {
  bool running = true;
  ProcessID pid = 0;
  std::string idPrefix;  // unique per launch, so a relaunched Finder's elements are new
  std::vector<BrowserView> browsers;  // front to back
  ProgressWindowState progressWindow = ProgressWindowState::none;
  bool progressInFront = true;
  WindowFrame progressFrame;
  std::string progressTitle;
  std::vector<ProgressRowView> rows;
  std::optional<SheetView> sheet;
  std::string undoTitle;
  bool undoEnabled = false;
  std::string redoTitle;
  std::string showProgressTitle;
  bool showProgressEnabled = false;
};

}  // namespace drovane::desktop
