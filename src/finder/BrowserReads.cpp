/*
 * Answers questions about browser windows from remembered reads, going to Accessibility only on
 * the first ask. One list keeps an entry per browser, another an entry per icon, shared by all
 * browsers. Listed icons and selections both start from the remembered icon view and end in the
 * icon list. In the nested optionals the outer level says the read was done and the inner one what
 * it gave, so a failed read is not repeated.
 */
#include "finder/BrowserReads.h"

#include <utility>

#include "finder/DestinationProbe.h"
#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"

namespace drovane {
namespace {

constexpr int kMaximumListedIcons = 16;

}  // namespace

BrowserReads::BrowserReads(Accessibility& ax, std::vector<AXUIElement> windows)
    : ax_(ax), windows_(std::move(windows)) {}

const std::vector<AXUIElement>& BrowserReads::browsers() {
  if (!browsers_) browsers_ = finderWindows(ax_, windows_);
  return *browsers_;
}

const std::optional<std::string>& BrowserReads::title(const AXUIElement& browser) {
  Reads& reads = readsOf(browser);
  if (!reads.title) reads.title = stringAttribute(ax_, browser, ax::kTitle);
  return *reads.title;
}

const std::optional<std::string>& BrowserReads::document(const AXUIElement& browser) {
  Reads& reads = readsOf(browser);
  if (!reads.document) reads.document = stringAttribute(ax_, browser, ax::kDocument);
  return *reads.document;
}

const std::optional<AXUIElement>& BrowserReads::iconView(const AXUIElement& browser) {
  Reads& reads = readsOf(browser);
  if (!reads.iconView) reads.iconView = findIconView(ax_, browser);
  return *reads.iconView;
}

const std::vector<FileURL>& BrowserReads::iconFiles(const AXUIElement& browser) {
  Reads& reads = readsOf(browser);
  if (reads.iconFiles) return *reads.iconFiles;
  // Set before the first read, so each early return below leaves an empty list that counts as
  // read.
  reads.iconFiles.emplace();
  const std::optional<AXUIElement>& view = iconView(browser);
  if (!view) return *reads.iconFiles;
  const std::vector<AXUIElement> children = childElements(ax_, *view);
  if (children.empty()) return *reads.iconFiles;
  // The icons hang under the view's first child. Of 40 icons the first 16 are read, and one
  // without a URL is not replaced by the seventeenth.
  const auto items = firstChildren(ax_, children.front(), kMaximumListedIcons);
  if (!items) return *reads.iconFiles;
  for (const AXUIElement& item : *items) {
    if (const std::optional<FileURL>& url = itemFile(item)) reads.iconFiles->push_back(*url);
  }
  return *reads.iconFiles;
}

const std::optional<FileURL>& BrowserReads::selectedFile(const AXUIElement& browser) {
  Reads& reads = readsOf(browser);
  if (reads.selectedFile) return *reads.selectedFile;
  reads.selectedFile.emplace();
  const std::optional<AXUIElement>& view = iconView(browser);
  if (!view) return *reads.selectedFile;
  const auto selection = elementsAttribute(ax_, *view, ax::kSelectedChildren);
  // Two selected items could not name a single source, so the answer stays absent, as with none.
  if (!selection || selection->size() != 1) return *reads.selectedFile;
  *reads.selectedFile = itemFile(selection->front());
  return *reads.selectedFile;
}

BrowserReads::Reads& BrowserReads::readsOf(const AXUIElement& browser) {
  for (auto& [element, reads] : reads_) {
    if (element == browser) return reads;
  }
  return reads_.emplace_back(browser, Reads{}).second;
}

const std::optional<FileURL>& BrowserReads::itemFile(const AXUIElement& item) {
  for (const auto& [element, file] : itemFiles_) {
    if (element == item) return file;
  }
  // Added before the read, so an icon without children or URL is still found by the loop above
  // next time.
  std::optional<FileURL>& file = itemFiles_.emplace_back(item, std::nullopt).second;
  const std::vector<AXUIElement> children = childElements(ax_, item);
  if (!children.empty()) file = urlAttribute(ax_, children.front(), ax::kURL);
  return file;
}

}  // namespace drovane
