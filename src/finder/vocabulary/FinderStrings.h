#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Regex.h"
#include "platform/text/TextSet.h"

namespace drovane {

// The count group that "^0" becomes in a template: digits of any script,
// optionally grouped in threes by a full stop, comma, apostrophe, right
// single quotation mark, narrow no-break space, no-break space, space or
// Arabic thousands separator.
extern const std::string_view countPattern;

// Finder's own vocabulary, merged from every localization in Finder's
// resources on top of built-in English entries, so that a title or label is
// recognised whatever language Finder uses. Immutable once built; safe to
// read from any thread without locks.
struct FinderStrings {
  TextSet progress;  // titles of the menu item that shows the progress window
  TextSet copy;      // titles of the progress window
  TextSet done;      // labels of a finished progress row
  TextSet stopping;  // labels of a row that is being stopped
  TextSet undo;      // the Edit menu's undo item with nothing named to undo
  TextSet redo;      // the Edit menu's redo item with nothing named to redo
  // Primary labels of progress rows: the single-item expressions ("name" and
  // "folder" groups) first, then the multi-item ones ("count", "folder").
  std::vector<Regex> labels;
  std::vector<Regex> undoCopies;  // undo titles naming one item ("name")
  std::vector<Regex> undoGroups;  // undo titles giving a count ("count")
  // Size lines: group 1 integer digits, group 2 fraction digits (may not
  // take part), group 3 the unit.
  std::vector<Regex> details;
  std::map<std::string, double> scales;  // unit text -> bytes per unit

  // The process-wide vocabulary, built on first access from
  // $DROVANE_FINDER_RESOURCES when set, else from Finder's own resources
  // folder. The first access may come from any thread; the value is built
  // exactly once and every other caller waits for it. Only the application's
  // start-up and the diag tool reach for it; everything else is handed the
  // vocabulary it uses.
  static const FinderStrings& shared();

  // Only the built-in entries, as when Finder's files cannot be read.
  static FinderStrings builtIn();
};

// Finder's own resources folder, read when $DROVANE_FINDER_RESOURCES is unset.
extern const std::string_view finderResourcesFolder;

// The built-in entries merged with every "<locale>.lproj/LocalizableMerged.strings"
// in the folder (in listing order). Never fails: a missing folder, an
// unreadable or malformed table, a missing key or a template the conversion
// cannot handle is skipped silently.
FinderStrings loadFinderStrings(const std::filesystem::path& resourcesFolder);

// The expression for one of Finder's templates, in which "^" and a digit mark
// an inserted value: "^0" a count, "^1" an item's name ("name" group), any
// other digit a folder's name ("folder" group). Every digit in `placeholders`
// must occur exactly once and no other may occur; a name placeholder must be
// followed (after white space) by a punctuation mark, which ends the name.
// Absent when the template does not fit.
std::optional<Regex> templateRegex(std::string_view templateText, std::set<int> placeholders);

// The expression for a size-line template "<a>^0<b>^1<c>^2<d>" (amount done,
// total, time left): group 1 the total's integer digits, group 2 its one or
// two fraction digits, group 3 its unit; everything from <c> on is optional.
// Absent when the template has another shape.
std::optional<Regex> sizeRegex(std::string_view templateText);

}  // namespace drovane
