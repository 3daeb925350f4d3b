/*
 * Keeps the state of a simulated Finder: browsers, copy operations, the progress window and the
 * sheet on show. copy and duplicate turn paths into CopyItems with held folders; begin settles
 * their targets, then starts a CopyJob or waits at a sheet for answerConflict. While copies run or
 * stop, ensureTicking posts tick, which polls the jobs and moves their operations on. Methods
 * change this state and call changed; view and stateJSON build a fresh picture from it on request.
 * Element ids start with the launch's generation, so those of an earlier launch match nothing.
 */
#include "desktop/finder/SimulatedFinder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <system_error>

#include "desktop/finder/FinderAlerts.h"

namespace drovane::desktop {
namespace fs = std::filesystem;
namespace {

// Seconds between two ticks. The row delay and the stopping time are only looked at in a tick, so
// each takes effect up to about this much late.
constexpr double kTickSeconds = 0.1;
// The most names a browser shows. The cut comes after sorting, so the first names in byte order
// are kept.
constexpr std::size_t kMaxListed = 200;

// Finder's windows in points: a browser's size, the progress window's
// width and the height its chrome and each row take, the title bar, and
// how much of a window stays on screen when it is dragged off an edge.
constexpr double kBrowserWidth = 520;
constexpr double kBrowserHeight = 300;
constexpr double kProgressWidth = 480;
constexpr double kProgressChrome = 70;
constexpr double kProgressRowHeight = 62;
constexpr double kProgressMinHeight = 140;
constexpr double kTitleBarHeight = 28;
constexpr double kWindowGrip = 60;
constexpr double kWindowInset = 40;

nlohmann::json frameJSON(const WindowFrame& frame) {
  return nlohmann::json::array({frame.x, frame.y, frame.width, frame.height});
}

// "Report.pdf" -> "Report copy.pdf", then "Report copy 2.pdf", ...
fs::path duplicateName(const fs::path& source, const std::function<bool(const fs::path&)>& taken) {
  // Only the last extension is split off: "Archive.tar.gz" becomes "Archive.tar copy.gz". A name
  // such as ".profile" counts as all stem and becomes ".profile copy".
  const fs::path folder = source.parent_path();
  const std::string stem = source.stem().string();
  const std::string extension = source.extension().string();
  for (int number = 1;; ++number) {
    const std::string suffix = number == 1 ? " copy" : " copy " + std::to_string(number);
    fs::path candidate = folder / (stem + suffix + extension);
    if (!taken(candidate)) return candidate;
  }
}

// "Report.pdf" -> "Report 2.pdf", ... (keep both)
fs::path keepBothName(const fs::path& target, const std::function<bool(const fs::path&)>& taken) {
  const fs::path folder = target.parent_path();
  const std::string stem = target.stem().string();
  const std::string extension = target.extension().string();
  // Counting starts at 2 because the target itself stands for the first. The number is added to
  // the whole stem, so a taken "Report 2.pdf" leads to "Report 2 2.pdf".
  for (int number = 2;; ++number) {
    fs::path candidate = folder / (stem + " " + std::to_string(number) + extension);
    if (!taken(candidate)) return candidate;
  }
}

// Compares the paths as text, without touching the disk. Equal paths count as within, since their
// relative path is ".".
bool isWithin(const fs::path& inner, const fs::path& outer) {
  auto relative = inner.lexically_relative(outer);
  return !relative.empty() && *relative.begin() != "..";
}

// An error ends the listing without throwing: a folder that cannot be opened gives an empty list,
// and one that fails midway gives the names read so far. Names that start with a dot are left out.
std::vector<std::string> listedNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code code;
  for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
    std::string name = it->path().filename().string();
    if (!name.empty() && name[0] != '.') names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  if (names.size() > kMaxListed) names.resize(kMaxListed);
  return names;
}

}  // namespace

// One copy, from begin until it is removed by tick, stop, an answer to its sheet, or quit. It
// starts as asking or copying. An answer turns asking into copying, or into failed when a
// replacement is refused; a running copy goes on to failed or stopping, or is removed when it
// finishes.
struct SimulatedFinder::Operation {
  // failed: an alert says why the operation ended, until it is dismissed.
  enum class Stage { asking, copying, stopping, failed };
  int number = 0;
  fs::path destination;
  // The destination held open since the copy was requested. Names are looked up and removed
  // through it, so they concern this folder even if `destination` leads elsewhere by then.
  std::shared_ptr<const HeldFolder> destinationFolder;
  std::vector<CopyItem> items;
  // Items whose name is taken, in the destination or by an earlier item.
  std::vector<std::size_t> conflicts;
  // Clock uptime, as is stoppingSince; tick measures the row delay from here.
  double startedAt = 0;
  Stage stage = Stage::copying;
  // Null until startCopy, so also while asking and in an operation that failed because its
  // replacement was refused.
  std::unique_ptr<CopyJob> job;
  double stoppingSince = 0;
  // Once set it stays set: a row does not vanish before its operation does.
  bool rowShown = false;
  std::string alert;
};

// alive_ matters only for the weak references taken from it. The posted tick checks one before it
// touches this object, so a tick that comes after destruction does nothing.
SimulatedFinder::SimulatedFinder(Runtime& runtime, const SessionHome& home,
                                 FinderVocabulary vocabulary, CopyRate& rate, Options options,
                                 std::function<void()> onChange)
    : runtime_(runtime),
      home_(home),
      vocabulary_(std::move(vocabulary)),
      rate_(rate),
      options_(options),
      onChange_(std::move(onChange)),
      alive_(std::make_shared<bool>(true)),
      pid_(options.firstPid),
      // The progress window starts at the bottom left, as Finder shows it.
      progressX_(options.windowArea.x + kWindowInset),
      progressY_(options.windowArea.y + kWindowInset) {}

// Defined here, where Operation is a complete type, as destroying the operations requires.
SimulatedFinder::~SimulatedFinder() = default;

// `folder` must be the one that holds `path`, since the disk is asked for the last part only. A
// link counts as taken even when its target is missing. The targets of operations that ask or have
// failed count too. An operation still being built in begin is not in the list yet, which is why
// begin checks its own items separately.
bool SimulatedFinder::nameTaken(const HeldFolder& folder, const fs::path& path) const {
  // A running copy's worker may not have created its item yet; the name is
  // still spoken for.
  return folder.status(path.filename().string()).has_value() ||
         std::any_of(operations_.begin(), operations_.end(), [&](const auto& operation) {
           return std::any_of(operation->items.begin(), operation->items.end(),
                              [&](const CopyItem& item) { return item.target == path; });
         });
}

// A stopping operation counts as busy until its job has left the copying phase; operations without
// a job do not count.
bool SimulatedFinder::copyWorkersIdle() const {
  return std::none_of(operations_.begin(), operations_.end(), [](const auto& operation) {
    return operation->job && operation->job->phase() == CopyPhase::copying;
  });
}

// The closing dot is part of the match: "f1." is no prefix of "f12.w3", while "f1" would be.
std::string SimulatedFinder::idPrefix() const { return "f" + std::to_string(generation_) + "."; }

void SimulatedFinder::changed() {
  if (onChange_) onChange_();
}

SimulatedFinder::Operation* SimulatedFinder::find(int number) {
  for (auto& operation : operations_) {
    if (operation->number == number) return operation.get();
  }
  return nullptr;
}

// There is at most one browser per folder. A new one is added at the back of the front-to-back
// list, so callers that want it in front call bringToFront afterwards. Adding may move the other
// browsers, so a returned reference should not be kept across another call.
SimulatedFinder::Browser& SimulatedFinder::browserOn(const fs::path& folder) {
  for (Browser& browser : browsers_) {
    if (browser.folder == folder) return browser;
  }
  const WindowFrame frame =
      placeWhereItCoversLeast(options_.windowArea, kBrowserWidth, kBrowserHeight, framesShown());
  browsers_.push_back(Browser{nextBrowser_++, folder, {}, frame});
  return browsers_.back();
}

// Built from the browser's own number and not its place in the list, so the id stays the same when
// windows change order.
std::string SimulatedFinder::browserId(const Browser& browser) const {
  return idPrefix() + "w" + std::to_string(browser.number);
}

// The height follows the rows: one row needs 70 + 62 = 132 points and gets the minimum of 140, two
// get 70 + 124 = 194. Zero rows are treated as one.
WindowFrame SimulatedFinder::progressFrame(std::size_t rows) const {
  const double height = std::max(
      kProgressMinHeight,
      kProgressChrome + static_cast<double>(std::max<std::size_t>(1, rows)) * kProgressRowHeight);
  return WindowFrame{progressX_, progressY_, kProgressWidth, height};
}

std::vector<WindowFrame> SimulatedFinder::framesShown() const {
  std::vector<WindowFrame> frames;
  for (const Browser& browser : browsers_) frames.push_back(browser.frame);
  const std::size_t rows = static_cast<std::size_t>(std::count_if(
      operations_.begin(), operations_.end(), [](const auto& each) { return each->rowShown; }));
  // The progress window takes up room only while view would report it as open: at least one row is
  // shown and the user has not closed it.
  if (rows > 0 && !progressClosed_) frames.push_back(progressFrame(rows));
  return frames;
}

bool SimulatedFinder::moveWindow(const std::string& windowId, double x, double y) {
  if (!running_) return false;
  const FinderView shown = view();
  if (windowId == idPrefix() + "progress" && shown.progressWindow == ProgressWindowState::open) {
    const WindowFrame moved =
        keptWithinReach({x, y, shown.progressFrame.width, shown.progressFrame.height},
                        options_.reach, kTitleBarHeight, kWindowGrip);
    // Only the position is stored; the size is worked out from the number of rows each time the
    // frame is asked for.
    progressX_ = moved.x;
    progressY_ = moved.y;
    changed();
    return true;
  }
  for (Browser& browser : browsers_) {
    if (browserId(browser) != windowId) continue;
    browser.frame = keptWithinReach({x, y, browser.frame.width, browser.frame.height},
                                    options_.reach, kTitleBarHeight, kWindowGrip);
    changed();
    return true;
  }
  return false;
}

bool SimulatedFinder::bringWindowToFront(const std::string& windowId) {
  if (!running_) return false;
  if (windowId == idPrefix() + "progress" && view().progressWindow == ProgressWindowState::open) {
    // The progress window is not in the browsers' list. This flag alone says whether it lies in
    // front of all of them or behind them.
    progressInFront_ = true;
    changed();
    return true;
  }
  for (const Browser& browser : browsers_) {
    if (browserId(browser) != windowId) continue;
    // The rotation reorders the list this loop runs over, so the loop is left right after it.
    bringToFront(fs::path(browser.folder));
    changed();
    return true;
  }
  return false;
}

// The rotation keeps the others in order: bringing C forward in A, B, C gives C, A, B. A folder
// without a browser changes no order, but the progress window still goes behind the browsers.
void SimulatedFinder::bringToFront(const fs::path& folder) {
  auto found = std::find_if(browsers_.begin(), browsers_.end(),
                            [&](const Browser& browser) { return browser.folder == folder; });
  if (found != browsers_.end()) std::rotate(browsers_.begin(), found, found + 1);
  progressInFront_ = false;
}

// Resolves one source and holds the folder it lies in. `held` is shared by the sources of one
// request, so items from the same folder use one descriptor. The target is left empty for the
// caller to fill in.
std::optional<CopyItem> SimulatedFinder::sourceItem(const std::string& source, HeldFolders& held,
                                                    std::string& error) const {
  auto path = home_.resolve(source, error);
  if (!path) return std::nullopt;
  if (*path == home_.root()) {
    error = "cannot copy the home itself";
    return std::nullopt;
  }
  std::shared_ptr<const HeldFolder>& from = held[path->parent_path()];
  if (!from) from = home_.hold(path->parent_path(), error);
  if (!from) return std::nullopt;
  // Asked through the held folder and without following links, so a link whose target is missing
  // can still be copied as a link.
  if (!from->status(path->filename().string())) {
    error = "no such item: " + source;
    return std::nullopt;
  }
  return CopyItem{*path, {}, from};
}

Outcome<int> SimulatedFinder::copy(const std::vector<std::string>& sources,
                                   const std::string& destination) {
  if (!running_) return Failure{"Finder is not running"};
  std::string error;
  auto folder = home_.resolveFolder(destination, error);
  if (!folder) return Failure{error};
  HeldFolders held;
  // The destination goes into the map first, so a source that lies in the same folder shares its
  // descriptor.
  std::shared_ptr<const HeldFolder>& into = held[*folder];
  into = home_.hold(*folder, error);
  if (!into) return Failure{error};
  std::vector<CopyItem> items;
  for (const std::string& source : sources) {
    std::optional<CopyItem> item = sourceItem(source, held, error);
    if (!item) return Failure{error};
    // Copying A into A/B would make the copy part of its own source. The destination has its links
    // resolved by now, so a link that leads back into the source is caught as well.
    if (item->source == *folder || isWithin(*folder, item->source))
      return Failure{"cannot copy a folder into itself: " + source};
    item->target = *folder / item->source.filename();
    // Items are only gathered here; one bad source fails the whole request before any operation
    // exists.
    items.push_back(std::move(*item));
  }
  return begin(std::move(items), *folder, held[*folder], false);
}

Outcome<int> SimulatedFinder::duplicate(const std::vector<std::string>& sources) {
  if (!running_) return Failure{"Finder is not running"};
  std::string error;
  HeldFolders held;
  std::vector<CopyItem> items;
  for (const std::string& source : sources) {
    std::optional<CopyItem> item = sourceItem(source, held, error);
    if (!item) return Failure{error};
    // Comparing with the first item is enough to keep all of them in one folder, which begin then
    // takes as the destination.
    if (!items.empty() && items.front().source.parent_path() != item->source.parent_path())
      return Failure{"duplicated items must share a folder"};
    items.push_back(std::move(*item));
  }
  if (items.empty()) return Failure{"nothing to duplicate"};
  const fs::path folder = items.front().source.parent_path();
  // Folder and handle are copied out first, because the items they come from are moved away in the
  // call below.
  std::shared_ptr<const HeldFolder> into = items.front().from;
  return begin(std::move(items), folder, std::move(into), true);
}

// Settles the target of each item, records the copy in the browsers and returns the operation's
// number. Items that stay in their folder are renamed and so cannot conflict; the rest keep their
// name, and a taken one is noted by index. With no conflict the copy starts at once, its row
// hidden until tick finds the row delay over.
Outcome<int> SimulatedFinder::begin(std::vector<CopyItem> items, const fs::path& destination,
                                    std::shared_ptr<const HeldFolder> destinationFolder,
                                    bool duplicate) {
  if (items.empty()) return Failure{"nothing to copy"};
  auto operation = std::make_unique<Operation>();
  operation->number = nextOperation_++;
  operation->destination = destination;
  operation->destinationFolder = std::move(destinationFolder);
  operation->startedAt = runtime_.clock().uptime();
  const HeldFolder& into = *operation->destinationFolder;
  for (std::size_t index = 0; index < items.size(); ++index) {
    CopyItem& item = items[index];
    // Earlier items of this copy speak for their names too.
    const auto claimed = [&](const fs::path& path) {
      // Copying a/X.txt and b/X.txt into c makes the second a conflict even when c is empty,
      // because the first already claims c/X.txt.
      return std::any_of(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(index),
                         [&](const CopyItem& earlier) { return earlier.target == path; });
    };
    // Copying into the item's own folder duplicates it, as Finder does.
    if (duplicate || item.source.parent_path() == destination) {
      item.target = duplicateName(item.source, [&](const fs::path& path) {
        return nameTaken(into, path) || claimed(path);
      });
    } else if (nameTaken(into, item.target) || claimed(item.target)) {
      operation->conflicts.push_back(index);
    }
  }
  operation->items = std::move(items);

  // Like a drag from the sources' window to the destination's.
  const fs::path sourceFolder = operation->items.front().source.parent_path();
  Browser& from = browserOn(sourceFolder);
  // Finished with this reference before browserOn is called for the destination, which may add a
  // browser and move this one.
  from.selected.clear();
  for (const CopyItem& item : operation->items)
    from.selected.push_back(item.source.filename().string());
  browserOn(destination);
  bringToFront(destination);

  if (operation->conflicts.empty()) {
    startCopy(*operation);
  } else {
    operation->stage = Operation::Stage::asking;
    operation->rowShown = true;
    progressClosed_ = false;
    progressInFront_ = true;
  }
  // Read before the operation is moved into the list. The ticks are arranged after that move,
  // since ensureTicking looks for running copies in the list.
  const int number = operation->number;
  operations_.push_back(std::move(operation));
  ensureTicking();
  changed();
  return number;
}

// The targets must be settled by now. The home's handle is present, because hold gives out no
// destination without it.
void SimulatedFinder::startCopy(Operation& operation) {
  operation.stage = Operation::Stage::copying;
  operation.job = std::make_unique<CopyJob>(CopyPlace{home_.folder(), operation.destinationFolder},
                                            operation.items, rate_);
}

// Keeps the operation in the list, so that its alert can be shown and later dismissed. The job may
// be absent, when a replacement was refused, or present, when the copy itself failed.
void SimulatedFinder::showAlert(Operation& operation, std::string message) {
  operation.stage = Operation::Stage::failed;
  operation.alert = std::move(message);
  operation.rowShown = true;
  progressClosed_ = false;
  progressInFront_ = true;
}

// Looks at each conflict before replace removes anything, and returns the message for the first
// that must not be replaced, or nothing when all may be. Items are compared by identity, so one
// reached under another name or path is still recognised.
std::optional<std::string> SimulatedFinder::whyNotReplaceable(const Operation& operation) const {
  const std::shared_ptr<const HeldFolder> home = home_.folder();
  // The items being copied and every folder above them, up to the home.
  std::vector<ItemIdentity> sources;
  std::vector<ItemIdentity> holders;
  for (const CopyItem& item : operation.items) {
    if (auto status = item.from->status(item.source.filename().string()))
      sources.push_back(identityOf(*status));
    if (home) {
      // An example of what this prevents: copying Documents/Work/Documents into the home would
      // replace the outer Documents, which holds the source.
      const std::vector<ItemIdentity> chain = item.from->chainUpTo(*home);
      holders.insert(holders.end(), chain.begin(), chain.end());
    }
  }
  for (std::size_t index : operation.conflicts) {
    const fs::path& target = operation.items[index].target;
    const std::string name = target.filename().string();
    // Another copy is writing it, or will.
    const bool inUse = std::any_of(operations_.begin(), operations_.end(), [&](const auto& other) {
      return other.get() != &operation &&
             std::any_of(other->items.begin(), other->items.end(),
                         [&](const CopyItem& item) { return item.target == target; });
    });
    if (inUse) return inUseMessage(name);
    const auto existing = operation.destinationFolder->status(name);
    // Nothing on disk has the name: it was claimed by an earlier item of this copy, or what held
    // it has gone since.
    if (!existing) continue;
    const ItemIdentity identity = identityOf(*existing);
    // Copying c/X.txt and a/X.txt into c leads here. The first becomes "X copy.txt", but the
    // second would replace c/X.txt, which the first still has to read.
    if (std::find(sources.begin(), sources.end(), identity) != sources.end())
      return isItemBeingCopiedMessage(name);
    if (std::find(holders.begin(), holders.end(), identity) != holders.end())
      return containsItemBeingCopiedMessage(name);
  }
  return std::nullopt;
}

// The order matters: refusals are settled first, then the destination's place, and only then are
// items removed and the copy started. Each refusal or failure ends in an alert, and no job is
// started.
void SimulatedFinder::replace(Operation& operation) {
  if (std::optional<std::string> refusal = whyNotReplaceable(operation)) {
    showAlert(operation, std::move(*refusal));
    return;
  }
  const HeldFolder& into = *operation.destinationFolder;
  // The sheet may have waited a long time, and a held folder stays usable after it is moved. Its
  // parents are walked again so that nothing is removed once it has left the home.
  if (!home_.folder() || !into.within(*home_.folder())) {
    showAlert(operation, destinationGoneMessage());
    return;
  }
  for (std::size_t index : operation.conflicts) {
    const std::string name = operation.items[index].target.filename().string();
    // Removed through the held destination: a link there is removed itself,
    // never followed, and a folder is walked by descriptors.
    int error = 0;
    // The name may be free by now: two items of this copy can conflict over one name, and the
    // first of them has then removed it already.
    if (into.status(name) && !into.remove(name, std::nullopt, &error)) {
      showAlert(operation, copyErrorMessage(error, name));
      return;
    }
  }
  // Two items of this copy with one name: the later one replaces the
  // earlier, as it would had the earlier been copied first.
  std::vector<CopyItem> kept;
  for (std::size_t index = 0; index < operation.items.size(); ++index) {
    const CopyItem& item = operation.items[index];
    // With a/X.txt and b/X.txt both going to c/X.txt, the first finds a later item with its target
    // and is dropped; the second is kept.
    const bool replacedLater = std::any_of(
        operation.items.begin() + static_cast<std::ptrdiff_t>(index) + 1, operation.items.end(),
        [&](const CopyItem& later) { return later.target == item.target; });
    if (!replacedLater) kept.push_back(item);
  }
  operation.items = std::move(kept);
  // The indices refer to the list before it was shortened, so they must not outlive it.
  operation.conflicts.clear();
  startCopy(operation);
}

// Picks the oldest operation that waits for an answer. view shows the sheet of the same one, so an
// answer reaches the operation the user sees.
SimulatedFinder::Operation* SimulatedFinder::sheetOwner() {
  for (auto& operation : operations_) {
    if (operation->stage == Operation::Stage::asking ||
        operation->stage == Operation::Stage::failed)
      return operation.get();
  }
  return nullptr;
}

// Destroys the operation, so callers must not use their reference to it afterwards.
void SimulatedFinder::remove(const Operation& operation) {
  std::erase_if(operations_, [&](const auto& each) { return each.get() == &operation; });
}

bool SimulatedFinder::answerConflict(ConflictAnswer answer) {
  Operation* found = sheetOwner();
  if (!found) return false;
  Operation& operation = *found;
  if (operation.stage == Operation::Stage::failed) {
    // The alert's one button.
    if (answer != ConflictAnswer::stop) return false;
    remove(operation);
    changed();
    return true;
  }
  switch (answer) {
    case ConflictAnswer::stop:
      remove(operation);
      break;
    case ConflictAnswer::keepBoth:
      for (std::size_t index : operation.conflicts) {
        // This operation is in the list, so nameTaken also sees the targets given out in this
        // loop. Two items named X.txt become "X 2.txt" and "X 3.txt" if both names are free.
        operation.items[index].target = keepBothName(
            operation.items[index].target,
            [&](const fs::path& path) { return nameTaken(*operation.destinationFolder, path); });
      }
      operation.conflicts.clear();
      startCopy(operation);
      break;
    case ConflictAnswer::replace:
      replace(operation);
      break;
  }
  // The ticks end while only sheets wait, so a copy started by the answer has to bring them back.
  ensureTicking();
  changed();
  return true;
}

bool SimulatedFinder::stop(int number) {
  Operation* operation = find(number);
  if (!operation) return false;
  // No copy is running in these stages, so the operation can go at once.
  if (operation->stage == Operation::Stage::asking ||
      operation->stage == Operation::Stage::failed) {
    remove(*operation);
    changed();
    return true;
  }
  // A second stop is accepted but does not restart the stopping time.
  if (operation->stage == Operation::Stage::stopping) return true;
  operation->stage = Operation::Stage::stopping;
  operation->stoppingSince = runtime_.clock().uptime();
  // The job is only told to stop here; tick removes the operation once the job has left the
  // copying phase.
  if (operation->job) operation->job->stop();
  changed();
  return true;
}

// Sets the user's wish only. Without a row to show, view reports no progress window whatever the
// flag says.
void SimulatedFinder::showProgressWindow(bool show) {
  progressClosed_ = !show;
  if (show) progressInFront_ = true;
  changed();
}

Outcome<std::string> SimulatedFinder::openBrowser(const std::string& folder) {
  if (!running_) return Failure{"Finder is not running"};
  std::string error;
  auto path = home_.resolveFolder(folder, error);
  if (!path) return Failure{error};
  // The number is taken before bringToFront, which moves the browsers about and would leave a
  // reference pointing at another one.
  const int number = browserOn(*path).number;
  bringToFront(*path);
  changed();
  return idPrefix() + "w" + std::to_string(number);
}

bool SimulatedFinder::closeBrowser(const std::string& windowId) {
  auto found = std::find_if(browsers_.begin(), browsers_.end(),
                            [&](const Browser& browser) { return browserId(browser) == windowId; });
  if (found == browsers_.end()) return false;
  browsers_.erase(found);
  changed();
  return true;
}

// Reads the ids that view and rowView hand out, with ".stop" added to a row's id for its button.
// An id with another prefix or ending does nothing.
void SimulatedFinder::press(const std::string& elementId) {
  const std::string prefix = idPrefix();
  if (elementId.rfind(prefix, 0) != 0) return;
  const std::string rest = elementId.substr(prefix.size());
  // "op" and ".stop" make 7 characters, so a longer id has something between them. For "op12.stop"
  // atoi starts after "op" and ends at the dot, giving 12.
  if (rest.rfind("op", 0) == 0 && rest.size() > 7 && rest.ends_with(".stop")) {
    stop(std::atoi(rest.c_str() + 2));
  } else if (rest.rfind("alert", 0) == 0) {
    if (rest.ends_with(".stop")) answerConflict(ConflictAnswer::stop);
  } else if (rest.rfind("conflict", 0) == 0) {
    if (rest.ends_with(".keepBoth")) answerConflict(ConflictAnswer::keepBoth);
    if (rest.ends_with(".stop")) answerConflict(ConflictAnswer::stop);
    if (rest.ends_with(".replace")) answerConflict(ConflictAnswer::replace);
  }
}

// The browsers stay in the list, so the next launch shows them again. A tick still pending finds
// no operations and posts no other.
void SimulatedFinder::quit() {
  if (!running_) return;
  running_ = false;
  // Quitting abandons Finder's copies; each removes what it wrote.
  operations_.clear();
  progressClosed_ = false;
  changed();
}

void SimulatedFinder::launch(ProcessID pid) {
  // A launch over a running Finder ends its copies first, as quitting would.
  if (running_) quit();
  running_ = true;
  pid_ = pid;
  ++generation_;  // new elements: no handle of the old Finder finds them
  undoCount_ = 0;
  undoName_.clear();
  undoEnabled_ = false;
  changed();
}

// Keeps at most one tick pending, with ticking_ as the mark. It is called after each step that may
// have started a copy, and by tick itself to go on.
void SimulatedFinder::ensureTicking() {
  // A sheet or an alert waits for the user and changes nothing by itself,
  // so only copies that run keep the ticks going.
  const bool running = std::any_of(operations_.begin(), operations_.end(), [](const auto& each) {
    return each->stage == Operation::Stage::copying || each->stage == Operation::Stage::stopping;
  });
  if (ticking_ || !running) return;
  ticking_ = true;
  std::weak_ptr<bool> alive = alive_;
  runtime_.postToMainAfter(kTickSeconds, [this, alive] {
    if (alive.expired()) return;
    // Cleared before tick runs, since the call to ensureTicking at its end would otherwise post
    // nothing and the ticks would end.
    ticking_ = false;
    tick();
  });
}

// The Undo item describes the copy that finished last. There is a first item to name, because
// begin refuses an empty list and replace keeps the last item for each target.
void SimulatedFinder::finishOperation(const Operation& operation) {
  undoCount_ = operation.items.size();
  undoName_ = operation.items[0].target.filename().string();
  undoEnabled_ = true;
  if (onMessage) onMessage("copy " + std::to_string(operation.number) + " finished");
}

std::string SimulatedFinder::undoTitle() const {
  // Worded when shown, so a language switch relabels the item too.
  if (!undoEnabled_) return vocabulary_.text(FinderVocabulary::kUndo);
  return undoCount_ == 1 ? vocabulary_.fill(FinderVocabulary::kUndoCopyOne, "", undoName_, "")
                         : vocabulary_.fill(FinderVocabulary::kUndoCopyMany,
                                            std::to_string(undoCount_), "", "");
}

void SimulatedFinder::setVocabulary(FinderVocabulary vocabulary) {
  // The texts are looked up when a view is built, so reporting the change is enough to relabel
  // titles and rows. An alert already up keeps the wording it was given.
  vocabulary_ = std::move(vocabulary);
  changed();
}

// Moves the operations on according to their jobs' phases. A finished or stopped copy is removed,
// and a failed one stays for its alert. Operations that ask or have failed are passed over, as
// they wait for the user.
void SimulatedFinder::tick() {
  const double now = runtime_.clock().uptime();
  for (auto it = operations_.begin(); it != operations_.end();) {
    Operation& operation = **it;
    bool remove = false;
    if (operation.stage == Operation::Stage::copying) {
      const CopyPhase phase = operation.job->phase();
      if (phase == CopyPhase::finished) {
        finishOperation(operation);
        remove = true;
      } else if (phase == CopyPhase::failed) {
        if (onMessage)
          onMessage("copy " + std::to_string(operation.number) +
                    " failed: " + operation.job->failure());
        showAlert(operation, operation.job->failure());
      } else if (phase == CopyPhase::stopped) {
        remove = true;
      } else if (!operation.rowShown && now - operation.startedAt >= options_.rowDelay) {
        operation.rowShown = true;
        progressClosed_ = false;  // a new row brings the window back
        progressInFront_ = true;
      }
    } else if (operation.stage == Operation::Stage::stopping) {
      const bool workerDone = !operation.job || operation.job->phase() != CopyPhase::copying;
      // Both conditions must hold: the job has ended, and the stopping state has lasted
      // stoppingSeconds, so a quick stop can still be seen. A copy that finishes while it is
      // stopping goes this way too and leaves no Undo entry.
      remove = workerDone && now - operation.stoppingSince >= options_.stoppingSeconds;
    }
    it = remove ? operations_.erase(it) : it + 1;
  }
  // Closing the window lasts no longer than the operations it was closed over; the next copy's row
  // opens it again.
  if (operations_.empty()) progressClosed_ = false;
  changed();
  // Comes after the removals, so the ticks end with the last running copy.
  ensureTicking();
}

// Stopping copies are left out, and so are copies whose job has ended but which tick has not
// handled yet, so the remaining time is worked out from the copies still moving data.
std::size_t SimulatedFinder::copiesSharingTheRate() const {
  return static_cast<std::size_t>(
      std::count_if(operations_.begin(), operations_.end(), [](const auto& operation) {
        return operation->stage == Operation::Stage::copying && operation->job &&
               operation->job->phase() == CopyPhase::copying;
      }));
}

// Builds one row from the job's counters as they are now. A missing percent stands for an
// indeterminate bar, and a missing secondary text for an empty second line.
ProgressRowView SimulatedFinder::rowView(const Operation& operation, std::size_t sharing) const {
  ProgressRowView row;
  row.id = idPrefix() + "op" + std::to_string(operation.number);
  const std::string folder = operation.destination.filename().string();
  // Asking, or still measuring its sources: the bar is indeterminate.
  if (!operation.job || operation.job->measuring()) {
    row.primary = vocabulary_.text(FinderVocabulary::kPreparing);
    if (operation.stage == Operation::Stage::stopping)
      row.secondary = vocabulary_.text(FinderVocabulary::kStopping);
    return row;
  }
  row.primary = operation.items.size() == 1
                    ? vocabulary_.fill(FinderVocabulary::kCopyOne, "",
                                       operation.items[0].target.filename().string(), folder)
                    : vocabulary_.fill(FinderVocabulary::kCopyMany,
                                       std::to_string(operation.items.size()), "", folder);
  const std::uint64_t total = operation.job->totalBytes();
  // A source that grew raises the total as it is read; the count of what is
  // copied can still run a moment ahead of it.
  const std::uint64_t copied = std::min(total, operation.job->copiedBytes());
  // A copy of empty files has a total of 0 and counts as complete, which also avoids dividing by
  // zero.
  row.percent =
      total == 0 ? 100.0 : 100.0 * static_cast<double>(copied) / static_cast<double>(total);
  if (operation.stage == Operation::Stage::stopping) {
    row.secondary = vocabulary_.text(FinderVocabulary::kStopping);
    return row;
  }
  if (operation.stage == Operation::Stage::failed) return row;
  // The copies running together share the session's rate.
  const double share = std::max(
      1.0, rate_.bytesPerSecond() / static_cast<double>(std::max<std::size_t>(1, sharing)));
  const double left = static_cast<double>(total - copied) / share;
  row.secondary = vocabulary_.fill(
      FinderVocabulary::kSizeLine, vocabulary_.bytes(static_cast<std::int64_t>(copied)),
      vocabulary_.bytes(static_cast<std::int64_t>(total)), vocabulary_.timeLeft(left));
  return row;
}

// Builds the whole picture anew from the current state. When Finder is not running, only the
// running flag, the process id and the id prefix are filled in.
FinderView SimulatedFinder::view() const {
  FinderView view;
  view.running = running_;
  view.pid = pid_;
  view.idPrefix = idPrefix();
  if (!running_) return view;
  for (const Browser& browser : browsers_) {
    view.browsers.push_back(BrowserView{browserId(browser), browser.folder,
                                        listedNames(browser.folder), browser.selected,
                                        browser.frame});
  }
  // Counted once for all rows, so that they divide the rate by the same number.
  const std::size_t sharing = copiesSharingTheRate();
  for (const auto& operation : operations_) {
    if (operation->rowShown) view.rows.push_back(rowView(*operation, sharing));
    // The first waiting operation supplies the sheet; later ones still add their rows and get
    // their turn once it is answered.
    if (view.sheet) continue;
    if (operation->stage == Operation::Stage::asking) {
      const std::string id = idPrefix() + "conflict" + std::to_string(operation->number);
      // There is a first conflict, because begin chooses asking only when it found one. The sheet
      // names just this one, but its answer settles all of them.
      const std::string name =
          operation->items[operation->conflicts.front()].target.filename().string();
      view.sheet = SheetView{
          id,
          nameConflictMessage(name),
          {{id + ".keepBoth", "Keep Both"}, {id + ".stop", "Stop"}, {id + ".replace", "Replace"}}};
    } else if (operation->stage == Operation::Stage::failed) {
      // Its one button ends the operation, as the conflict sheet's Stop does.
      const std::string id = idPrefix() + "alert" + std::to_string(operation->number);
      view.sheet = SheetView{id, operation->alert, {{id + ".stop", "OK"}}};
    }
  }
  if (!view.rows.empty()) {
    view.progressWindow = progressClosed_ ? ProgressWindowState::closed : ProgressWindowState::open;
  }
  view.progressInFront = progressInFront_;
  view.progressFrame = progressFrame(view.rows.size());
  view.progressTitle = vocabulary_.text(FinderVocabulary::kProgressTitle);
  view.undoTitle = undoTitle();
  view.undoEnabled = undoEnabled_;
  view.redoTitle = vocabulary_.text(FinderVocabulary::kRedo);
  view.showProgressTitle = vocabulary_.text(FinderVocabulary::kShowProgress);
  view.showProgressEnabled = !view.rows.empty();
  return view;
}

// Describes the same state as view, with two differences: operations whose row is still hidden are
// listed too, and a closed progress window is listed with "open" false.
nlohmann::json SimulatedFinder::stateJSON() const {
  using nlohmann::json;
  const FinderView shown = view();
  // Front to back: the progress window before the browsers or behind them.
  json windows = json::array();
  for (const BrowserView& browser : shown.browsers) {
    windows.push_back({{"id", browser.id},
                       {"kind", "browser"},
                       {"title", browser.folder.filename().string()},
                       {"folder", home_.relative(browser.folder)},
                       {"items", browser.names},
                       {"selected", browser.selected},
                       {"frame", frameJSON(browser.frame)}});
  }
  if (shown.progressWindow != ProgressWindowState::none) {
    json progress = {{"id", shown.idPrefix + "progress"},
                     {"kind", "progress"},
                     {"title", shown.progressTitle},
                     {"open", shown.progressWindow == ProgressWindowState::open},
                     {"frame", frameJSON(shown.progressFrame)}};
    // The browsers are already in front-to-back order, so the progress window goes before the
    // first or after the last of them.
    windows.insert(shown.progressInFront ? windows.begin() : windows.end(), std::move(progress));
  }
  json operations = json::array();
  const std::size_t sharing = copiesSharingTheRate();
  for (const auto& operation : operations_) {
    const ProgressRowView row = rowView(*operation, sharing);
    // Without a job both counts are 0. As in rowView, the copied count is held to the total when
    // it is written out.
    const std::uint64_t total = operation->job ? operation->job->totalBytes() : 0;
    const std::uint64_t copied = operation->job ? operation->job->copiedBytes() : 0;
    json items = json::array();
    for (const CopyItem& item : operation->items) {
      items.push_back(
          {{"source", home_.relative(item.source)}, {"target", home_.relative(item.target)}});
    }
    const char* stage = operation->stage == Operation::Stage::asking     ? "asking"
                        : operation->stage == Operation::Stage::stopping ? "stopping"
                        : operation->stage == Operation::Stage::failed   ? "failed"
                                                                         : "copying";
    operations.push_back({{"number", operation->number},
                          {"row", row.id},
                          {"stage", stage},
                          {"rowShown", operation->rowShown},
                          {"primary", row.primary},
                          {"secondary", row.secondary ? json(*row.secondary) : json(nullptr)},
                          {"percent", row.percent ? json(*row.percent) : json(nullptr)},
                          {"totalBytes", total},
                          {"copiedBytes", std::min(total, copied)},
                          {"items", items}});
  }
  // Stays null when no operation waits for an answer.
  json dialog = nullptr;
  if (shown.sheet) {
    json buttons = json::array();
    for (const auto& [id, title] : shown.sheet->buttons)
      buttons.push_back({{"id", id}, {"title", title}});
    dialog = {{"id", shown.sheet->id}, {"message", shown.sheet->message}, {"buttons", buttons}};
  }
  return {{"running", running_},
          {"pid", pid_},
          {"language", vocabulary_.language()},
          {"windows", windows},
          {"operations", operations},
          {"dialog", dialog},
          {"undo", {{"title", shown.undoTitle}, {"enabled", shown.undoEnabled}}},
          {"redo", shown.redoTitle},
          {"showProgress",
           {{"title", shown.showProgressTitle}, {"enabled", shown.showProgressEnabled}}}};
}

}  // namespace drovane::desktop
