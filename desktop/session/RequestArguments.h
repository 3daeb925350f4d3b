#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "desktop/session/SessionLimits.h"

namespace drovane::desktop {

// The one reader of a request's members. Every operation reads its arguments
// through it, so a member of the wrong type, out of range or too long
// answers an error naming it, and nlohmann's throwing accessors never see a
// client's value. The first problem is the one reported.
class RequestArguments {
 public:
  explicit RequestArguments(const nlohmann::json& request);

  bool has(const char* name) const;

  // Required members.
  std::optional<std::string> text(const char* name, std::size_t maxBytes = kMaxNameBytes);
  std::optional<bool> flag(const char* name);
  // A finite number within [min, max].
  std::optional<double> number(const char* name, double min, double max);
  // A whole number within [min, max]; 3.0 counts as 3.
  std::optional<std::int64_t> integer(const char* name, std::int64_t min, std::int64_t max);
  // A list of at most kMaxListCount texts.
  std::optional<std::vector<std::string>> texts(const char* name,
                                                std::size_t maxBytes = kMaxNameBytes);
  // Any JSON value nested no deeper than kMaxJSONDepth.
  std::optional<nlohmann::json> value(const char* name);

  // Optional members: `fallback` when absent, an error when present with the
  // wrong type.
  std::optional<std::string> textOr(const char* name, std::string fallback,
                                    std::size_t maxBytes = kMaxNameBytes);
  std::optional<std::int64_t> integerOr(const char* name, std::int64_t fallback, std::int64_t min,
                                        std::int64_t max);

  // All the reads at once: absent when any failed.
  template <typename... T>
  std::optional<std::tuple<T...>> all(std::optional<T>... values) {
    if (!ok() || !(values && ...)) return std::nullopt;
    return std::tuple<T...>(std::move(*values)...);
  }

  bool ok() const { return error_.empty(); }
  // Why a read failed: `missing "x"`, `wrong type for "x"`, ...
  const std::string& error() const { return error_; }
  // Sets the error unless one is set already; returns absent for chaining.
  std::nullopt_t fail(std::string message);

 private:
  const nlohmann::json* find(const char* name);  // sets "missing" when absent

  const nlohmann::json& request_;
  std::string error_;
};

}  // namespace drovane::desktop
