// Loads arbitrary text as a Finder tree; a tree that loads is then walked
// through the in-memory Accessibility layer with every typed read and a
// press of each element, and scanned by the real scanner (an active scan, an
// idle one, a re-examination of the browsers it cached), as the replay tool
// would. A scan that runs away over a damaged tree shows as a timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "finder/FinderProgressScanner.h"
#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"
#include "platform/accessibility/FinderTreeJSON.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/ManualClock.h"
#include "platform/workspace/InMemoryWorkspace.h"

namespace {

void checkIds(drovane::InMemoryAccessibility& ax, const drovane::ElementDescription& description) {
  if (description.id && ax.idOf(ax.element(*description.id)) != description.id) std::abort();
  for (const auto& child : description.children) checkIds(ax, child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drovane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FinderTreeLoad load = loadFinderTree(text, "/tmp/fuzz root");
  auto* state = std::get_if<FinderState>(&load);
  if (!state) {
    if (std::get<FinderTreeError>(load).message.empty()) std::abort();
    return 0;
  }

  drovane::ManualClock clock;
  InMemoryAccessibility ax(clock, *state);
  for (const auto& window : state->windows) checkIds(ax, window);
  for (const auto& element : state->unlisted) checkIds(ax, element);

  const AXUIElement application = ax.createApplication(state->pid);
  ax.setMessagingTimeout(ax.createSystemWide(), ax::kScanMessagingTimeout);
  std::vector<AXUIElement> pending =
      elementsAttribute(ax, application, ax::kWindows).value_or(std::vector<AXUIElement>{});
  if (auto menuBar = menuBarElement(ax, application)) pending.push_back(*menuBar);
  for (const auto& element : childElements(ax, application)) pending.push_back(element);

  // Bounded: explicit "AXChildren" lists can form cycles.
  const std::uint64_t before = ax.messageCount();
  std::uint64_t sent = 0;
  for (std::size_t next = 0; next < pending.size() && next < 512; ++next) {
    const AXUIElement element = pending[next];
    (void)stringAttribute(ax, element, ax::kRole);
    (void)numberAttribute(ax, element, ax::kValue);
    (void)boolAttribute(ax, element, ax::kEnabled);
    (void)urlAttribute(ax, element, ax::kURL);
    (void)parentElement(ax, element);
    (void)elementsAttribute(ax, element, ax::kSelectedChildren);
    (void)firstChildren(ax, element, 16);
    (void)ax.performAction(element, ax::kPressAction);
    const auto children = childElements(ax, element);
    pending.insert(pending.end(), children.begin(), children.end());
    sent += 9;
  }
  if (ax.messageCount() - before != sent) std::abort();
  if (ax.presses().size() != sent / 9) std::abort();

  static const FinderStrings strings = FinderStrings::builtIn();
  InMemoryWorkspace workspace;
  workspace.setApplication(kFinderBundleIdentifier, state->finderProcess());
  FinderProgressScanner scanner(ax, workspace, clock, strings);
  (void)scanner.scan(ScanMode::active);
  clock.advance(1.0);
  (void)scanner.scan(ScanMode::idle);
  clock.advance(1.0);
  (void)scanner.scan(ScanMode::idle);
  (void)scanner.revalidateBrowsers(clock.uptime(), 0);
  (void)scanner.undoState();
  return 0;
}
