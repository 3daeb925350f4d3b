#pragma once

#include "platform/loginitem/MainAppService.h"

namespace drovane {

// A login item record with scripted answers, for tests and UI scenarios.
// Registering sets the status to kLoginItemEnabled and unregistering to
// kLoginItemNotRegistered, unless `refuse` is set: then both fail with
// kRefusalDescription and the status stays as it is.
class InMemoryMainAppService final : public MainAppService {
 public:
  static constexpr const char* kRefusalDescription = "Operation not permitted";

  explicit InMemoryMainAppService(int status = kLoginItemNotRegistered) : status_(status) {}

  int status() const override { return status_; }
  std::optional<LoginItemError> registerItem() override;
  std::optional<LoginItemError> unregisterItem() override;
  void openLoginItemsSettings() override { ++settingsOpened_; }

  void setStatus(int status) { status_ = status; }
  void setRefuse(bool refuse) { refuse_ = refuse; }

  int registerCalls() const { return registerCalls_; }
  int unregisterCalls() const { return unregisterCalls_; }
  int settingsOpened() const { return settingsOpened_; }

 private:
  int status_;
  bool refuse_ = false;
  int registerCalls_ = 0;
  int unregisterCalls_ = 0;
  int settingsOpened_ = 0;
};

}  // namespace drovane
