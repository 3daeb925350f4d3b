#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility/AXUIElement.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/foundation/FileURL.h"

namespace drovane {

// What Finder's browser windows show during one scan, read on first need and
// remembered for the rest of that scan. Within a scan Finder is read at one
// instant, so every progress row probing its destination can share these
// reads instead of repeating them: the first row pays for what it looks at,
// later rows only for what no earlier row needed. Nothing is read ahead of
// need, so a single probe makes exactly the reads it would make alone, in
// the same order.
//
// Every failed read is remembered as absent (or empty) like a successful
// one, and each value is read at most once per element, so an icon reached
// both as a listed icon and as another window's selection is read once.
//
// One instance per scan, made and used on the scan queue and dropped before
// the next scan; not thread-safe. `ax` must outlive it.
class BrowserReads {
 public:
  // `windows` are the scan's candidate windows, in Finder's order.
  BrowserReads(Accessibility& ax, std::vector<AXUIElement> windows);

  BrowserReads(const BrowserReads&) = delete;
  BrowserReads& operator=(const BrowserReads&) = delete;

  // The candidates whose "AXIdentifier" is "FinderWindow", order kept.
  const std::vector<AXUIElement>& browsers();

  // The browser's "AXTitle".
  const std::optional<std::string>& title(const AXUIElement& browser);

  // The browser's "AXDocument" text.
  const std::optional<std::string>& document(const AXUIElement& browser);

  // The browser's "IconView" list (see `findIconView`).
  const std::optional<AXUIElement>& iconView(const AXUIElement& browser);

  // The file URLs of at most the first 16 icons of the browser's icon view,
  // in order; icons without a file URL are left out. Empty without an icon
  // view, without icons, or when they cannot be read.
  const std::vector<FileURL>& iconFiles(const AXUIElement& browser);

  // The file URL of the item selected in the browser's icon view, only when
  // exactly one item is selected and it has a file URL.
  const std::optional<FileURL>& selectedFile(const AXUIElement& browser);

 private:
  // Each field is empty until read; its value is what the read gave.
  struct Reads {
    std::optional<std::optional<std::string>> title;
    std::optional<std::optional<std::string>> document;
    std::optional<std::optional<AXUIElement>> iconView;
    std::optional<std::vector<FileURL>> iconFiles;
    std::optional<std::optional<FileURL>> selectedFile;
  };

  // The "AXURL" of an icon's first child.
  const std::optional<FileURL>& itemFile(const AXUIElement& item);

  Reads& readsOf(const AXUIElement& browser);

  Accessibility& ax_;
  std::vector<AXUIElement> windows_;
  std::optional<std::vector<AXUIElement>> browsers_;
  // A scan has a handful of browsers and a few dozen icons, so a linear
  // search beats hashing; a deque keeps the references handed out valid
  // while entries are added.
  std::deque<std::pair<AXUIElement, Reads>> reads_;
  std::deque<std::pair<AXUIElement, std::optional<FileURL>>> itemFiles_;
};

}  // namespace drovane
