#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace drovane {

// The path of `key` inside the value at `path` ("steps[2]" + "ui").
std::string memberPath(const std::string& path, std::string_view key);

// The first problem a scenario reader met, with the path of the value it
// concerns. Readers answer whether they could read a value and record only
// the first problem, so their callers just pass the failure up.
class ScenarioProblems {
 public:
  std::nullopt_t fail(const std::string& path, std::string_view problem);
  bool failed(const std::string& path, std::string_view problem);
  // False, with "unknown key" recorded, when `object` holds a key not in `known`.
  bool knownKeys(const nlohmann::json& object, const std::set<std::string_view>& known,
                 const std::string& path);

  const std::string& error() const { return error_; }

 private:
  std::string error_;
};

}  // namespace drovane
