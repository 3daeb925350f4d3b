// Drovane.app: the macOS application. The shared application runs with the
// accessory activation policy (a menu-bar application: no Dock icon, no
// main menu; LSUIElement says the same before launch), and its delegate
// only forwards to the portable AppDelegate through DrovaneApp. Launch
// Services keeps a single instance and turns a second launch into a reopen
// request, so there is no instance lock here.
#import <AppKit/AppKit.h>

#include <filesystem>
#include <memory>

#include "app/DrovaneApp.h"
#include "app/SystemLaunchEvent.h"
#include "app/SystemServices.h"
#include "finder/vocabulary/FinderStrings.h"
#include "menubar/MenuContentView.h"
#include "platform/appkit/AppKitDisplay.h"
#include "platform/appkit/Toolkit.h"
#include "platform/bundle/BundleInfo.h"
#include "platform/foundation/AppleText.h"
#include "platform/foundation/BundleIdentifier.h"
#include "platform/log/LogCategory.h"
#include "platform/views/TextMetrics.h"
#include "platform/workspace/SystemWorkspace.h"
#include "tracking/TrackedTransfers.h"

namespace drovane {
namespace {

// Where Drovane keeps its own small state files:
// ~/Library/Application Support/<bundle identifier>.
std::optional<std::filesystem::path> stateFolder() {
  NSURL* support = [NSFileManager.defaultManager URLsForDirectory:NSApplicationSupportDirectory
                                                        inDomains:NSUserDomainMask]
                       .firstObject;
  if (support == nil) return std::nullopt;
  return std::filesystem::path(utf8(support.path)) / std::string(kBundleIdentifier);
}

// Everything the running application owns, made once at launch.
class MacApplication {
 public:
  MacApplication()
      : services_(makeSystemServices()),
        toolkit_(*services_.runtime),
        bundle_(mainBundleInfo()),
        tracked_(trackedFile()) {
    installTextMeasurer(systemTextMeasurer());
    toolkit_.setNotificationCenter(services_.notificationCenter.get());
    toolkit_.application().onTerminate = [] { [NSApp terminate:nil]; };
    // What the toolkit holds is shown in AppKit from now on.
    display_ = makeAppKitDisplay(toolkit_, std::string(kAppName));
  }

  // applicationDidFinishLaunching: the launch event is current only now.
  void launch() {
    const Logger finish(std::string(kBundleIdentifier), std::string(kFinishLogCategory),
                        {services_.log});
    app_ = std::make_unique<DrovaneApp>(DrovaneApp::Platform{
        *services_.runtime, toolkit_, *services_.defaults, *services_.accessibility,
        *services_.workspace, *services_.notificationCenter, *services_.loginItem,
        *services_.updater, FinderStrings::shared(), finish,
        finish.withCategory(std::string(kTraceLogCategory)), bundle_, &openSystemURL,
        &writeSystemLogLine, tracked_, currentAppleEvent()});
    app_->launch();
  }

  bool shouldHandleReopen() { return toolkit_.application().reopen(); }

 private:
  static std::optional<std::filesystem::path> trackedFile() {
    const auto folder = stateFolder();
    if (!folder) return std::nullopt;
    std::error_code ignored;
    std::filesystem::create_directories(*folder, ignored);
    return *folder / std::string(kTrackedTransfersFileName);
  }

  SystemServices services_;
  Toolkit toolkit_;
  std::unique_ptr<DisplayBackEnd> display_;  // goes before the toolkit it shows
  BundleInfo bundle_;
  TrackedTransfers tracked_;
  std::unique_ptr<DrovaneApp> app_;
};

}  // namespace
}  // namespace drovane

// Forwards the application's events to DrovaneApp and decides nothing.
@interface DrovaneApplicationDelegate : NSObject <NSApplicationDelegate>
@end

@implementation DrovaneApplicationDelegate {
  std::unique_ptr<drovane::MacApplication> _application;
}

- (void)applicationDidFinishLaunching:(NSNotification*)notification {
  _application = std::make_unique<drovane::MacApplication>();
  _application->launch();
}

- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag {
  return _application ? _application->shouldHandleReopen() : NO;
}

@end

int main() {
  @autoreleasepool {
    NSApplication* application = NSApplication.sharedApplication;
    [application setActivationPolicy:NSApplicationActivationPolicyAccessory];
    // The application holds its delegate weakly.
    DrovaneApplicationDelegate* delegate = [[DrovaneApplicationDelegate alloc] init];
    application.delegate = delegate;
    [application run];
  }
  return 0;
}
