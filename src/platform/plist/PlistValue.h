#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace drovane {

// A point in time as property lists store it: seconds since
// 2001-01-01 00:00:00 UTC.
struct PlistDate {
  double sinceReferenceDate = 0;
  friend bool operator==(const PlistDate&, const PlistDate&) = default;
};

// Raw bytes (<data> in XML).
struct PlistData {
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const PlistData&, const PlistData&) = default;
};

// One property-list value: text (UTF-8), integer, real, Boolean, date, data,
// array or dictionary (keys are UTF-8 texts, sorted). A plain aggregate:
// PlistValue{std::string("text")}, PlistValue{PlistValue::Array{...}}.
struct PlistValue {
  using Array = std::vector<PlistValue>;
  using Dictionary = std::map<std::string, PlistValue>;
  using Variant = std::variant<std::string, std::int64_t, double, bool, PlistDate, PlistData, Array,
                               Dictionary>;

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

  friend bool operator==(const PlistValue&, const PlistValue&) = default;
};

}  // namespace drovane
