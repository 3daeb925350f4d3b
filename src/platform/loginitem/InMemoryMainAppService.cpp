/*
 * Counts each register and unregister call before checking for refusal, so refused attempts count
 * too, and touches the status only when the call succeeds.
 */
#include "platform/loginitem/InMemoryMainAppService.h"

namespace drovane {

std::optional<LoginItemError> InMemoryMainAppService::registerItem() {
  ++registerCalls_;
  if (refuse_) return LoginItemError{kRefusalDescription};
  status_ = kLoginItemEnabled;
  return std::nullopt;
}

std::optional<LoginItemError> InMemoryMainAppService::unregisterItem() {
  ++unregisterCalls_;
  if (refuse_) return LoginItemError{kRefusalDescription};
  status_ = kLoginItemNotRegistered;
  return std::nullopt;
}

}  // namespace drovane
