#include "platform/appkit/AppKitDisplay.h"

// Where AppKit is absent the factory has nothing to make. The macOS factory
// is in AppKitDisplayMacOS.mm; the build picks one by platform, and this file
// is built everywhere, so it stands aside on Apple.
#if !defined(__APPLE__)

namespace drovane {

std::unique_ptr<DisplayBackEnd> makeAppKitDisplay(Toolkit&, std::string) { return nullptr; }

}  // namespace drovane

#endif
