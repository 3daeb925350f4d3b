#include "finder/DestinationProbe.h"

#include <algorithm>
#include <cstddef>

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"
#include "platform/accessibility/BoundedWalk.h"
#include "platform/accessibility/ReadMemo.h"
#include "platform/text/TextSet.h"

namespace drovane {
namespace {

constexpr int kMaximumIconViewDepth = 6;
constexpr int kMaximumListedIcons = 16;
constexpr std::size_t kMaximumOtherBrowsers = 7;

// Finder's names compare as canonically equivalent texts; most are ASCII
// and equal byte for byte, which needs no normalisation.
bool sameName(std::string_view a, std::string_view b) { return a == b || canonicallyEqual(a, b); }

// A file or folder name that stays inside the folder it is appended to.
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool matchesName(const CopyLabel& label, const FileURL& url) {
  return !label.name || sameName(url.lastPathComponent(), *label.name);
}

// The destination window's icons that match the label: its name, and the
// destination folder as their parent.
std::vector<FileURL> listedMatches(const std::vector<FileURL>& icons, const CopyLabel& label) {
  std::vector<FileURL> matches;
  for (const FileURL& url : icons) {
    if (!matchesName(label, url)) continue;
    if (!sameName(url.deletingLastPathComponent().lastPathComponent(), label.folder)) continue;
    matches.push_back(url);
  }
  return matches;
}

CopyDestination destination(FileURL target, std::optional<FileURL> source,
                            std::optional<RootSearch> rootSearch, double now) {
  return CopyDestination{std::move(target), std::move(source), now, 0, std::move(rootSearch)};
}

// A listed item paired with the one selected item of the same name elsewhere:
// the copy's target and its source. Only a single such pair counts.
std::optional<CopyDestination> uniquePair(const std::vector<FileURL>& listed,
                                          const std::vector<FileURL>& selected, double now) {
  std::optional<CopyDestination> found;
  int pairs = 0;
  for (const FileURL& target : listed) {
    std::vector<const FileURL*> sources;
    for (const FileURL& source : selected) {
      if (source == target || !sameName(source.lastPathComponent(), target.lastPathComponent())) {
        continue;
      }
      // Two windows selecting the same item name one source, not two.
      const bool repeated = std::any_of(sources.begin(), sources.end(),
                                        [&](const FileURL* known) { return *known == source; });
      if (!repeated) sources.push_back(&source);
    }
    if (sources.size() != 1) continue;
    ++pairs;
    found = destination(target, *sources.front(), std::nullopt, now);
  }
  return pairs == 1 ? found : std::nullopt;
}

std::optional<CopyDestination> namedDestination(const std::string& name,
                                                const std::optional<FileURL>& folder,
                                                const std::vector<FileURL>& listed, double now) {
  if (folder) {
    std::optional<FileURL> target = folder->appending(name);
    if (!target) return std::nullopt;
    return destination(std::move(*target), std::nullopt, std::nullopt, now);
  }
  if (listed.size() == 1) return destination(listed.front(), std::nullopt, std::nullopt, now);
  return std::nullopt;
}

// Several items into a folder shown as icons: the folder their icons share,
// searched through those icons.
std::optional<CopyDestination> iconsDestination(const std::vector<FileURL>& listed, double now) {
  if (listed.empty()) return std::nullopt;
  const FileURL parent = listed.front().deletingLastPathComponent();
  const bool shared = std::all_of(listed.begin(), listed.end(), [&](const FileURL& url) {
    return url.deletingLastPathComponent() == parent;
  });
  if (!shared) return std::nullopt;
  return destination(parent, std::nullopt, RootSearch::icons(listed), now);
}

// Depth first, through windows, split groups and scroll areas only.
// `walk` reads through `budget`; a scan's walk has usually read all of it.
std::optional<AXUIElement> searchIconView(BoundedWalk& budget, Accessibility& walk,
                                          const AXUIElement& element, int depth) {
  if (depth > kMaximumIconViewDepth || budget.cutShort() || !budget.firstVisit(element)) {
    return std::nullopt;
  }
  readTogether(walk, element, {ax::kRole, ax::kIdentifier});
  const std::optional<std::string> role = stringAttribute(walk, element, ax::kRole);
  if (!role) return std::nullopt;
  if (*role == ax::kListRole &&
      stringAttribute(walk, element, ax::kIdentifier) == ax::kIconViewIdentifier) {
    return element;
  }
  if (*role != ax::kWindowRole && *role != ax::kSplitGroupRole && *role != ax::kScrollAreaRole) {
    return std::nullopt;
  }
  for (const AXUIElement& child : childElements(walk, element)) {
    if (std::optional<AXUIElement> found = searchIconView(budget, walk, child, depth + 1)) {
      return found;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<AXUIElement> finderWindows(Accessibility& ax, const std::vector<AXUIElement>& windows) {
  std::vector<AXUIElement> browsers;
  for (const AXUIElement& window : windows) {
    if (stringAttribute(ax, window, ax::kIdentifier) == ax::kFinderWindowIdentifier) {
      browsers.push_back(window);
    }
  }
  return browsers;
}

std::optional<AXUIElement> findIconView(Accessibility& ax, const AXUIElement& window) {
  BoundedWalk budget(ax, kIconViewSearchBudget);
  std::optional<ReadMemo> memo;
  Accessibility& walk = rememberingReads(ax, budget, memo);
  return searchIconView(budget, walk, window, 0);
}

std::optional<FileURL> documentFolder(const std::optional<std::string>& documentText,
                                      std::string_view folderName) {
  if (!documentText) return std::nullopt;
  std::optional<FileURL> url = FileURL::parse(*documentText);
  if (!url || !sameName(url->lastPathComponent(), folderName)) return std::nullopt;
  return url;
}

std::optional<CopyDestination> destinationFrom(const CopyLabel& label,
                                               const std::optional<std::string>& documentText,
                                               const std::optional<std::vector<FileURL>>& listed,
                                               const std::vector<FileURL>& selected, double now) {
  // A name that could step out of the destination folder never leads to a
  // path, whichever way the destination is found.
  if (label.name && !isPlainName(*label.name)) return std::nullopt;

  std::vector<FileURL> firstListed;
  if (listed) {
    const std::size_t count = std::min<std::size_t>(listed->size(), kMaximumListedIcons);
    firstListed.assign(listed->begin(), listed->begin() + static_cast<std::ptrdiff_t>(count));
  }

  if (std::optional<CopyDestination> pair = uniquePair(firstListed, selected, now)) return pair;

  if (label.name) {
    return namedDestination(*label.name, documentFolder(documentText, label.folder), firstListed,
                            now);
  }
  if (listed) return iconsDestination(firstListed, now);
  std::optional<FileURL> folder = documentFolder(documentText, label.folder);
  if (!folder) return std::nullopt;
  return destination(std::move(*folder), std::nullopt, RootSearch::directory(), now);
}

std::optional<CopyDestination> probeDestination(BrowserReads& reads, const CopyLabel& label,
                                                double now) {
  const std::vector<AXUIElement>& browsers = reads.browsers();

  std::optional<AXUIElement> destinationWindow;
  for (const AXUIElement& browser : browsers) {
    const std::optional<std::string>& title = reads.title(browser);
    if (!title || !sameName(*title, label.folder)) continue;
    // Two windows showing folders of that name: the label cannot say which.
    if (destinationWindow) return std::nullopt;
    destinationWindow = browser;
  }
  if (!destinationWindow) return std::nullopt;

  const std::optional<std::string>& document = reads.document(*destinationWindow);
  if (!reads.iconView(*destinationWindow)) {
    return destinationFrom(label, document, std::nullopt, {}, now);
  }

  const std::vector<FileURL> listed = listedMatches(reads.iconFiles(*destinationWindow), label);
  std::vector<FileURL> selected;
  std::size_t othersVisited = 0;
  for (const AXUIElement& browser : browsers) {
    if (browser == *destinationWindow) continue;
    if (othersVisited++ == kMaximumOtherBrowsers) break;
    const std::optional<FileURL>& url = reads.selectedFile(browser);
    if (url && matchesName(label, *url)) selected.push_back(*url);
  }
  return destinationFrom(label, document, listed, selected, now);
}

std::optional<CopyDestination> probeDestination(Accessibility& ax, const CopyLabel& label,
                                                const std::vector<AXUIElement>& windows,
                                                double now) {
  BrowserReads reads(ax, windows);
  return probeDestination(reads, label, now);
}

}  // namespace drovane
