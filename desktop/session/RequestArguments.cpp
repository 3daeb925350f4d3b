/*
 * Reads typed values out of one JSON request and turns a bad member into an error text instead of
 * an exception. The typed readers go through find, which reports a missing member, then check the
 * stored type before they extract a value. Failures pass through fail, which keeps the first
 * message, so a caller can do several reads in a row and look at error() once. The request is held
 * by reference and must outlive the reader.
 */
#include "desktop/session/RequestArguments.h"

#include <cmath>

#include "desktop/session/ClientJSON.h"

namespace drovane::desktop {

using nlohmann::json;

namespace {

std::string quoted(const char* name) { return std::string("\"") + name + "\""; }

}  // namespace

RequestArguments::RequestArguments(const json& request) : request_(request) {
  // With this error set, later reads come back absent, and the message stays the one reported.
  if (!request_.is_object()) error_ = "a request is an object";
}

bool RequestArguments::has(const char* name) const {
  return request_.is_object() && request_.contains(name);
}

std::nullopt_t RequestArguments::fail(std::string message) {
  // Later failures are often consequences of the first, so they do not replace it.
  if (error_.empty()) error_ = std::move(message);
  return std::nullopt;
}

const json* RequestArguments::find(const char* name) {
  // The constructor has already set the error for this case, so nothing is added here.
  if (!request_.is_object()) return nullptr;
  auto found = request_.find(name);
  if (found == request_.end()) {
    fail("missing " + quoted(name));
    return nullptr;
  }
  return &*found;
}

std::optional<std::string> RequestArguments::text(const char* name, std::size_t maxBytes) {
  const json* found = find(name);
  if (!found) return std::nullopt;
  if (!found->is_string()) return fail("wrong type for " + quoted(name) + ": a text is needed");
  // Taken by reference, so an overlong text is measured without being copied.
  const auto& text = found->get_ref<const std::string&>();
  if (text.size() > maxBytes) {
    return fail(quoted(name) + " is longer than " + std::to_string(maxBytes) + " bytes");
  }
  return text;
}

std::optional<bool> RequestArguments::flag(const char* name) {
  const json* found = find(name);
  if (!found) return std::nullopt;
  if (!found->is_boolean()) return fail("wrong type for " + quoted(name) + ": true or false");
  return found->get<bool>();
}

std::optional<double> RequestArguments::number(const char* name, double min, double max) {
  const json* found = find(name);
  if (!found) return std::nullopt;
  if (!found->is_number()) return fail("wrong type for " + quoted(name) + ": a number is needed");
  const double value = found->get<double>();
  // NaN compares false with both limits, so it needs the separate finite check.
  if (!std::isfinite(value) || value < min || value > max) {
    return fail(quoted(name) + " is out of range");
  }
  return value;
}

std::optional<std::int64_t> RequestArguments::integer(const char* name, std::int64_t min,
                                                      std::int64_t max) {
  const json* found = find(name);
  if (!found) return std::nullopt;
  const std::string wrong = "wrong type for " + quoted(name) + ": a whole number is needed";
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(max)) return fail(quoted(name) + " is out of range");
    return static_cast<std::int64_t>(value);
  }
  // nlohmann answers true here for unsigned values as well, which the branch above has already
  // taken. A parsed negative number arrives here.
  if (found->is_number_integer()) {
    const auto value = found->get<std::int64_t>();
    if (value < min || value > max) return fail(quoted(name) + " is out of range");
    return value;
  }
  if (found->is_number_float()) {
    // Compared as doubles first: a cast of a value out of range is undefined.
    const double value = found->get<double>();
    // 3.0 equals its floor and goes on; 3.5 is reported as a wrong type, and so are infinity and
    // NaN.
    if (!std::isfinite(value) || value != std::floor(value)) return fail(wrong);
    if (value < static_cast<double>(min) || value > static_cast<double>(max)) {
      return fail(quoted(name) + " is out of range");
    }
    return static_cast<std::int64_t>(value);
  }
  return fail(wrong);
}

std::optional<std::vector<std::string>> RequestArguments::texts(const char* name,
                                                                std::size_t maxBytes) {
  const json* found = find(name);
  if (!found) return std::nullopt;
  if (!found->is_array()) return fail("wrong type for " + quoted(name) + ": a list of texts");
  // Checked before the reserve, so the client's count cannot decide how much is allocated.
  if (found->size() > kMaxListCount) {
    return fail(quoted(name) + " has more than " + std::to_string(kMaxListCount) + " entries");
  }
  std::vector<std::string> values;
  values.reserve(found->size());
  for (const json& each : *found) {
    // One bad entry fails the whole list; the entries gathered so far are discarded.
    if (!each.is_string()) return fail("wrong type for " + quoted(name) + ": a list of texts");
    const auto& text = each.get_ref<const std::string&>();
    if (text.size() > maxBytes) {
      return fail("an entry of " + quoted(name) + " is longer than " + std::to_string(maxBytes) +
                  " bytes");
    }
    values.push_back(text);
  }
  return values;
}

std::optional<json> RequestArguments::value(const char* name) {
  const json* found = find(name);
  if (!found) return std::nullopt;
  // The depth is checked before the copy, since copying a nested value recurses level by level.
  if (!withinDepth(*found, kMaxJSONDepth)) {
    return fail(quoted(name) + " nests deeper than " + std::to_string(kMaxJSONDepth) + " levels");
  }
  return *found;
}

std::optional<std::string> RequestArguments::textOr(const char* name, std::string fallback,
                                                    std::size_t maxBytes) {
  // The fallback is given only while no earlier read has failed, so a request that is not an
  // object yields absent here too. A member that is present but null is not absent: it goes to
  // text and fails as a wrong type.
  if (!has(name)) return ok() ? std::optional(std::move(fallback)) : std::nullopt;
  return text(name, maxBytes);
}

std::optional<std::int64_t> RequestArguments::integerOr(const char* name, std::int64_t fallback,
                                                        std::int64_t min, std::int64_t max) {
  // The fallback is returned as it is, without a check against min and max.
  if (!has(name)) return ok() ? std::optional(fallback) : std::nullopt;
  return integer(name, min, max);
}

}  // namespace drovane::desktop
