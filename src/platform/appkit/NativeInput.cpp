/*
 * Translates events of native controls into InputDispatch calls. The mirror maps a window id and
 * key, or a handle, to the model element shown there, and elementPath() turns that element into
 * the id form that InputDispatch searches for. Toggles and choices first record in the mirror what
 * the control already shows, then ask the model. Reports about status item and screen geometry are
 * checked and passed on to the model directly.
 */
#include "platform/appkit/NativeInput.h"

#include <cmath>

#include "platform/appkit/StatusItem.h"

namespace drovane {

namespace {

// Rejects NaN and infinite values. An empty rectangle passes unless `needsArea` is set, as it is
// for screens but not for status items.
bool isSane(const Rect& rect, bool needsArea) {
  bool finite = std::isfinite(rect.minX()) && std::isfinite(rect.minY()) &&
                std::isfinite(rect.width()) && std::isfinite(rect.height());
  return finite && (!needsArea || !rect.isEmpty());
}

}  // namespace

std::optional<std::string> NativeInput::elementPath(const std::string& windowId,
                                                    const std::string& key) const {
  const NativeNode* node = mirror_.contentNode(windowId, key);
  // The root's id is empty (a notice is tapped there); anywhere else an
  // empty id is a positional key, which names no element.
  bool positional = node && node->elementId.empty() && !node->key.empty();
  if (!node || positional) return std::nullopt;
  // Element "0/3/#ROW/1" in window "w2" becomes "w2:0/3/#ROW/1", and the root becomes "w2:".
  return windowId + ":" + node->elementId;
}

std::optional<InputError> NativeInput::clickStatusItem(NativeHandle handle) {
  std::shared_ptr<StatusItem> item = mirror_.statusItem(handle);
  if (!item) return InputError::noStatusItem;
  auto items = toolkit_.statusBar().items();
  // InputDispatch addresses items by position, which shifts when items come and go, so the index
  // is looked up at each click.
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (items[index] == item) return input_.clickStatusItem(index);
  }
  return InputError::noStatusItem;
}

std::optional<InputError> NativeInput::click(const std::string& windowId, const std::string& key) {
  std::optional<std::string> path = elementPath(windowId, key);
  if (!path) return InputError::noSuchElement;
  return input_.tap(*path);
}

std::optional<InputError> NativeInput::toggle(const std::string& windowId, const std::string& key,
                                              bool on) {
  std::optional<std::string> path = elementPath(windowId, key);
  if (!path) return InputError::noSuchElement;
  // Must come before the model's action, so that the next diff compares the model's answer with
  // what the control really shows.
  mirror_.noteNativeState(windowId, key, on);
  toolkit_.noteChange();  // a look after the model's answer, even when it changes nothing
  return input_.toggle(*path, on);
}

std::optional<InputError> NativeInput::choose(const std::string& windowId, const std::string& key,
                                              int index) {
  const NativeNode* node = mirror_.contentNode(windowId, key);
  std::optional<std::string> path = elementPath(windowId, key);
  if (!node || !path) return InputError::noSuchElement;
  const std::vector<std::string>& values = node->attributes.values;
  // The sign is tested before the cast, since -1 would otherwise become a huge index. With three
  // values, 0 to 2 pass.
  if (index < 0 || static_cast<std::size_t>(index) >= values.size()) {
    return InputError::noSuchOption;
  }
  mirror_.noteNativeSelection(windowId, key, index);
  toolkit_.noteChange();  // a look after the model's answer, even when it changes nothing
  return input_.choose(*path, values[static_cast<std::size_t>(index)]);
}

std::optional<InputError> NativeInput::close(const std::string& windowId) {
  std::shared_ptr<Window> window = toolkit_.windowWithId(windowId);
  if (!window || !window->isVisible() || !window->hasStyle(kWindowStyleClosable)) {
    return InputError::noSuchWindow;
  }
  // Input closes the frontmost window of a title; only when that is not this
  // one (two windows of one title) is the window closed directly.
  if (window->title()) {
    for (const auto& other : toolkit_.windows()) {
      if (!other->isVisible() || other->title() != window->title()) continue;
      if (other == window) return input_.closeWindow(*window->title());
      break;
    }
  }
  // This direct route leaves out the click's side effects: closeWindow() would first close other
  // popovers and perhaps activate the application.
  window->performClose();
  return std::nullopt;
}

std::optional<InputError> NativeInput::key(Key key) { return input_.key(key); }

bool NativeInput::keyDown(const std::string& characters) {
  if (characters != "\x1b") return false;
  // key() returns no error when a popover was closed, hence the negation; otherwise the press is
  // left to the platform.
  return !input_.key(Key::escape);
}

void NativeInput::popoverClosed(const std::string& windowId) {
  for (const auto& popover : toolkit_.shownPopovers()) {
    if (popover->window() && popover->window()->id() == windowId) popover->close();
  }
}

void NativeInput::statusItemMoved(NativeHandle handle, std::optional<Rect> frame) {
  std::shared_ptr<StatusItem> item = mirror_.statusItem(handle);
  if (!item) return;
  // An absent frame skips the check and is passed on, as it says the item has no window.
  if (frame && !isSane(*frame, false)) return;
  item->setDisplayedFrame(frame);
}

void NativeInput::screensChanged(std::vector<Rect> frames) {
  for (const Rect& frame : frames) {
    // One bad frame rejects the whole list, so the earlier screens stay in place.
    if (!isSane(frame, true)) return;
  }
  // The comparison includes the order, so the same frames with another main screen count as a
  // change.
  if (frames == toolkit_.screens().frames()) return;
  toolkit_.setScreens(std::move(frames));
}

}  // namespace drovane
