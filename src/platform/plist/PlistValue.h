#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace drovane {

// A point in time as property lists store it: seconds since
// 2001-01-01 00:00:00 UTC, as a double (any value, not a number included).
// Equal when the doubles are bit for bit the same, so that a date read back
// unchanged compares equal even when it is not a number.
struct PlistDate {
  double sinceReferenceDate = 0;
  friend bool operator==(const PlistDate& a, const PlistDate& b) {
    return std::bit_cast<std::uint64_t>(a.sinceReferenceDate) ==
           std::bit_cast<std::uint64_t>(b.sinceReferenceDate);
  }
};

// Raw bytes (<data> in XML).
struct PlistData {
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const PlistData&, const PlistData&) = default;
};

// An integer above the signed 64-bit range (2^63 to 2^64 - 1). The readers
// give a plain std::int64_t for every integer that fits one, so a value of
// this kind is always above 2^63 - 1.
struct PlistUnsigned {
  std::uint64_t value = 0;
  friend bool operator==(const PlistUnsigned&, const PlistUnsigned&) = default;
};

// An integer outside both 64-bit ranges, which nothing here can use but
// which is kept so that a rewrite stores it unchanged: its decimal text, an
// optional "-" and digits without leading zeros.
struct PlistWideInteger {
  std::string decimal;
  friend bool operator==(const PlistWideInteger&, const PlistWideInteger&) = default;
};

// A keyed-archive object reference (binary lists only).
struct PlistUid {
  std::uint64_t value = 0;
  friend bool operator==(const PlistUid&, const PlistUid&) = default;
};

struct PlistValue;

// An unordered collection (binary lists only), kept in the order read.
struct PlistSet {
  std::vector<PlistValue> items;
  friend bool operator==(const PlistSet&, const PlistSet&);
};

// One property-list value: text (UTF-8), integer (signed 64-bit, unsigned
// above that range, or wider), real, Boolean, date, data, UID, array, set or
// dictionary (keys are UTF-8 texts, sorted). A plain aggregate:
// PlistValue{std::string("text")}, PlistValue{PlistValue::Array{...}}.
// Reals compare bit for bit (a not-a-number equals the same not-a-number;
// 0.0 and -0.0 differ), so equality means "would be stored the same".
struct PlistValue {
  using Array = std::vector<PlistValue>;
  using Dictionary = std::map<std::string, PlistValue>;
  using Variant = std::variant<std::string, std::int64_t, PlistUnsigned, PlistWideInteger, double,
                               bool, PlistDate, PlistData, PlistUid, Array, PlistSet, Dictionary>;

  Variant value;

  // The value as T, or nullptr when it holds another kind.
  template <typename T>
  const T* as() const {
    return std::get_if<T>(&value);
  }
  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }

  friend bool operator==(const PlistValue& a, const PlistValue& b) {
    if (a.value.index() != b.value.index()) return false;
    if (const auto* real = a.as<double>()) {
      return std::bit_cast<std::uint64_t>(*real) == std::bit_cast<std::uint64_t>(*b.as<double>());
    }
    return a.value == b.value;
  }
};

inline bool operator==(const PlistSet& a, const PlistSet& b) { return a.items == b.items; }

}  // namespace drovane
