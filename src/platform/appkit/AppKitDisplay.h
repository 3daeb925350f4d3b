#pragma once

#include <memory>
#include <string>

#include "platform/appkit/DisplayBackEnd.h"
#include "platform/appkit/NativeInput.h"
#include "platform/appkit/NativeScreen.h"
#include "platform/appkit/Toolkit.h"

namespace drovane {

// The toolkit's display on macOS: it mirrors the model into AppKit (status
// items of the system status bar, popovers, non-activating panels, windows,
// and each content tree as native controls updated in place by element id)
// and feeds the user's actions back as the toolkit's input events, so the
// portable controllers stay the one source of behaviour. The real screens
// and the status item's real button window become the model's. Every
// decision is portable (ScreenMirror, ViewTreeDiff, NativeViewAttributes,
// NativeInput); AppKitDisplayMacOS.mm only applies and converts.
//
// Defined on macOS only (AppKitDisplayMacOS.mm); elsewhere make none with
// makeAppKitDisplay.
//
// Threads: main thread only. The toolkit outlives the display.
class AppKitDisplay final : public DisplayBackEnd {
 public:
  // `applicationName` is what VoiceOver calls the status items by.
  AppKitDisplay(Toolkit& toolkit, std::string applicationName);
  ~AppKitDisplay() override;
  AppKitDisplay(const AppKitDisplay&) = delete;
  AppKitDisplay& operator=(const AppKitDisplay&) = delete;

  void screenChanged() override;

 private:
  struct Native;  // the AppKit objects (AppKitDisplayMacOS.mm)

  Toolkit& toolkit_;
  ScreenMirror mirror_;
  NativeInput input_;
  std::unique_ptr<Native> native_;
};

// An AppKitDisplay attached to `toolkit`, which shows at once what the toolkit
// holds; none where AppKit is absent (every system but macOS), so the caller
// keeps its headless or session display.
std::unique_ptr<DisplayBackEnd> makeAppKitDisplay(Toolkit& toolkit, std::string applicationName);

}  // namespace drovane
