/*
 * Compares the toolkit's current state with what was last reported as shown and returns the
 * differences for a native display to apply. update() goes through status items, windows and
 * popovers, and each step replaces the remembered state with the new one, so a returned update has
 * to be applied: its changes are not reported again. Window and popover content shares one store
 * of shown trees, contents_, keyed by window id. The lookups at the end let native input find the
 * model item or node behind a control, and correct the remembered tree when the user has already
 * changed a control.
 */
#include "platform/appkit/NativeScreen.h"

#include <algorithm>

#include "platform/appkit/StatusItem.h"

namespace drovane {

namespace {

// Strips spaces only, not tabs or line breaks. For "  3 " the first and last other characters are
// both at 2, so the length is 2 - 2 + 1 = 1 and the result is "3".
std::string trimmed(const std::string& text) {
  auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Runs a drawn image's handler, which happens for such a status item image at each update, so
// handlers should be cheap and free of side effects.
NativeImage nativeImage(const Image& image) {
  NativeImage native;
  native.symbol = image.symbolName();
  native.size = image.size();
  native.isTemplate = image.isTemplate();
  // A drawn image is compared by what it draws now; a symbol by its name.
  if (!native.symbol) native.drawing = image.draw();
  native.source = image;
  return native;
}

NativeWindow nativeWindow(const Window& window) {
  NativeWindow native;
  native.id = window.id();
  native.kind = window.kind();
  native.styleMask = window.styleMask();
  // A window without a title and one with an empty title look the same from here on.
  native.title = window.title().value_or("");
  native.titleVisible = !window.isTitleHidden();
  native.titlebarAppearsTransparent = window.titlebarAppearsTransparent();
  native.movableByWindowBackground = window.isMovableByWindowBackground();
  native.frame = window.frame();
  native.alpha = window.alpha();
  native.level = window.level();
  native.collectionBehavior = window.collectionBehavior();
  native.floatingPanel = window.isFloatingPanel();
  native.hidesOnDeactivate = window.hidesOnDeactivate();
  native.hasShadow = window.hasShadow();
  native.opaque = window.isOpaque();
  if (window.backgroundColor()) native.backgroundColor = nativeColor(*window.backgroundColor());
  native.visible = window.isVisible();
  return native;
}

// Related properties share one field, so a changed shadow, opacity or background is reported once
// as `appearance`. The id, kind and style mask are not compared and yield no field.
std::vector<NativeWindowField> changedFields(const NativeWindow& a, const NativeWindow& b) {
  std::vector<NativeWindowField> changed;
  auto note = [&](bool differs, NativeWindowField field) {
    if (differs) changed.push_back(field);
  };
  note(a.title != b.title, NativeWindowField::title);
  note(a.titleVisible != b.titleVisible, NativeWindowField::titleVisibility);
  note(a.titlebarAppearsTransparent != b.titlebarAppearsTransparent ||
           a.movableByWindowBackground != b.movableByWindowBackground,
       NativeWindowField::titlebar);
  note(a.frame != b.frame, NativeWindowField::frame);
  note(a.alpha != b.alpha, NativeWindowField::alpha);
  note(a.level != b.level, NativeWindowField::level);
  note(a.collectionBehavior != b.collectionBehavior, NativeWindowField::collectionBehavior);
  note(a.floatingPanel != b.floatingPanel || a.hidesOnDeactivate != b.hidesOnDeactivate,
       NativeWindowField::panel);
  note(a.hasShadow != b.hasShadow || a.opaque != b.opaque || a.backgroundColor != b.backgroundColor,
       NativeWindowField::appearance);
  note(a.visible != b.visible, NativeWindowField::visible);
  return changed;
}

// All four edges count as inside, so a point on the border of two touching rectangles lies in
// both.
bool containsPoint(const Rect& rect, double x, double y) {
  return x >= rect.minX() && x <= rect.maxX() && y >= rect.minY() && y <= rect.maxY();
}

}  // namespace

// A non-empty tooltip wins. Otherwise the application name is used, followed by the title if one
// remains after trimming: name "Demo" and title " 3 " give "Demo, 3".
std::string statusItemAccessibilityLabel(const StatusBarButton& button,
                                         const std::string& applicationName) {
  if (button.toolTip() && !button.toolTip()->empty()) return *button.toolTip();
  std::string title = trimmed(button.title());
  return title.empty() ? applicationName : applicationName + ", " + title;
}

ScreenUpdate ScreenMirror::update() {
  ScreenUpdate update;
  // Status items come first, because popovers look up their anchor among items_: a popover opened
  // together with a new item then already finds that item's handle.
  updateStatusItems(update);
  updateWindows(update);
  updatePopovers(update);
  bool active = toolkit_.application().isActive();
  // Set only on the step from inactive to active; becoming inactive is remembered but not
  // reported.
  update.activate = active && !active_;
  active_ = active;
  return update;
}

// Finds an item by identity, not by content. The result 0 means not known yet, so 0 must never be
// given out as a handle.
NativeHandle ScreenMirror::handleFor(const std::shared_ptr<StatusItem>& item) {
  for (const KnownItem& known : items_) {
    if (known.item.lock() == item) return known.state.handle;
  }
  return 0;
}

void ScreenMirror::updateStatusItems(ScreenUpdate& update) {
  std::vector<std::shared_ptr<StatusItem>> items = toolkit_.statusBar().items();
  std::vector<KnownItem> kept;
  for (KnownItem& known : items_) {
    auto alive = known.item.lock();
    // An item goes when it was destroyed or when it is still alive but has left the status bar.
    // The removal carries its last known state, including the handle.
    if (alive && std::find(items.begin(), items.end(), alive) != items.end()) {
      kept.push_back(std::move(known));
    } else {
      update.statusItems.push_back({StatusItemChange::Type::remove, known.state});
    }
  }
  items_ = std::move(kept);
  for (const auto& item : items) {
    NativeStatusItem state;
    // Filled in before the comparison below, so that an unchanged item also has an equal handle.
    state.handle = handleFor(item);
    state.visible = item->isVisible();
    const StatusBarButton* button = item->button();
    state.hasButton = button != nullptr;
    if (button) {
      if (button->image()) state.image = nativeImage(*button->image());
      state.title = button->title();
      state.imagePosition = button->imagePosition();
      state.toolTip = button->toolTip();
      state.accessibilityLabel = statusItemAccessibilityLabel(*button, applicationName_);
    }
    if (state.handle == 0) {
      // Hidden items and items without a button get a handle and an `add` too; their state tells
      // the difference.
      state.handle = nextHandle_++;
      items_.push_back({item, state});
      update.statusItems.push_back({StatusItemChange::Type::add, state});
      continue;
    }
    for (KnownItem& known : items_) {
      // Passes over other items, and over this one when nothing in its state changed, so an
      // unchanged item produces no update.
      if (known.state.handle != state.handle || known.state == state) continue;
      known.state = state;
      update.statusItems.push_back({StatusItemChange::Type::update, state});
    }
  }
}

// Returns the steps from the shown content to the current one and at once records the current one
// as shown. Call it once per window and update, and pass the result on, or the display falls
// behind the record.
std::vector<NativeOperation> ScreenMirror::contentOperations(const std::string& windowId,
                                                             const Window& window) {
  auto shown = contents_.find(windowId);
  if (!window.content()) {
    // Content that went away is removed by a single operation on its root; if none was shown there
    // is nothing to do.
    if (shown == contents_.end()) return {};
    NativeOperation removal;
    removal.type = NativeOperation::Type::remove;
    removal.key = shown->second.key;
    removal.kind = shown->second.kind;
    contents_.erase(shown);
    return {removal};
  }
  NativeNode tree = nativeTree(window.content()->view());
  std::vector<NativeOperation> ops =
      diffNativeTrees(shown == contents_.end() ? nullptr : &shown->second, tree);
  // Must follow the diff, which still reads the old tree through `shown`.
  contents_[windowId] = std::move(tree);
  return ops;
}

void ScreenMirror::updateWindows(ScreenUpdate& update) {
  std::vector<std::string> order;
  std::map<std::string, NativeWindow> seen;
  for (const auto& window : toolkit_.windows()) {
    // Popovers are left to updatePopovers(); handling them here as well would use up their content
    // differences.
    if (window->kind() == WindowKind::popover) continue;
    NativeWindow state = nativeWindow(*window);
    // Hidden windows are tracked and get content, but take no place in the front-to-back order.
    if (state.visible) order.push_back(state.id);
    std::vector<NativeOperation> content = contentOperations(state.id, *window);
    auto known = windows_.find(state.id);
    // True for a new visible window and for a known one that was hidden until now.
    bool appears = state.visible && (known == windows_.end() || !known->second.visible);
    bool alphaChanged = known == windows_.end() || known->second.alpha != state.alpha;
    WindowChange change;
    change.window = state;
    change.content = std::move(content);
    // With a duration of 0.2, a window going from hidden to visible fades in from zero over 0.2,
    // while a visible one going from alpha 1 to 0 fades from its present alpha. With a duration of
    // 0 neither fades.
    if (window->alphaAnimationDuration() > 0 && (appears || alphaChanged)) {
      change.fadeDuration = window->alphaAnimationDuration();
      change.fadesInFromZero = appears;
    }
    if (known == windows_.end()) {
      change.type = WindowChange::Type::create;
      update.windows.push_back(std::move(change));
    } else {
      change.type = WindowChange::Type::update;
      change.changed = changedFields(known->second, state);
      // A content change alone is enough, so an update may arrive with an empty `changed` list.
      if (!change.changed.empty() || !change.content.empty()) {
        update.windows.push_back(std::move(change));
      }
    }
    // Moved only now, since the comparisons above still need `state`.
    seen[state.id] = std::move(state);
  }
  for (const auto& [id, state] : windows_) {
    if (seen.count(id)) continue;
    WindowChange removal;
    removal.type = WindowChange::Type::remove;
    removal.window = state;
    update.windows.push_back(std::move(removal));
    // Forgetting the tree makes a window that later appears under this id start without an old
    // one.
    contents_.erase(id);
  }
  windows_ = std::move(seen);
  if (order != order_) {
    update.order = order;
    order_ = std::move(order);
  }
  std::shared_ptr<Window> key = toolkit_.keyWindow();
  // An empty id stands for no key window, so losing the key window is reported as a change too.
  std::string keyId = key ? key->id() : "";
  if (keyId != key_) {
    update.keyWindow = keyId;
    key_ = keyId;
  }
}

// Finds the status item whose button window contains the middle of the popover's anchor, and
// converts the anchor to that window's coordinates. Anchor (110, 880, 20, 20) has its middle at
// (120, 890), inside frame (100, 876, 40, 24), and becomes (10, 4, 20, 20). Without a match
// `rectInButton` is left as it was.
std::optional<NativeHandle> ScreenMirror::anchorItem(const Popover& popover,
                                                     Rect& rectInButton) const {
  Rect anchor = popover.anchor();
  for (const KnownItem& known : items_) {
    auto item = known.item.lock();
    const StatusBarButton* button = item ? item->button() : nullptr;
    std::optional<Rect> frame = button ? button->windowFrame() : std::nullopt;
    if (!frame || !containsPoint(*frame, anchor.midX(), anchor.midY())) continue;
    rectInButton = Rect(anchor.minX() - frame->minX(), anchor.minY() - frame->minY(),
                        anchor.width(), anchor.height());
    return known.state.handle;
  }
  return std::nullopt;
}

void ScreenMirror::updatePopovers(ScreenUpdate& update) {
  std::map<std::string, NativePopover> seen;
  for (const auto& popover : toolkit_.shownPopovers()) {
    // Without a window there is no id to track, so a popover reported earlier that loses its
    // window is closed by the loop below.
    if (!popover->window()) continue;
    NativePopover state;
    state.windowId = popover->window()->id();
    state.behavior = static_cast<int>(popover->behavior());
    state.animates = popover->animates();
    state.anchorItem = anchorItem(*popover, state.anchorRect);
    state.preferredEdge = static_cast<int>(popover->edge());
    std::vector<NativeOperation> content = contentOperations(state.windowId, *popover->window());
    auto known = popovers_.find(state.windowId);
    if (known == popovers_.end()) {
      update.popovers.push_back({PopoverChange::Type::show, state, std::move(content)});
    } else if (known->second != state || !content.empty()) {
      update.popovers.push_back({PopoverChange::Type::update, state, std::move(content)});
    }
    seen[state.windowId] = std::move(state);
  }
  for (const auto& [id, state] : popovers_) {
    if (seen.count(id)) continue;
    update.popovers.push_back({PopoverChange::Type::close, state, {}});
    contents_.erase(id);
  }
  popovers_ = std::move(seen);
}

// Null for an unknown handle, and also when the item was destroyed since the last update.
std::shared_ptr<StatusItem> ScreenMirror::statusItem(NativeHandle handle) const {
  for (const KnownItem& known : items_) {
    if (known.state.handle == handle) return known.item.lock();
  }
  return nullptr;
}

// The cast lets both lookups share one search, which changes nothing itself. The pointer leads
// into contents_, so do not keep it across an update, which replaces the tree.
const NativeNode* ScreenMirror::contentNode(const std::string& windowId,
                                            const std::string& key) const {
  return const_cast<ScreenMirror*>(this)->shownNode(windowId, key);
}

NativeNode* ScreenMirror::shownNode(const std::string& windowId, const std::string& key) {
  auto content = contents_.find(windowId);
  if (content == contents_.end()) return nullptr;
  NativeNode* found = nullptr;
  // The lambda receives itself as `self` in order to recurse. Once a node is found, the check at
  // the top ends the remaining visits.
  auto visit = [&](NativeNode& node, auto& self) -> void {
    if (found) return;
    if (node.key == key) {
      found = &node;
      return;
    }
    for (NativeNode& child : node.children) self(child, self);
  };
  visit(content->second, visit);
  return found;
}

// Makes the record match a control the user has flipped. If the control shows on and the model
// stays off, the next diff sees on against off and can set it back; without this note both sides
// would read off. A key no longer shown is ignored.
void ScreenMirror::noteNativeState(const std::string& windowId, const std::string& key, bool on) {
  if (NativeNode* node = shownNode(windowId, key)) node->attributes.on = on;
}

// Does the same for a chosen option. The index is stored unchecked, so the caller must have tested
// its range, as NativeInput::choose() does.
void ScreenMirror::noteNativeSelection(const std::string& windowId, const std::string& key,
                                       int index) {
  if (NativeNode* node = shownNode(windowId, key)) node->attributes.selectedIndex = index;
}

}  // namespace drovane
