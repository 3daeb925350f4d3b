/*
 * Turns the compile-time name tables into one JSON object, with a list of texts per table and the
 * enumeration values left out.
 */
#include "platform/appkit/ToolkitVocabulary.h"

#include <nlohmann/json.hpp>

namespace drovane {

namespace {

template <typename Table>
nlohmann::json names(const Table& table) {
  // Starts as an array rather than null, so a table without entries would still give [].
  nlohmann::json out = nlohmann::json::array();
  for (const auto& [value, name] : table.entries) out.push_back(name);
  return out;
}

}  // namespace

nlohmann::json toolkitVocabularyJSON() {
  // Every pair begins with a string, which makes nlohmann build an object from the braces. The
  // shape names are already a plain array of texts, so they skip names().
  return {
      {"viewType", names(kViewTypeNames)},
      {"alignment", names(kAlignmentNames)},
      {"truncation", names(kTruncationNames)},
      {"buttonStyle", names(kButtonStyleNames)},
      {"controlSize", names(kControlSizeNames)},
      {"material", names(kMaterialNames)},
      {"backgroundShape", names(kBackgroundShapeNames)},
      {"curve", names(kCurveNames)},
      {"color", names(kColorNames)},
      {"textStyle", names(kTextStyleNames)},
      {"fontWeight", names(kFontWeightNames)},
      {"fontDesign", names(kFontDesignNames)},
      {"imagePosition", names(kImagePositionNames)},
      {"windowKind", names(kWindowKindNames)},
      {"lineCap", names(kLineCapNames)},
      {"paintMode", names(kPaintModeNames)},
      {"shape", kShapeNames},
      {"key", names(kKeyNames)},
  };
}

}  // namespace drovane
