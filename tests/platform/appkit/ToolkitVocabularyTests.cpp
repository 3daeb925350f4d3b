/*
 * Checks that the toolkit's name tables map values to names and back without loss, and that the
 * combined JSON listing agrees with them. One template helper walks a table's entries and tests
 * both directions, and the first test runs it over eighteen tables. The second test reads the JSON
 * built from the vocabulary and compares chosen lists, a size and the number of concepts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "platform/appkit/ToolkitVocabulary.h"

namespace drovane {
namespace {

// Each case reads back from its own name, and no two cases share one: a
// display that reads a snapshot must land on the case that was written.
template <typename Table>
void expectOneNamePerCase(const Table& table, const char* what) {
  // The set holds views into the table's own names, so the table must outlive this call.
  std::set<std::string_view> names;
  for (const auto& [value, name] : table.entries) {
    EXPECT_TRUE(names.insert(name).second) << what << ": " << name << " twice";
    EXPECT_EQ(table.parse(name), value) << what << ": " << name;
    EXPECT_EQ(table.text(value), name) << what;
  }
}

TEST(ToolkitVocabulary, EveryCaseHasItsOwnNameAndReadsBack) {
  expectOneNamePerCase(kViewTypeNames, "view type");
  expectOneNamePerCase(kAlignmentNames, "alignment");
  expectOneNamePerCase(kTruncationNames, "truncation");
  expectOneNamePerCase(kButtonStyleNames, "button style");
  expectOneNamePerCase(kControlSizeNames, "control size");
  expectOneNamePerCase(kMaterialNames, "material");
  expectOneNamePerCase(kBackgroundShapeNames, "background shape");
  expectOneNamePerCase(kCurveNames, "curve");
  expectOneNamePerCase(kColorNames, "color");
  expectOneNamePerCase(kTextStyleNames, "text style");
  expectOneNamePerCase(kFontWeightNames, "font weight");
  expectOneNamePerCase(kFontDesignNames, "font design");
  expectOneNamePerCase(kImagePositionNames, "image position");
  expectOneNamePerCase(kWindowKindNames, "window kind");
  expectOneNamePerCase(kLineCapNames, "line cap");
  expectOneNamePerCase(kPaintModeNames, "paint mode");
  expectOneNamePerCase(kKeyNames, "key");
  expectOneNamePerCase(kInputErrorNames, "input error");
  // A string outside the table gives nullopt rather than a default case; the image position list
  // below spells its case "only".
  EXPECT_EQ(kViewTypeNames.parse("imageOnly"), std::nullopt);
}

// The list a display in another language checks its own tables against.
TEST(ToolkitVocabulary, ListsEveryTableByConcept) {
  const nlohmann::json vocabulary = toolkitVocabularyJSON();
  // JSON arrays compare in order, so reordering the cases fails here as surely as renaming one.
  EXPECT_EQ(vocabulary["imagePosition"],
            nlohmann::json::parse(
                R"(["none", "only", "left", "right", "below", "above", "overlaps", "leading",
                    "trailing"])"));
  EXPECT_EQ(vocabulary["viewType"].size(), kViewTypeNames.entries.size());
  EXPECT_EQ(vocabulary["shape"], nlohmann::json::parse(R"(["circle", "arc", "roundedRect",
                                                            "polyline"])"));
  // A new concept in the listing must raise this count; eighteen is also the number of tables
  // checked above.
  EXPECT_EQ(vocabulary.size(), 18u);
}

}  // namespace
}  // namespace drovane
