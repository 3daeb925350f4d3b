/*
 * Names the kind a value holds by visiting its variant, so the choice follows the stored type and
 * never the content. The views point at string literals and stay valid after the value is gone.
 */
#include "platform/defaults/DefaultsValue.h"

namespace drovane {

std::string_view kindName(const DefaultsValue& value) {
  struct Namer {
    std::string_view operator()(const std::string&) const { return "string"; }
    // An integer 1 and a Boolean true are separate alternatives, so they get different names here.
    std::string_view operator()(std::int64_t) const { return "integer"; }
    std::string_view operator()(double) const { return "real"; }
    std::string_view operator()(bool) const { return "boolean"; }
    std::string_view operator()(const DefaultsDate&) const { return "date"; }
    std::string_view operator()(const DefaultsData&) const { return "data"; }
    std::string_view operator()(const DefaultsArray&) const { return "array"; }
    std::string_view operator()(const DefaultsDictionary&) const { return "dictionary"; }
  };
  return std::visit(Namer{}, value.storage);
}

}  // namespace drovane
