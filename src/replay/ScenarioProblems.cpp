/*
 * Builds the dotted paths and keeps the single error message with which scenario readers report a
 * refusal.
 */
#include "replay/ScenarioProblems.h"

namespace drovane {

std::string memberPath(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::nullopt_t ScenarioProblems::fail(const std::string& path, std::string_view problem) {
  // An empty error_ means no problem yet, so later calls keep the first message, such as
  // "steps[2].ui: unknown key".
  if (error_.empty()) error_ = path + ": " + std::string(problem);
  return std::nullopt;
}

bool ScenarioProblems::failed(const std::string& path, std::string_view problem) {
  fail(path, problem);
  return false;
}

bool ScenarioProblems::knownKeys(const nlohmann::json& object,
                                 const std::set<std::string_view>& known, const std::string& path) {
  for (const auto& [key, entry] : object.items()) {
    if (!known.contains(key)) return failed(memberPath(path, key), "unknown key");
  }
  return true;
}

}  // namespace drovane
