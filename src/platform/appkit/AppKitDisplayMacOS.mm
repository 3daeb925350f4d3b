#import <AppKit/AppKit.h>

#include <map>
#include <variant>

#include "platform/appkit/AppKitDisplay.h"
#include "platform/appkit/AppKitViewTree.h"

// A window's close button asks the model, which closes the window itself.
@interface DRVWindowDelegate : NSObject <NSWindowDelegate>
@property(nonatomic, copy) void (^closeRequested)(void);
@end

@implementation DRVWindowDelegate
- (BOOL)windowShouldClose:(NSWindow*)sender {
  if (self.closeRequested) self.closeRequested();
  return NO;
}
@end

// Tells the model when the platform closed a popover by itself.
@interface DRVPopoverDelegate : NSObject <NSPopoverDelegate>
@property(nonatomic, copy) void (^didClose)(void);
@end

@implementation DRVPopoverDelegate
- (void)popoverDidClose:(NSNotification*)notification {
  if (self.didClose) self.didClose();
}
@end

// The application's reopen (a second launch, a click in the Dock or Finder).
@interface DRVApplicationDelegate : NSObject <NSApplicationDelegate>
@property(nonatomic, copy) void (^reopen)(void);
@end

@implementation DRVApplicationDelegate
- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag {
  if (self.reopen) self.reopen();
  return NO;
}
@end

// Tells when the application's appearance (light, dark) changed.
@interface DRVAppearanceObserver : NSObject
@property(nonatomic, copy) void (^changed)(void);
@end

@implementation DRVAppearanceObserver
- (void)observeValueForKeyPath:(NSString*)keyPath
                      ofObject:(id)object
                        change:(NSDictionary<NSKeyValueChangeKey, id>*)change
                       context:(void*)context {
  if (self.changed) self.changed();
}
@end

namespace drovane {

namespace {

void replay(const std::vector<DrawOp>& operations) {
  for (const DrawOp& op : operations) {
    NSBezierPath* path = std::visit(
        [](const auto& shape) -> NSBezierPath* {
          using T = std::decay_t<decltype(shape)>;
          if constexpr (std::is_same_v<T, CircleShape>) {
            return [NSBezierPath
                bezierPathWithOvalInRect:NSMakeRect(shape.center.x - shape.radius,
                                                    shape.center.y - shape.radius, 2 * shape.radius,
                                                    2 * shape.radius)];
          } else if constexpr (std::is_same_v<T, ArcShape>) {
            NSBezierPath* arc = [NSBezierPath bezierPath];
            [arc appendBezierPathWithArcWithCenter:NSMakePoint(shape.center.x, shape.center.y)
                                            radius:shape.radius
                                        startAngle:shape.startAngle
                                          endAngle:shape.endAngle
                                         clockwise:shape.direction == ArcDirection::clockwise];
            return arc;
          } else if constexpr (std::is_same_v<T, RoundedRectShape>) {
            return [NSBezierPath bezierPathWithRoundedRect:nativeRect(shape.rect)
                                                   xRadius:shape.radiusX
                                                   yRadius:shape.radiusY];
          } else {
            NSBezierPath* line = [NSBezierPath bezierPath];
            for (std::size_t i = 0; i < shape.points.size(); ++i) {
              NSPoint point = NSMakePoint(shape.points[i].x, shape.points[i].y);
              if (i == 0) {
                [line moveToPoint:point];
              } else {
                [line lineToPoint:point];
              }
            }
            if (shape.closure == PathClosure::closed) [line closePath];
            return line;
          }
        },
        op.shape);
    [[NSColor colorWithDeviceRed:op.color.red
                           green:op.color.green
                            blue:op.color.blue
                           alpha:op.color.alpha] set];
    if (op.mode == PaintMode::fill) {
      [path fill];
      continue;
    }
    path.lineWidth = op.lineWidth;
    path.lineCapStyle = op.lineCap == LineCap::round    ? NSLineCapStyleRound
                        : op.lineCap == LineCap::square ? NSLineCapStyleSquare
                                                        : NSLineCapStyleButt;
    [path stroke];
  }
}

NSImage* buttonImage(const NativeImage& image) {
  NSImage* native = nil;
  if (image.symbol) {
    native = [NSImage imageWithSystemSymbolName:nativeString(*image.symbol)
                       accessibilityDescription:nil];
  } else if (image.source) {
    // Drawn at each display, from what the model's handler draws then.
    Image source = *image.source;
    native = [NSImage imageWithSize:NSMakeSize(image.size.width, image.size.height)
                            flipped:NO
                     drawingHandler:^BOOL(NSRect) {
                       replay(source.draw());
                       return YES;
                     }];
  }
  [native setTemplate:image.isTemplate];
  return native;
}

}  // namespace

struct AppKitDisplay::Native {
  struct ShownWindow {
    NSWindow* window = nil;
    DRVWindowDelegate* delegate = nil;
    std::unique_ptr<AppKitViewTree> tree;
  };
  struct ShownPopover {
    NSPopover* popover = nil;
    DRVPopoverDelegate* delegate = nil;
    std::unique_ptr<AppKitViewTree> tree;
    NativePopover state;
  };

  explicit Native(NativeInput& input) : input(input) {}

  std::unique_ptr<AppKitViewTree> treeFor(const std::string& windowId) {
    NativeInput* events = &input;
    return std::make_unique<AppKitViewTree>(AppKitControlEvents{
        [events, windowId](const std::string& key) { events->click(windowId, key); },
        [events, windowId](const std::string& key, bool on) { events->toggle(windowId, key, on); },
        [events, windowId](const std::string& key, int index) {
          events->choose(windowId, key, index);
        }});
  }

  void apply(const ScreenUpdate& update) {
    for (const StatusItemChange& change : update.statusItems) applyStatusItem(change);
    for (const WindowChange& change : update.windows) applyWindow(change);
    for (const PopoverChange& change : update.popovers) applyPopover(change);
    if (update.order) order(*update.order);
    if (update.keyWindow) makeKey(*update.keyWindow);
    if (update.activate) activate();
  }

  // Activation is a request from macOS 14 on; before, the older call.
  static void activate() {
    if (@available(macOS 14, *)) {
      [NSApp activate];
    } else {
      [NSApp activateIgnoringOtherApps:YES];
    }
  }

  void applyStatusItem(const StatusItemChange& change) {
    NativeHandle handle = change.item.handle;
    if (change.type == StatusItemChange::Type::remove) {
      auto found = items.find(handle);
      if (found == items.end()) return;
      [NSStatusBar.systemStatusBar removeStatusItem:found->second.item];
      items.erase(found);
      return;
    }
    if (change.type == StatusItemChange::Type::add) {
      NSStatusItem* item =
          [NSStatusBar.systemStatusBar statusItemWithLength:NSVariableStatusItemLength];
      DRVActionTarget* target = [DRVActionTarget new];
      NativeInput* events = &input;
      target.handler = ^(id) {
        events->clickStatusItem(handle);
      };
      item.button.target = target;
      item.button.action = @selector(perform:);
      items[handle] = {item, target};
    }
    NSStatusItem* item = items[handle].item;
    const NativeStatusItem& state = change.item;
    item.visible = state.visible;
    NSStatusBarButton* button = item.button;
    button.image = state.image ? buttonImage(*state.image) : nil;
    button.title = nativeString(state.title);
    button.imagePosition = static_cast<NSCellImagePosition>(state.imagePosition);
    button.toolTip = state.toolTip ? nativeString(*state.toolTip) : nil;
    [button setAccessibilityLabel:nativeString(state.accessibilityLabel)];
  }

  void applyWindow(const WindowChange& change) {
    const NativeWindow& state = change.window;
    if (change.type == WindowChange::Type::remove) {
      auto found = windows.find(state.id);
      if (found == windows.end()) return;
      [found->second.window orderOut:nil];
      found->second.window.delegate = nil;
      windows.erase(found);
      return;
    }
    bool created = change.type == WindowChange::Type::create;
    if (created) {
      ShownWindow shown;
      NSRect frame = nativeRect(state.frame);
      NSWindowStyleMask style = static_cast<NSWindowStyleMask>(state.styleMask);
      shown.window = state.kind == WindowKind::panel
                         ? [[NSPanel alloc] initWithContentRect:frame
                                                      styleMask:style
                                                        backing:NSBackingStoreBuffered
                                                          defer:NO]
                         : [[NSWindow alloc] initWithContentRect:frame
                                                       styleMask:style
                                                         backing:NSBackingStoreBuffered
                                                           defer:NO];
      shown.window.releasedWhenClosed = NO;  // the model owns the window
      shown.delegate = [DRVWindowDelegate new];
      NativeInput* events = &input;
      std::string id = state.id;
      shown.delegate.closeRequested = ^{
        events->close(id);
      };
      shown.window.delegate = shown.delegate;
      shown.tree = treeFor(state.id);
      shown.window.contentView = shown.tree->container();
      windows[state.id] = std::move(shown);
    }
    ShownWindow& shown = windows[state.id];
    NSWindow* window = shown.window;
    shown.tree->apply(change.content);
    auto has = [&](NativeWindowField field) {
      return created ||
             std::find(change.changed.begin(), change.changed.end(), field) != change.changed.end();
    };
    if (has(NativeWindowField::title)) window.title = nativeString(state.title);
    if (has(NativeWindowField::titleVisibility)) {
      window.titleVisibility = state.titleVisible ? NSWindowTitleVisible : NSWindowTitleHidden;
    }
    if (has(NativeWindowField::titlebar)) {
      window.titlebarAppearsTransparent = state.titlebarAppearsTransparent;
      window.movableByWindowBackground = state.movableByWindowBackground;
    }
    if (has(NativeWindowField::frame)) [window setFrame:nativeRect(state.frame) display:YES];
    if (has(NativeWindowField::level)) window.level = state.level;
    if (has(NativeWindowField::collectionBehavior)) {
      window.collectionBehavior = static_cast<NSWindowCollectionBehavior>(state.collectionBehavior);
    }
    if (has(NativeWindowField::panel)) {
      if ([window isKindOfClass:[NSPanel class]])
        ((NSPanel*)window).floatingPanel = state.floatingPanel;
      window.hidesOnDeactivate = state.hidesOnDeactivate;
    }
    if (has(NativeWindowField::appearance)) {
      window.hasShadow = state.hasShadow;
      window.opaque = state.opaque;
      window.backgroundColor = state.backgroundColor ? systemColor(*state.backgroundColor)
                                                     : NSColor.windowBackgroundColor;
    }
    if (change.fadeDuration) {
      if (change.fadesInFromZero) window.alphaValue = 0;
      double alpha = state.alpha;
      [NSAnimationContext
          runAnimationGroup:^(NSAnimationContext* context) {
            context.duration = *change.fadeDuration;
            window.animator.alphaValue = alpha;
          }
          completionHandler:nil];
    } else if (has(NativeWindowField::alpha)) {
      window.alphaValue = state.alpha;
    }
    if (has(NativeWindowField::visible) && !state.visible) [window orderOut:nil];
  }

  void applyPopover(const PopoverChange& change) {
    const NativePopover& state = change.popover;
    if (change.type == PopoverChange::Type::close) {
      auto found = popovers.find(state.windowId);
      if (found == popovers.end()) return;
      found->second.delegate.didClose = nil;  // the model closed it
      [found->second.popover close];
      popovers.erase(found);
      return;
    }
    bool showing = change.type == PopoverChange::Type::show;
    if (showing) {
      ShownPopover shown;
      shown.popover = [NSPopover new];
      shown.delegate = [DRVPopoverDelegate new];
      NativeInput* events = &input;
      std::string id = state.windowId;
      shown.delegate.didClose = ^{
        events->popoverClosed(id);
      };
      shown.popover.delegate = shown.delegate;
      shown.tree = treeFor(state.windowId);
      NSViewController* controller = [NSViewController new];
      controller.view = shown.tree->container();
      shown.popover.contentViewController = controller;
      popovers[state.windowId] = std::move(shown);
    }
    ShownPopover& shown = popovers[state.windowId];
    shown.popover.behavior = static_cast<NSPopoverBehavior>(state.behavior);
    shown.popover.animates = state.animates;
    shown.tree->apply(change.content);
    // The size follows the content as the platform lays it out.
    shown.popover.contentSize = shown.tree->container().fittingSize;
    bool moved = showing || state.anchorItem != shown.state.anchorItem ||
                 state.anchorRect != shown.state.anchorRect;
    shown.state = state;
    if (!moved) return;
    auto item = state.anchorItem ? items.find(*state.anchorItem) : items.end();
    if (item == items.end()) {
      input.popoverClosed(state.windowId);  // nothing to hang from
      return;
    }
    [shown.popover showRelativeToRect:nativeRect(state.anchorRect)
                               ofView:item->second.item.button
                        preferredEdge:static_cast<NSRectEdge>(state.preferredEdge)];
    // One the platform would not show is closed in the model too.
    if (!shown.popover.shown) input.popoverClosed(state.windowId);
  }

  void appearanceChanged() {
    for (auto& [id, shown] : windows) shown.tree->appearanceChanged();
    for (auto& [id, shown] : popovers) shown.tree->appearanceChanged();
  }

  // Front to back: each window goes in front of the ones already ordered.
  void order(const std::vector<std::string>& frontToBack) {
    for (auto id = frontToBack.rbegin(); id != frontToBack.rend(); ++id) {
      auto found = windows.find(*id);
      if (found != windows.end()) [found->second.window orderFrontRegardless];
    }
  }

  void makeKey(const std::string& id) {
    if (id.empty()) return;
    if (auto found = windows.find(id); found != windows.end()) {
      [found->second.window makeKeyWindow];
    } else if (auto popover = popovers.find(id); popover != popovers.end()) {
      [popover->second.popover.contentViewController.view.window makeKeyWindow];
    }
  }

  // Where the items really are, for the model to place panels and popovers.
  void reportStatusItemFrames() {
    for (auto& [handle, shown] : items) {
      NSWindow* window = shown.item.button.window;
      input.statusItemMoved(handle,
                            window ? std::optional<Rect>(modelRect(window.frame)) : std::nullopt);
    }
  }

  void reportScreens() {
    std::vector<Rect> frames;
    for (NSScreen* screen in NSScreen.screens) frames.push_back(modelRect(screen.frame));
    input.screensChanged(std::move(frames));
  }

  struct ShownItem {
    NSStatusItem* item = nil;
    DRVActionTarget* target = nil;
  };

  NativeInput& input;
  std::map<NativeHandle, ShownItem> items;
  std::map<std::string, ShownWindow> windows;
  std::map<std::string, ShownPopover> popovers;
  DRVApplicationDelegate* applicationDelegate = nil;
  DRVAppearanceObserver* appearance = nil;
  id keyMonitor = nil;
  NSMutableArray* observers = [NSMutableArray array];
};

AppKitDisplay::AppKitDisplay(Toolkit& toolkit, std::string applicationName)
    : toolkit_(toolkit),
      mirror_(toolkit, std::move(applicationName)),
      input_(toolkit, mirror_),
      native_(std::make_unique<Native>(input_)) {
  Native* native = native_.get();
  NativeInput* input = &input_;
  NSNotificationCenter* center = NSNotificationCenter.defaultCenter;
  auto observe = [&](NSNotificationName name, void (^block)(NSNotification*)) {
    [native->observers addObject:[center addObserverForName:name
                                                     object:nil
                                                      queue:NSOperationQueue.mainQueue
                                                 usingBlock:block]];
  };
  observe(NSApplicationDidBecomeActiveNotification, ^(NSNotification*) {
    input->activate();
  });
  observe(NSApplicationDidResignActiveNotification, ^(NSNotification*) {
    input->deactivate();
  });
  observe(NSApplicationDidChangeScreenParametersNotification, ^(NSNotification*) {
    native->reportScreens();
    native->reportStatusItemFrames();
  });
  // A status item's window moves when items come and go beside it.
  observe(NSWindowDidMoveNotification, ^(NSNotification*) {
    native->reportStatusItemFrames();
  });
  // Escape in our windows is the toolkit's; a press it did not take goes on.
  NSEvent* (^keyDown)(NSEvent*) = ^NSEvent*(NSEvent* event) {
    NSString* typed = event.charactersIgnoringModifiers;
    return input->keyDown(typed ? typed.UTF8String : "") ? nil : event;
  };
  native->keyMonitor = [NSEvent addLocalMonitorForEventsMatchingMask:NSEventMaskKeyDown
                                                             handler:keyDown];
  native->appearance = [DRVAppearanceObserver new];
  native->appearance.changed = ^{
    native->appearanceChanged();
  };
  [NSApp addObserver:native->appearance
          forKeyPath:@"effectiveAppearance"
             options:static_cast<NSKeyValueObservingOptions>(0)
             context:nullptr];
  // The reopen request comes through the application delegate; one set by
  // the application itself is left alone.
  if (!NSApp.delegate) {
    native->applicationDelegate = [DRVApplicationDelegate new];
    native->applicationDelegate.reopen = ^{
      input->reopen();
    };
    NSApp.delegate = native->applicationDelegate;
  }
  native->reportScreens();
  if (NSApp.active) input->activate();  // no notice comes for what already happened
  toolkit_.addDisplay(*this);
  screenChanged();  // what the toolkit already holds
}

AppKitDisplay::~AppKitDisplay() {
  toolkit_.removeDisplay(*this);
  for (id observer in native_->observers)
    [NSNotificationCenter.defaultCenter removeObserver:observer];
  if (native_->applicationDelegate && NSApp.delegate == native_->applicationDelegate) {
    NSApp.delegate = nil;
  }
  for (auto& [handle, shown] : native_->items) {
    shown.target.handler = nil;
    [NSStatusBar.systemStatusBar removeStatusItem:shown.item];
  }
  for (auto& [id, shown] : native_->windows) {
    shown.window.delegate = nil;
    [shown.window orderOut:nil];
  }
  for (auto& [id, shown] : native_->popovers) {
    shown.delegate.didClose = nil;
    [shown.popover close];
  }
}

void AppKitDisplay::screenChanged() {
  native_->apply(mirror_.update());
  native_->reportStatusItemFrames();
}

std::unique_ptr<DisplayBackEnd> makeAppKitDisplay(Toolkit& toolkit, std::string applicationName) {
  return std::make_unique<AppKitDisplay>(toolkit, std::move(applicationName));
}

}  // namespace drovane
