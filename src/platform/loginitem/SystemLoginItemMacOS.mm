#import <Foundation/Foundation.h>
#import <ServiceManagement/ServiceManagement.h>

#include "platform/foundation/AppleText.h"
#include "platform/loginitem/SystemLoginItem.h"

namespace drovane {

namespace {

std::optional<LoginItemError> failure(BOOL succeeded, NSError* error) {
  if (succeeded) return std::nullopt;
  return LoginItemError{error ? utf8(error.localizedDescription) : std::string("unknown error")};
}

class SystemLoginItem final : public MainAppService {
 public:
  int status() const override { return static_cast<int>(SMAppService.mainAppService.status); }

  std::optional<LoginItemError> registerItem() override {
    NSError* error = nil;
    const BOOL done = [SMAppService.mainAppService registerAndReturnError:&error];
    return failure(done, error);
  }

  std::optional<LoginItemError> unregisterItem() override {
    NSError* error = nil;
    const BOOL done = [SMAppService.mainAppService unregisterAndReturnError:&error];
    return failure(done, error);
  }

  void openLoginItemsSettings() override { [SMAppService openSystemSettingsLoginItems]; }
};

}  // namespace

std::unique_ptr<MainAppService> makeSystemLoginItem() {
  return std::make_unique<SystemLoginItem>();
}

}  // namespace drovane
