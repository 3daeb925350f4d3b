// Drives one scanner through thousands of scans of randomly shaped, randomly
// damaged Finder trees whose elements come and go, and checks after every
// step that it keeps its caches bounded and its row ids consistent.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "finder/FinderProgressScanner.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "support/FinderTestSupport.h"

namespace drovane {
namespace {

// Entries are drawn uniformly by pick, so listing AXProgressIndicator and AXStaticText twice gives
// each of them 2 chances in 17, against 1 in 17 for the other roles. This makes trees that yield
// transfer rows more frequent.
constexpr std::array kRoles = {"AXWindow",
                               "AXGroup",
                               "AXSplitGroup",
                               "AXScrollArea",
                               "AXList",
                               "AXOutline",
                               "AXTable",
                               "AXRow",
                               "AXCell",
                               "AXSheet",
                               "AXProgressIndicator",
                               "AXProgressIndicator",
                               "AXStaticText",
                               "AXStaticText",
                               "AXButton",
                               "AXImage",
                               "AXMenuItem"};

// Window titles, menu titles, identifiers, status lines and file URLs share one pool, so a text
// often lands on an attribute where it makes no sense.
constexpr std::array kTexts = {"Copy",
                               "Documents",
                               "Desktop",
                               "FinderWindow",
                               "IconView",
                               "AXDialog",
                               "AXSheet",
                               "Undo",
                               "Redo",
                               "Show Progress Window",
                               "Stopping\u2026",
                               "",
                               "Copying \u201ca.txt\u201d to \u201cDocuments\u201d",
                               "Copying 3 items to \u201cDesktop\u201d",
                               "Undo Copy of \u201ca.txt\u201d",
                               "Undo Copy of 4 Items",
                               "file:///Users/me/Documents/",
                               "file:///Users/me/Desktop"};

constexpr std::array kAttributes = {"AXRole",     "AXTitle", "AXIdentifier",       "AXSubrole",
                                    "AXDocument", "AXValue", "AXMinValue",         "AXMaxValue",
                                    "AXEnabled",  "AXURL",   "AXSelectedChildren", "AXChildren",
                                    "AXParent"};

// Ids run from e0 to e159. Elements and references draw from the same small pool, so a reference
// may hit an element of the tree or name one that is absent, and ids recur from one state to the
// next.
constexpr int kIdPool = 160;

// Holds the one random engine behind a run. The order of draws is part of the test data: adding,
// removing or moving a draw changes each tree that follows it for the same seed.
class RandomFinder {
 public:
  explicit RandomFinder(std::uint32_t seed) : random_(seed) {}

  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  // Both ends are included: upTo(3) yields 0, 1, 2 or 3. A negative n is not allowed by the
  // distribution, so callers that pass a size minus one must rule out empty containers first.
  int upTo(int n) { return std::uniform_int_distribution<int>(0, n)(random_); }
  double between(double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(random_);
  }
  template <class Array>
  auto pick(const Array& from) {
    return from[static_cast<std::size_t>(upTo(static_cast<int>(from.size()) - 1))];
  }

  std::string poolId() { return "e" + std::to_string(upTo(kIdPool - 1)); }

  // Picks the type of a value without regard to the attribute it will be stored under, so a
  // minimum can come out as a URL or a title as a list of elements. Text takes two of the ten
  // equally likely cases, each other kind one.
  AttributeDescription value() {
    switch (upTo(9)) {
      case 0:
      case 1:
        return std::string(pick(kTexts));
      case 2:
        return AXNumber{between(-50, 150)};
      case 3:
        return chance(0.5);
      case 4:
        return testing::fileURL(chance(0.5) ? "/Users/me/Documents/a.txt"
                                            : "/Users/me/Desktop/a.txt");
      case 5:
        return ElementRef{poolId()};
      case 6:
        return ElementRefs{{poolId(), poolId()}};
      case 7:
        return FailingRead{};
      case 8:
        return EmptyRead{};
      default:
        return AXOtherValue{};
    }
  }

  // Builds a subtree depth first. The set of used ids is passed by reference through the whole
  // recursion and across windows, which keeps an id from appearing twice in one state.
  ElementDescription element(int depth, std::set<std::string>& used) {
    ElementDescription description;
    // An id that is already taken leaves this element without one rather than drawing again.
    // Because the insertion comes first, an id also stays reserved when the 0.8 chance then fails.
    if (const std::string id = poolId(); used.insert(id).second && chance(0.8)) description.id = id;
    if (!chance(0.05)) description.set("AXRole", std::string(pick(kRoles)));
    // Zero to three arbitrary attributes follow the role, and the pool contains AXRole itself, so
    // this loop can name an attribute that has already been set.
    for (int i = upTo(3); i > 0; --i) description.set(pick(kAttributes), value());
    if (chance(0.3)) description.set("AXTitle", std::string(pick(kTexts)));
    if (chance(0.3))
      description.set("AXValue", chance(0.5) ? AttributeDescription(AXNumber{between(-10, 120)})
                                             : AttributeDescription(std::string(pick(kTexts))));
    description.childrenFail = chance(0.04);
    // A budget per state keeps trees small enough for thousands of scans.
    for (int i = upTo(depth == 0 ? 5 : 3); i > 0 && depth < 7 && budget_ > 0; --i) {
      // Paid before the recursive call so that the child's own descendants see the reduced budget.
      // Roots are not charged: with a budget of 80, a state holds at most 80 generated elements
      // below its roots.
      --budget_;
      description.children.push_back(element(depth + 1, used));
    }
    return description;
  }

  // Four windows in ten keep whatever role element gave them, so the scanner also meets entries in
  // the window list that do not call themselves windows.
  ElementDescription window(std::set<std::string>& used) {
    ElementDescription description = element(0, used);
    if (chance(0.6)) description.set("AXRole", std::string("AXWindow"));
    if (chance(0.4)) description.identifier(ax::kFinderWindowIdentifier);
    return description;
  }

  // One time in five the menu bar is an arbitrary tree. Otherwise it has the regular shape with
  // varied titles, so that lookups get far enough to meet wrong or missing items.
  ElementDescription menuBar(std::set<std::string>& used) {
    if (chance(0.2)) return element(0, used);
    testing::EditMenu edit{std::string(pick(kTexts)), chance(0.5), chance(0.8) ? "Redo" : "Undo",
                           chance(0.2)};
    testing::WindowMenu window{chance(0.9) ? std::string(testing::kProgressItemTitle) : "Other",
                               std::nullopt};
    // Left unset one time in ten, which stands for an enabled state that cannot be read; otherwise
    // the item is enabled three times in ten.
    if (!chance(0.1)) window.progressEnabled = chance(0.3);
    return testing::finderMenuBar(edit, window);
  }

  // The process id is passed by reference because a relaunch has to last: after the 2% increment,
  // later states keep the new id until the next one.
  FinderState state(ProcessID& pid) {
    FinderState state;
    std::set<std::string> used = {"menubar"};
    // One allowance covers the menu bar, the listed windows and the unlisted ones, in that order,
    // so a large menu bar leaves smaller windows behind it.
    budget_ = 80;
    if (chance(0.02)) pid += 1;
    state.pid = pid;
    state.running = !chance(0.03);
    state.windowsFail = chance(0.04);
    state.hung = chance(0.01);
    if (!chance(0.1)) state.menuBar = menuBar(used);
    if (chance(0.03)) {
      // Many plain browser windows, to press on the cache's bound.
      state.windows = manyBrowsers();
      // Leaves 66 to 72 windows. The source list holds exactly 72, so the resize can only cut and
      // never appends default-constructed windows.
      state.windows.resize(66 + static_cast<std::size_t>(upTo(6)));
    }
    for (int i = upTo(6); i > 0; --i) state.windows.push_back(window(used));
    for (int i = upTo(2); i > 0; --i) state.unlisted.push_back(window(used));
    return state;
  }

 private:
  // Built once and copied into a state on demand. The ids are fixed, so the same browsers return
  // in later states and may still be cached from an earlier one.
  static const std::vector<ElementDescription>& manyBrowsers() {
    static const std::vector<ElementDescription> windows = [] {
      std::vector<ElementDescription> made;
      for (int i = 0; i < 72; ++i)
        made.push_back(testing::plainBrowser("browser" + std::to_string(i), "Folder"));
      return made;
    }();
    return windows;
  }

  std::mt19937 random_;
  int budget_ = 0;
};

// The fatal assertions leave only this function when they fail, so the caller has to check for a
// failure before it goes on.
void expectInvariants(const FinderProgressScanner& scanner, const FinderScan& scan,
                      std::uint32_t seed, int step) {
  SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
  const auto& plain = scanner.plainBrowsers().windows();
  ASSERT_LE(plain.size(), PlainBrowsers<AXUIElement>::kCapacity);
  std::set<std::uint64_t> distinct;
  // Capacity alone would not reveal a window cached twice, so the identities are counted as well.
  for (const auto& window : plain) distinct.insert(window.identity());
  ASSERT_EQ(distinct.size(), plain.size());

  std::set<std::string> previous;
  for (const auto& entry : scanner.indicators().previous) {
    ASSERT_TRUE(previous.insert(entry.id).second) << "repeated id " << entry.id;
  }
  // An id is either current or waiting to be matched again. If it were in both lists, two rows
  // could claim it.
  for (const auto& entry : scanner.indicators().missing) {
    ASSERT_EQ(previous.count(entry.id), 0u) << "id in both lists " << entry.id;
  }

  if (const auto* rows = scan.get<FinderScan::Rows>()) {
    std::set<std::string> ids;
    for (const Transfer& row : rows->transfers) {
      ASSERT_TRUE(ids.insert(row.id).second);
      // The flag and the optional must agree: a row has a fraction, or it is indeterminate, never
      // both and never neither.
      ASSERT_EQ(row.isIndeterminate, !row.fractionCompleted.has_value());
      if (row.fractionCompleted) {
        ASSERT_GE(*row.fractionCompleted, 0.0);
        ASSERT_LE(*row.fractionCompleted, 1.0);
      }
      // Hidden rows come from a window that Finder no longer lists, so they must not offer a
      // button to press.
      if (scanner.rowsHidden()) {
        ASSERT_FALSE(row.cancelButton.has_value());
      }
    }
  }
  if (const auto* quick = scan.get<FinderScan::QuickCopy>()) {
    ASSERT_TRUE(quick->destination.source.has_value());
  }
}

TEST(FinderProgressScannerRandom, SurvivesRandomDamagedTreesAndKeepsItsInvariants) {
  std::set<std::size_t> seen;
  bool sawRows = false;
  std::size_t fullestCache = 0;
  // Fixed seeds make a failure repeatable; the trace gives the seed and step to replay.
  for (const std::uint32_t seed : {1u, 7u, 42u}) {
    RandomFinder random(seed);
    ManualClock clock;
    InMemoryAccessibility ax(clock);
    InMemoryWorkspace workspace;
    const FinderStrings strings = testing::englishStrings();
    FinderProgressScanner scanner(ax, workspace, clock, strings);
    ProcessID pid = 501;
    FinderState state = random.state(pid);

    for (int step = 0; step < 1000; ++step) {
      // A new Finder now and then; in between, windows close one by one (their
      // elements vanish while the scanner still holds them) or the state stays.
      const bool renew = step == 0 || random.chance(0.2);
      // The check for an empty list protects the index drawn below, where a size of 0 would ask
      // for upTo(-1).
      const bool closeOne = !renew && !state.windows.empty() && random.chance(0.2);
      if (renew) state = random.state(pid);
      if (closeOne)
        state.windows.erase(state.windows.begin() +
                            random.upTo(static_cast<int>(state.windows.size()) - 1));
      if (renew || closeOne) {
        // The workspace and the accessibility tree are updated together, or the scanner would see
        // the process of one state and the windows of another.
        workspace.setApplication(kFinderBundleIdentifier, state.finderProcess());
        ax.setState(state);
      }
      // Time moves on by less than two seconds a step and never back, apart from whatever the scan
      // itself adds.
      clock.set(clock.uptime() + random.between(0, 2));

      const ScanMode mode = random.chance(0.7) ? ScanMode::idle : ScanMode::active;
      const FinderScan scan = scanner.scan(mode);
      seen.insert(scan.value.index());
      if (const auto* rows = scan.get<FinderScan::Rows>(); rows && !rows->transfers.empty())
        sawRows = true;
      fullestCache = std::max(fullestCache, scanner.plainBrowsers().windows().size());
      expectInvariants(scanner, scan, seed, step);
      // Without this return the loop would go on for thousands of steps after the first broken
      // invariant and bury it.
      if (::testing::Test::HasFatalFailure()) return;

      if (random.chance(0.3)) {
        const bool alertBefore = scanner.alertShowing();
        const std::size_t cachedBefore = scanner.plainBrowsers().windows().size();
        const std::size_t evicted =
            scanner.revalidateBrowsers(clock.uptime(), random.between(0, 5));
        ASSERT_EQ(scanner.alertShowing(), alertBefore);
        // Revalidation may only remove. With 10 browsers cached and 3 evicted, 7 must remain; a
        // call that comes too soon evicts 0 and satisfies the same equation.
        ASSERT_EQ(scanner.plainBrowsers().windows().size() + evicted, cachedBefore);
      }
      if (random.chance(0.5)) {
        const auto undo = scanner.undoState();
        if (undo && undo->kind != UndoState::Kind::copy) {
          ASSERT_FALSE(undo->name.has_value());
        }
      }
      if (random.chance(0.01)) scanner.reset();
    }
  }
  // The generator must reach the paths it is meant to shake: rows, every
  // kind of empty answer, and a full browser cache.
  EXPECT_TRUE(sawRows);
  // The indices are taken from freshly built results, so reordering the alternatives of the
  // variant does not break the check.
  for (const std::size_t kind : {FinderScan{FinderScan::Hidden{}}.value.index(),
                                 FinderScan{FinderScan::Unavailable{}}.value.index(),
                                 FinderScan{FinderScan::FinderExited{}}.value.index()}) {
    EXPECT_EQ(seen.count(kind), 1u) << "result kind " << kind << " never produced";
  }
  // The bound was asserted after each scan, so equality here shows that the cache really filled up
  // and the bound was put to the test.
  EXPECT_EQ(fullestCache, PlainBrowsers<AXUIElement>::kCapacity);
}

}  // namespace
}  // namespace drovane
