/*
 * Turns user input into calls on the model's own actions. Element inputs go through find(), which
 * returns a window, a raw pointer into its view tree and the enabled state; the caller then copies
 * the action, lets clickIn() apply the side effects of a click, and runs the action last. Key
 * presses go to the key window and skip clickIn(). An absent result means delivered, which
 * includes a toggle or choice that was already in place.
 */
#include "platform/appkit/InputDispatch.h"

#include <functional>

#include "platform/appkit/ToolkitVocabulary.h"
#include "platform/views/ViewElements.h"

namespace drovane {

std::string_view inputErrorName(InputError error) { return kInputErrorNames.text(error); }

struct InputDispatch::Found {
  std::shared_ptr<Window> window;
  const View* element = nullptr;
  bool enabled = true;  // the element and all its ancestors
};

namespace {

// Visits visible elements with whether they and their ancestors are enabled.
bool visitEnabled(const View& view, bool enabled,
                  const std::function<bool(const View&, bool)>& visit) {
  if (view.hiddenValue) return true;
  enabled = enabled && view.enabledValue;
  if (!visit(view, enabled)) return false;
  for (const View& child : view.children) {
    if (!visitEnabled(child, enabled, visit)) return false;
  }
  return true;
}

bool accepts(const View& view, ViewType wanted) {
  // Any element with a tap action counts as a button, whatever its type, so notice panels can be
  // tapped by id too.
  if (wanted == ViewType::button) return static_cast<bool>(view.onTap);
  return view.type == wanted;
}

bool labelMatches(const View& view, ViewType wanted, std::string_view label) {
  if (wanted != ViewType::button) return view.type == wanted && view.text == label;
  if (view.type == ViewType::button) {
    // The tooltip counts only when the button has no text; a button with text is not found by its
    // tooltip.
    if (!view.text.empty()) return view.text == label;
    return view.toolTipValue && *view.toolTipValue == label;
  }
  if (!view.onTap) return false;
  const View* title = firstText(view);
  return title && title->text == label;
}

}  // namespace

std::optional<InputDispatch::Found> InputDispatch::find(std::string_view labelOrId,
                                                        ViewType wanted) const {
  std::vector<std::shared_ptr<Window>> windows;
  for (auto& window : toolkit_.windows()) {
    if (window->isVisible() && window->content()) windows.push_back(window);
  }
  using Match = std::function<bool(const Window&, const View&)>;
  auto search = [&](const Match& matches) -> std::optional<Found> {
    for (const auto& window : windows) {
      std::optional<Found> found;
      visitEnabled(window->content()->view(), true, [&](const View& view, bool enabled) {
        if (!accepts(view, wanted) || !matches(*window, view)) return true;
        found = Found{window, &view, enabled};
        return false;
      });
      if (found) return found;
    }
    return std::nullopt;
  };
  // Labels first, so that a label never loses to an id that reads the same.
  auto byLabel = search(
      [&](const Window&, const View& view) { return labelMatches(view, wanted, labelOrId); });
  // An empty string stops here, because in the id search it would equal the empty id of the first
  // element without one.
  if (byLabel || labelOrId.empty()) return byLabel;
  return search([&](const Window& window, const View& view) {
    // For a root with an empty id the full form is just the window id and a colon, such as "w2:".
    return view.elementId == labelOrId || window.id() + ":" + view.elementId == labelOrId;
  });
}

void InputDispatch::clickIn(const Window& window) {
  for (const auto& popover : toolkit_.shownPopovers()) {
    if (popover->behavior() == PopoverBehavior::applicationDefined) continue;
    if (popover->window().get() != &window) popover->close();
  }
  if (window.kind() == WindowKind::window) toolkit_.application().activate();
}

std::optional<InputError> InputDispatch::clickStatusItem(std::size_t index) {
  auto items = toolkit_.statusBar().items();
  // Covers an empty status bar as well, since index 0 is then already out of range.
  if (index >= items.size() || !items[index]->isVisible()) return InputError::noStatusItem;
  StatusBarButton* button = items[index]->button();
  if (!button) return InputError::noStatusItem;
  button->performClick();
  return std::nullopt;
}

std::optional<InputError> InputDispatch::tap(std::string_view labelOrId) {
  std::optional<Found> found = find(labelOrId, ViewType::button);
  if (!found) return InputError::noSuchElement;
  if (!found->enabled) return InputError::disabled;
  // Copied before clickIn(), because closing popovers or activating may replace the content that
  // `element` points into.
  auto action = found->element->onTap;
  clickIn(*found->window);
  if (action) action();
  return std::nullopt;
}

std::optional<InputError> InputDispatch::toggle(std::string_view labelOrId, bool on) {
  std::optional<Found> found = find(labelOrId, ViewType::toggle);
  if (!found) return InputError::noSuchElement;
  if (!found->enabled) return InputError::disabled;
  // Returns before clickIn(), so a toggle already in the wanted state closes no popover either.
  if (found->element->on == on) return std::nullopt;
  auto action = found->element->onToggle;
  clickIn(*found->window);
  if (action) action(on);
  return std::nullopt;
}

std::optional<InputError> InputDispatch::choose(std::string_view labelOrId,
                                                std::string_view value) {
  std::optional<Found> found = find(labelOrId, ViewType::picker);
  if (!found) return InputError::noSuchElement;
  if (!found->enabled) return InputError::disabled;
  const View& picker = *found->element;
  const PickerOption* option = nullptr;
  // Values are tried over the whole list before labels. With options (value "1", label "2") and
  // (value "2", label "1"), choosing "2" takes the second. Among equal values the last is taken,
  // among equal labels the first.
  for (const PickerOption& candidate : picker.options) {
    if (candidate.value == value) option = &candidate;
  }
  for (const PickerOption& candidate : picker.options) {
    if (!option && candidate.label == value) option = &candidate;
  }
  if (!option) return InputError::noSuchOption;
  if (option->value == picker.selected) return std::nullopt;
  // `option` points into the picker, so its value is copied before clickIn() for the same reason
  // as the action.
  std::string chosen = option->value;
  auto action = picker.onChoose;
  clickIn(*found->window);
  if (action) action(chosen);
  return std::nullopt;
}

std::optional<InputError> InputDispatch::closeWindow(std::string_view title) {
  for (const auto& window : toolkit_.windows()) {
    if (!window->isVisible() || !window->title() || *window->title() != title) continue;
    // A window that cannot be closed is passed over, so a closable one further back with the same
    // title is still found.
    if (!window->hasStyle(kWindowStyleClosable)) continue;
    clickIn(*window);
    window->performClose();
    return std::nullopt;
  }
  return InputError::noSuchWindow;
}

std::optional<InputError> InputDispatch::key(Key key) {
  std::shared_ptr<Window> window = toolkit_.keyWindow();
  if (!window) return InputError::noKeyWindow;
  if (key == Key::escape) {
    for (const auto& popover : toolkit_.shownPopovers()) {
      if (popover->window() == window) {
        popover->close();
        return std::nullopt;
      }
    }
    return InputError::noDefaultAction;
  }
  if (!window->content()) return InputError::noDefaultAction;
  std::function<void()> action;
  bool disabled = false;
  visitEnabled(window->content()->view(), true, [&](const View& view, bool enabled) {
    if (!view.defaultActionValue || !view.onTap) return true;
    if (!enabled) {
      // Remembered while the walk goes on: an enabled default button later in the tree still wins,
      // and `disabled` is reported only when there is none.
      disabled = true;
      return true;
    }
    action = view.onTap;
    return false;
  });
  if (!action) return disabled ? InputError::disabled : InputError::noDefaultAction;
  action();
  return std::nullopt;
}

void InputDispatch::activate() { toolkit_.application().activate(); }

void InputDispatch::deactivate() { toolkit_.application().deactivate(); }

void InputDispatch::reopen() { toolkit_.application().reopen(); }

}  // namespace drovane
