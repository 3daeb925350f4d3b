#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/plist/PlistValue.h"

namespace drovane {

struct DefaultsValue;

// The kinds of value a defaults domain can hold: every property-list kind,
// so that a value another program stored survives our rewrite of the domain.
using DefaultsData = std::vector<std::uint8_t>;
using DefaultsArray = std::vector<DefaultsValue>;
using DefaultsDictionary = std::map<std::string, DefaultsValue, std::less<>>;
// A date, as property lists store it (seconds since 2001-01-01 UTC).
using DefaultsDate = PlistDate;
// An integer above the signed 64-bit range.
using DefaultsUnsigned = PlistUnsigned;
// An integer beyond both 64-bit ranges: kept, never readable as a number.
using DefaultsWideInteger = PlistWideInteger;
// A keyed-archive object reference.
using DefaultsUid = PlistUid;
// An unordered collection, in the order read.
struct DefaultsSet {
  DefaultsArray items;
  friend bool operator==(const DefaultsSet&, const DefaultsSet&);
};

// One stored or registered value. A plain value type: copied freely, compared
// by content (reals bit for bit, as PlistValue does). Each constructor picks
// its kind explicitly, so that a string literal never turns into a Boolean
// and an int never into a real.
struct DefaultsValue {
  using Storage = std::variant<std::string, std::int64_t, DefaultsUnsigned, DefaultsWideInteger,
                               double, bool, DefaultsDate, DefaultsData, DefaultsUid, DefaultsArray,
                               DefaultsSet, DefaultsDictionary>;

  DefaultsValue() = default;  // the empty string
  DefaultsValue(std::string text) : storage(std::move(text)) {}
  DefaultsValue(std::string_view text) : storage(std::string(text)) {}
  DefaultsValue(const char* text) : storage(std::string(text)) {}
  DefaultsValue(std::int64_t integer) : storage(integer) {}
  DefaultsValue(int integer) : storage(std::int64_t{integer}) {}
  DefaultsValue(DefaultsUnsigned integer) : storage(integer) {}
  DefaultsValue(DefaultsWideInteger integer) : storage(std::move(integer)) {}
  DefaultsValue(double real) : storage(real) {}
  DefaultsValue(bool boolean) : storage(boolean) {}
  DefaultsValue(DefaultsDate date) : storage(date) {}
  DefaultsValue(DefaultsData data) : storage(std::move(data)) {}
  DefaultsValue(DefaultsUid uid) : storage(uid) {}
  DefaultsValue(DefaultsArray array) : storage(std::move(array)) {}
  DefaultsValue(DefaultsSet set) : storage(std::move(set)) {}
  DefaultsValue(DefaultsDictionary dictionary) : storage(std::move(dictionary)) {}

  // The value as that kind, or null when it holds another kind.
  template <typename Kind>
  const Kind* as() const {
    return std::get_if<Kind>(&storage);
  }

  friend bool operator==(const DefaultsValue& a, const DefaultsValue& b) {
    if (a.storage.index() != b.storage.index()) return false;
    if (const auto* real = a.as<double>()) {
      return std::bit_cast<std::uint64_t>(*real) == std::bit_cast<std::uint64_t>(*b.as<double>());
    }
    return a.storage == b.storage;
  }

  Storage storage;
};

inline bool operator==(const DefaultsSet& a, const DefaultsSet& b) { return a.items == b.items; }

}  // namespace drovane
