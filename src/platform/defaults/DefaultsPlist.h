#pragma once

#include <optional>

#include "platform/defaults/DefaultsValue.h"
#include "platform/plist/PlistValue.h"

namespace drovane {

// A persistent domain as the property list stored in its file: a dictionary
// at the top level, every value kept with its kind and exact value, so that
// domainFromPlist(domainToPlist(d)) == d for every domain.
PlistValue domainToPlist(const DefaultsDictionary& domain);

// The domain a decoded property list holds; absent when its top level is not
// a dictionary.
std::optional<DefaultsDictionary> domainFromPlist(const PlistValue& plist);

}  // namespace drovane
