#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace drovane::desktop {

// The Accessibility pane: which applications may read other applications'
// interfaces, and the applications that asked to be let in (the system's
// prompt, which the user answers from the control surface).
//
// Threads: written on the main thread, read on the I/O thread for every
// accessibility frame; a lock keeps the two apart.
class TrustList {
 public:
  bool trusted(const std::string& bundleIdentifier) const;
  std::size_t count() const;
  // True when the entry changed.
  bool set(const std::string& bundleIdentifier, bool trusted);

  // An application asked to be trusted; the prompt stays until answered.
  // False when it is trusted already or a prompt is open.
  bool prompt(const std::string& bundleIdentifier);
  // The user's answer; false when no prompt was open.
  bool answer(const std::string& bundleIdentifier, bool grant);

  // {"trusted": [bundle ids], "prompts": [bundle ids]}
  nlohmann::json toJSON() const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> trusted_;
  std::set<std::string> prompts_;
};

}  // namespace drovane::desktop
