/*
 * Keeps trusted bundle identifiers and open prompts in two sets under one mutex; prompt() opens an
 * entry that set() or answer() closes.
 */
#include "desktop/session/TrustList.h"

namespace drovane::desktop {

bool TrustList::trusted(const std::string& bundleIdentifier) const {
  std::lock_guard lock(mutex_);
  return trusted_.contains(bundleIdentifier);
}

std::size_t TrustList::count() const {
  std::lock_guard lock(mutex_);
  return trusted_.size();
}

bool TrustList::set(const std::string& bundleIdentifier, bool trusted) {
  std::lock_guard lock(mutex_);
  // A direct change settles an open prompt as well, so a later answer() returns false.
  prompts_.erase(bundleIdentifier);
  return trusted ? trusted_.insert(bundleIdentifier).second : trusted_.erase(bundleIdentifier) > 0;
}

bool TrustList::prompt(const std::string& bundleIdentifier) {
  std::lock_guard lock(mutex_);
  if (trusted_.contains(bundleIdentifier)) return false;
  return prompts_.insert(bundleIdentifier).second;
}

bool TrustList::answer(const std::string& bundleIdentifier, bool grant) {
  {
    // The block drops the lock before set(), which takes the same non-recursive mutex.
    std::lock_guard lock(mutex_);
    if (!prompts_.contains(bundleIdentifier)) return false;
  }
  set(bundleIdentifier, grant);
  return true;
}

nlohmann::json TrustList::toJSON() const {
  std::lock_guard lock(mutex_);
  return {{"trusted", trusted_}, {"prompts", prompts_}};
}

}  // namespace drovane::desktop
