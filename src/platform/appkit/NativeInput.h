#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/InputDispatch.h"
#include "platform/appkit/NativeScreen.h"
#include "platform/appkit/Toolkit.h"

namespace drovane {

// The user's actions on the native screen, turned into the toolkit's own
// input events (InputDispatch), so that the portable controllers stay the
// one source of behaviour: a native control names itself by its window and
// its key in the content tree (ViewTreeDiff.h), a status item by its handle,
// and the mirror tells which model element or item that is now. And what the
// platform tells about the screen: the real displays and where the status
// item really sits.
//
// A control whose key is positional (its element had no id; a content's
// root, whose id is empty, is still found) or no longer shown finds
// nothing: `noSuchElement`, as input on a stale screen does.
// Main thread; the toolkit and the mirror outlive it.
class NativeInput {
 public:
  NativeInput(Toolkit& toolkit, ScreenMirror& mirror)
      : toolkit_(toolkit), mirror_(mirror), input_(toolkit) {}

  std::optional<InputError> clickStatusItem(NativeHandle handle);
  // A button's action or a click on an element with a tap gesture.
  std::optional<InputError> click(const std::string& windowId, const std::string& key);
  // A switch or check box the user flipped to `on`, and the option at `index`
  // the user chose in a pop-up or segmented control. The control already
  // shows it; when the model keeps its own value (a refused change), the
  // next look sets the control back.
  std::optional<InputError> toggle(const std::string& windowId, const std::string& key, bool on);
  std::optional<InputError> choose(const std::string& windowId, const std::string& key, int index);
  // A window's close button.
  std::optional<InputError> close(const std::string& windowId);
  std::optional<InputError> key(Key key);
  // A key press in one of our windows, by the characters it types: Escape
  // is the toolkit's Escape (it closes a popover whose window is key).
  // Return is left to the native default button, whose key equivalent it
  // is. True when the press was delivered and the platform should not
  // handle it too.
  bool keyDown(const std::string& characters);
  void activate() { input_.activate(); }
  void deactivate() { input_.deactivate(); }
  void reopen() { input_.reopen(); }

  // The platform closed a popover by itself (a click outside a transient
  // one, Escape): the model's popover closes too.
  void popoverClosed(const std::string& windowId);

  // The item's button window is at `frame` (none: it has no window).
  void statusItemMoved(NativeHandle handle, std::optional<Rect> frame);
  // The displays, main screen first. A list with a frame that is not finite
  // or has no area is not the system's and is ignored; an unchanged one
  // changes nothing.
  void screensChanged(std::vector<Rect> frames);

 private:
  std::optional<std::string> elementPath(const std::string& windowId, const std::string& key) const;

  Toolkit& toolkit_;
  ScreenMirror& mirror_;
  InputDispatch input_;
};

}  // namespace drovane
