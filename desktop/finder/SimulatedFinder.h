#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "desktop/finder/CopyJob.h"
#include "desktop/finder/CopyRate.h"
#include "desktop/finder/FinderView.h"
#include "desktop/finder/FinderVocabulary.h"
#include "desktop/finder/SessionHome.h"
#include "platform/foundation/ProcessID.h"
#include "platform/runtime/Runtime.h"

namespace drovane::desktop {

// How the user answers the name-conflict dialog.
enum class ConflictAnswer { keepBoth, stop, replace };

// Switches that make Finder misbehave, for tests and demonstrations.
struct FinderFaults {
  bool hung = false;        // answers no Accessibility message at all
  double slowSeconds = 0;   // every answer comes this much later
  bool pressFails = false;  // a press works but reports failure
};

// Why a request to Finder was refused, for the control surface.
struct Failure {
  std::string message;
};

// Either a result or why there is none.
template <typename T>
using Outcome = std::variant<T, Failure>;

// A Finder that makes real copies inside the session home: browser windows
// over its folders, copies and duplicates of one or several items, the
// progress window with one row per operation (labels in the session's
// language), the name-conflict sheet and Finder's alerts, the Window menu's
// show-progress item and the Edit menu's undo item naming the last copy.
//
// Threads: main thread only (the session's runtime); `onChange` is called
// there after every change of what Finder shows, and ten times a second
// while copies run.
class SimulatedFinder {
 public:
  struct Options {
    double rowDelay = 0.5;         // how long a copy runs before its row shows
    double stoppingSeconds = 0.3;  // how long a stopped row says "Stopping…"
    ProcessID firstPid = 0;
    // Where new windows go: the main screen below its menu bar.
    WindowFrame windowArea{0, 0, 1512, 958};
    // Where a moved window may go: every screen below its menu bar.
    WindowFrame reach{0, 0, 1512, 958};
  };

  SimulatedFinder(Runtime& runtime, const SessionHome& home, FinderVocabulary vocabulary,
                  CopyRate& rate, Options options, std::function<void()> onChange);
  ~SimulatedFinder();
  SimulatedFinder(const SimulatedFinder&) = delete;
  SimulatedFinder& operator=(const SimulatedFinder&) = delete;

  // What Finder shows now.
  FinderView view() const;
  // Finder's windows and rows for the control surface.
  nlohmann::json stateJSON() const;

  bool running() const { return running_; }
  // Whether every copy worker has ended (finished, stopped or failed, its
  // leftovers removed), so what is on disk no longer changes until the next
  // copy starts. Lets callers wait for the real copy threads rather than
  // guess how long they take.
  bool copyWorkersIdle() const;
  ProcessID pid() const { return pid_; }
  const FinderVocabulary& vocabulary() const { return vocabulary_; }
  // Switches Finder's language: every label (rows, menus, the undo item,
  // window titles) is worded from the new vocabulary from the next view
  // on; copies in flight keep running.
  void setVocabulary(FinderVocabulary vocabulary);

  // Copies items (paths in the home) into a folder, as a drag from one
  // browser window to another: a window on the sources' folder selects
  // them and a window on the destination comes to the front. Answers the
  // operation's number.
  Outcome<int> copy(const std::vector<std::string>& sources, const std::string& destination);
  // Duplicates items in their own folder ("Report copy.pdf").
  Outcome<int> duplicate(const std::vector<std::string>& sources);

  // The row's stop button: the copy stops and what it wrote is removed. An
  // operation that asks or shows an alert ends at once.
  bool stop(int operation);
  // Answers the sheet that shows: the name-conflict sheet (Replace may turn
  // it into an alert saying why not), or an alert, whose one button is
  // answered as `stop`.
  bool answerConflict(ConflictAnswer answer);
  // Closes the progress window, or shows it again (the Window menu item).
  void showProgressWindow(bool show);

  Outcome<std::string> openBrowser(const std::string& folder);
  bool closeBrowser(const std::string& windowId);
  // A window dragged by its title bar to a new bottom-left corner (kept
  // where its title bar can be reached again), and a window clicked: it
  // comes to the front. Both answer false for a window Finder does not show.
  bool moveWindow(const std::string& windowId, double x, double y);
  bool bringWindowToFront(const std::string& windowId);

  // A press that reached one of Finder's buttons through Accessibility.
  void press(const std::string& elementId);

  void quit();
  void launch(ProcessID pid);

  // Called when copies finish or fail, for the log; absent: nothing.
  std::function<void(const std::string&)> onMessage;

 private:
  struct Operation;
  struct Browser {
    int number;
    std::filesystem::path folder;
    std::vector<std::string> selected;
    WindowFrame frame;
  };

  // Each folder is held once per request, so items of one folder share it.
  using HeldFolders = std::map<std::filesystem::path, std::shared_ptr<const HeldFolder>>;

  // A source resolved in the home, with its folder held from now on.
  std::optional<CopyItem> sourceItem(const std::string& source, HeldFolders& held,
                                     std::string& error) const;
  Outcome<int> begin(std::vector<CopyItem> items, const std::filesystem::path& destination,
                     std::shared_ptr<const HeldFolder> destinationFolder, bool duplicate);
  void startCopy(Operation& operation);
  // Replace: removes the items in the way and starts the copy, unless one
  // of them holds (or is) an item being copied or another copy writes it.
  void replace(Operation& operation);
  std::optional<std::string> whyNotReplaceable(const Operation& operation) const;
  // Ends the operation with an alert saying why; its button dismisses it.
  void showAlert(Operation& operation, std::string message);
  // The operation whose sheet shows: the first that asks or alerts.
  Operation* sheetOwner();
  void remove(const Operation& operation);
  // In `folder` on disk, or the new item of a copy that has not written it
  // yet.
  bool nameTaken(const HeldFolder& folder, const std::filesystem::path& path) const;
  void tick();
  void ensureTicking();
  void changed();
  Operation* find(int number);
  // How many copies are writing now, each at its share of the rate.
  std::size_t copiesSharingTheRate() const;
  ProgressRowView rowView(const Operation& operation, std::size_t sharing) const;
  Browser& browserOn(const std::filesystem::path& folder);
  void bringToFront(const std::filesystem::path& folder);
  std::string browserId(const Browser& browser) const;
  // The progress window's frame: its bottom-left corner stays put while its
  // height follows its rows.
  WindowFrame progressFrame(std::size_t rows) const;
  std::vector<WindowFrame> framesShown() const;
  void finishOperation(const Operation& operation);
  std::string idPrefix() const;
  std::string undoTitle() const;

  Runtime& runtime_;
  const SessionHome& home_;
  FinderVocabulary vocabulary_;
  CopyRate& rate_;
  Options options_;
  std::function<void()> onChange_;
  std::shared_ptr<bool> alive_;

  bool running_ = true;
  ProcessID pid_;
  int generation_ = 1;
  int nextOperation_ = 1;
  int nextBrowser_ = 1;
  std::vector<std::unique_ptr<Operation>> operations_;
  std::vector<Browser> browsers_;  // front to back
  bool progressClosed_ = false;    // the user closed the progress window
  bool progressInFront_ = true;
  double progressX_ = 0;  // the progress window's bottom-left corner
  double progressY_ = 0;
  std::size_t undoCount_ = 0;  // items of the last finished copy
  std::string undoName_;       // its first item's name
  bool undoEnabled_ = false;
  bool ticking_ = false;
};

}  // namespace drovane::desktop
