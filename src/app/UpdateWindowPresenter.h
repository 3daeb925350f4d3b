#pragma once

#include "platform/appkit/Toolkit.h"
#include "platform/updater/UpdateWindow.h"

namespace drovane {

// Shows the self-update framework's window through the toolkit: a small
// titled, closable window (titled with the window's title, 360 points
// wide) holding the explanation and one button; the button or the close
// box closes it and tells the framework. The toolkit outlives the
// presenter's windows.
UpdateWindowPresenter toolkitUpdateWindow(Toolkit& toolkit);

}  // namespace drovane
