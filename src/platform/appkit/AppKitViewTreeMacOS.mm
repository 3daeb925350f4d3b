#import <QuartzCore/QuartzCore.h>

#include <cmath>

#include "platform/appkit/AppKitViewTree.h"

@implementation DRVActionTarget
- (void)perform:(id)sender {
  if (self.handler) self.handler(sender);
}
@end

namespace drovane {

NSString* nativeString(const std::string& text) {
  return [[NSString alloc] initWithBytes:text.data()
                                  length:text.size()
                                encoding:NSUTF8StringEncoding];
}

NSRect nativeRect(const Rect& rect) {
  return NSMakeRect(rect.minX(), rect.minY(), rect.width(), rect.height());
}

Rect modelRect(NSRect rect) {
  return Rect(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

NSColor* systemColor(NativeColor color) {
  switch (color) {
    case NativeColor::labelColor:
      return NSColor.labelColor;
    case NativeColor::secondaryLabelColor:
      return NSColor.secondaryLabelColor;
    case NativeColor::systemBlueColor:
      return NSColor.systemBlueColor;
    case NativeColor::systemGreenColor:
      return NSColor.systemGreenColor;
    case NativeColor::whiteColor:
      return NSColor.whiteColor;
    case NativeColor::blackColor:
      return NSColor.blackColor;
    case NativeColor::clearColor:
      return NSColor.clearColor;
    case NativeColor::controlAccentColor:
      return NSColor.controlAccentColor;
    case NativeColor::linkColor:
      return NSColor.linkColor;
  }
  return NSColor.labelColor;
}

namespace {

NSFontWeight fontWeight(NativeFontWeight weight) {
  switch (weight) {
    case NativeFontWeight::regular:
      return NSFontWeightRegular;
    case NativeFontWeight::medium:
      return NSFontWeightMedium;
    case NativeFontWeight::semibold:
      return NSFontWeightSemibold;
    case NativeFontWeight::bold:
      return NSFontWeightBold;
  }
  return NSFontWeightRegular;
}

NSFont* systemFont(const NativeFont& font) {
  NSFont* plain = [NSFont systemFontOfSize:font.pointSize weight:fontWeight(font.weight)];
  if (!font.rounded) return plain;
  NSFontDescriptor* rounded =
      [plain.fontDescriptor fontDescriptorWithDesign:NSFontDescriptorSystemDesignRounded];
  return rounded ? [NSFont fontWithDescriptor:rounded size:font.pointSize] : plain;
}

NSLineBreakMode lineBreakMode(NativeLineBreak mode) {
  switch (mode) {
    case NativeLineBreak::wordWrapping:
      return NSLineBreakByWordWrapping;
    case NativeLineBreak::clipping:
      return NSLineBreakByClipping;
    case NativeLineBreak::truncatingHead:
      return NSLineBreakByTruncatingHead;
    case NativeLineBreak::truncatingTail:
      return NSLineBreakByTruncatingTail;
    case NativeLineBreak::truncatingMiddle:
      return NSLineBreakByTruncatingMiddle;
  }
  return NSLineBreakByWordWrapping;
}

NSTextAlignment textAlignment(NativeTextAlignment alignment) {
  switch (alignment) {
    case NativeTextAlignment::natural:
      return NSTextAlignmentNatural;
    case NativeTextAlignment::left:
      return NSTextAlignmentLeft;
    case NativeTextAlignment::center:
      return NSTextAlignmentCenter;
    case NativeTextAlignment::right:
      return NSTextAlignmentRight;
  }
  return NSTextAlignmentNatural;
}

NSLayoutAttribute stackAlignment(NativeStackAlignment alignment) {
  switch (alignment) {
    case NativeStackAlignment::leading:
      return NSLayoutAttributeLeading;
    case NativeStackAlignment::centerX:
      return NSLayoutAttributeCenterX;
    case NativeStackAlignment::trailing:
      return NSLayoutAttributeTrailing;
    case NativeStackAlignment::top:
      return NSLayoutAttributeTop;
    case NativeStackAlignment::centerY:
      return NSLayoutAttributeCenterY;
    case NativeStackAlignment::bottom:
      return NSLayoutAttributeBottom;
  }
  return NSLayoutAttributeCenterX;
}

NSVisualEffectMaterial material(NativeMaterial material) {
  switch (material) {
    case NativeMaterial::popover:
      return NSVisualEffectMaterialPopover;
    case NativeMaterial::menu:
      return NSVisualEffectMaterialMenu;
    case NativeMaterial::windowBackground:
      return NSVisualEffectMaterialWindowBackground;
  }
  return NSVisualEffectMaterialWindowBackground;
}

NSString* layerKeyPath(NativeKeyPath keyPath) {
  switch (keyPath) {
    case NativeKeyPath::opacity:
      return @"opacity";
    case NativeKeyPath::translationX:
      return @"transform.translation.x";
    case NativeKeyPath::translationY:
      return @"transform.translation.y";
    case NativeKeyPath::scale:
      return @"transform.scale";
    case NativeKeyPath::rotationZ:
      return @"transform.rotation.z";
    case NativeKeyPath::progressValue:
      return nil;  // a progress bar's value is no layer property
  }
  return nil;
}

NSImage* symbolImage(const std::optional<std::string>& name, const std::string& label) {
  if (!name) return nil;
  return [NSImage imageWithSystemSymbolName:nativeString(*name)
                   accessibilityDescription:label.empty() ? nil : nativeString(label)];
}

CAAnimation* layerAnimation(const NativeAnimation& native) {
  NSString* keyPath = layerKeyPath(native.keyPath);
  if (!keyPath) return nil;
  CABasicAnimation* animation;
  if (native.timing == NativeTiming::spring) {
    CASpringAnimation* spring = [CASpringAnimation animationWithKeyPath:keyPath];
    spring.mass = 1;
    spring.stiffness = native.stiffness;
    spring.damping = native.damping;
    spring.duration = spring.settlingDuration;
    animation = spring;
  } else {
    animation = [CABasicAnimation animationWithKeyPath:keyPath];
    animation.duration = native.duration;
    animation.timingFunction =
        [CAMediaTimingFunction functionWithName:native.timing == NativeTiming::linear
                                                    ? kCAMediaTimingFunctionLinear
                                                    : kCAMediaTimingFunctionEaseInEaseOut];
  }
  animation.fromValue = @(native.from);
  animation.toValue = @(native.to);
  animation.beginTime = CACurrentMediaTime() + native.delay;
  animation.fillMode = kCAFillModeBackwards;  // shows `from` during the delay
  animation.autoreverses = native.autoreverses;
  if (native.repeatsForever) animation.repeatCount = HUGE_VALF;
  return animation;
}

NSTextField* label(NSString* text) {
  NSTextField* field = [NSTextField labelWithString:text];
  field.translatesAutoresizingMaskIntoConstraints = NO;
  return field;
}

NSStackView* stack(NSUserInterfaceLayoutOrientation orientation, NSArray<NSView*>* views) {
  NSStackView* view = [NSStackView stackViewWithViews:views];
  view.orientation = orientation;
  view.translatesAutoresizingMaskIntoConstraints = NO;
  // Hidden elements keep their room, as the model's do.
  view.detachesHiddenViews = NO;
  return view;
}

}  // namespace

struct AppKitViewTree::Node {
  NativeKind kind = NativeKind::stack;
  NSView* outer = nil;                 // the node's place in its parent
  NSView* body = nil;                  // the control or stack inside it
  NSStackView* arranged = nil;         // where arranged children go
  NSControl* control = nil;            // what takes input and holds state
  NSTextField* text = nil;             // a label, or a toggle's, picker's or section's caption
  NSButton* button = nil;              // push, symbol and check box buttons
  NSImageView* image = nil;            // a symbol image
  NSPopUpButton* popUp = nil;          // pop-up pickers
  NSSegmentedControl* segments = nil;  // segmented pickers
  NSSwitch* toggle = nil;              // switch toggles
  NSProgressIndicator* progress = nil;
  NSVisualEffectView* material = nil;
  NSClickGestureRecognizer* click = nil;
  DRVActionTarget* target = nil;
  NSLayoutConstraint* top = nil;
  NSLayoutConstraint* leading = nil;
  NSLayoutConstraint* bottom = nil;
  NSLayoutConstraint* trailing = nil;
  NSArray<NSLayoutConstraint*>* sizing = @[];
  std::optional<std::string> parent;
  std::vector<std::string> children;  // arranged and backdrop, for removal
  NativeAttributes attributes;
};

AppKitViewTree::AppKitViewTree(AppKitControlEvents events) : events_(std::move(events)) {
  container_ = [[NSView alloc] initWithFrame:NSZeroRect];
}

AppKitViewTree::~AppKitViewTree() {
  for (auto& [key, node] : nodes_) {
    if (node->target) node->target.handler = nil;  // no input after the tree is gone
  }
}

void AppKitViewTree::apply(const std::vector<NativeOperation>& operations) {
  for (const NativeOperation& op : operations) {
    switch (op.type) {
      case NativeOperation::Type::create:
        create(op);
        break;
      case NativeOperation::Type::update: {
        auto found = nodes_.find(op.key);
        if (found != nodes_.end()) update(*found->second, op.attributes, op.changed);
        break;
      }
      case NativeOperation::Type::move:
        move(op);
        break;
      case NativeOperation::Type::remove:
        remove(op.key);
        break;
    }
  }
}

void AppKitViewTree::create(const NativeOperation& op) {
  auto owned = std::make_unique<Node>();
  Node& node = *owned;
  node.kind = op.kind;
  node.parent = op.parentKey;
  node.target = [DRVActionTarget new];
  std::string key = op.key;
  AppKitControlEvents events = events_;
  NativeKind kind = op.kind;
  // Each kind's sender is its own control; the casts name which one.
  node.target.handler = ^(id sender) {
    switch (kind) {
      case NativeKind::switchToggle:
        if (events.toggle) events.toggle(key, ((NSSwitch*)sender).state == NSControlStateValueOn);
        break;
      case NativeKind::checkbox:
        if (events.toggle) events.toggle(key, ((NSButton*)sender).state == NSControlStateValueOn);
        break;
      case NativeKind::popUpButton:
        if (events.choose) {
          events.choose(key, static_cast<int>(((NSPopUpButton*)sender).indexOfSelectedItem));
        }
        break;
      case NativeKind::segmented:
        if (events.choose) {
          events.choose(key, static_cast<int>(((NSSegmentedControl*)sender).selectedSegment));
        }
        break;
      default:
        if (events.click) events.click(key);
        break;
    }
  };
  SEL perform = @selector(perform:);
  switch (op.kind) {
    case NativeKind::stack:
    case NativeKind::form:
      node.arranged = stack(NSUserInterfaceLayoutOrientationVertical, @[]);
      node.body = node.arranged;
      break;
    case NativeKind::contentButton:
      // A stack that takes clicks: its click recogniser is the button.
      node.arranged = stack(NSUserInterfaceLayoutOrientationHorizontal, @[]);
      node.body = node.arranged;
      node.click = [[NSClickGestureRecognizer alloc] initWithTarget:node.target action:perform];
      [node.body addGestureRecognizer:node.click];
      break;
    case NativeKind::scrollView: {
      NSScrollView* scroller = [[NSScrollView alloc] initWithFrame:NSZeroRect];
      scroller.hasVerticalScroller = YES;
      scroller.drawsBackground = NO;
      node.arranged = stack(NSUserInterfaceLayoutOrientationVertical, @[]);
      scroller.documentView = node.arranged;
      // The document is as wide as what shows of it; the scroll view is as
      // tall as its document unless a frame caps it.
      NSLayoutConstraint* tall =
          [scroller.heightAnchor constraintEqualToAnchor:node.arranged.heightAnchor];
      tall.priority = NSLayoutPriorityDefaultHigh;
      [NSLayoutConstraint activateConstraints:@[
        [node.arranged.leadingAnchor constraintEqualToAnchor:scroller.contentView.leadingAnchor],
        [node.arranged.trailingAnchor constraintEqualToAnchor:scroller.contentView.trailingAnchor],
        [node.arranged.topAnchor constraintEqualToAnchor:scroller.contentView.topAnchor],
        tall,
      ]];
      node.body = scroller;
      break;
    }
    case NativeKind::section:
      node.text = label(@"");
      node.arranged = stack(NSUserInterfaceLayoutOrientationVertical, @[]);
      node.arranged.wantsLayer = YES;
      node.body = stack(NSUserInterfaceLayoutOrientationVertical, @[ node.text, node.arranged ]);
      ((NSStackView*)node.body).alignment = NSLayoutAttributeLeading;
      break;
    case NativeKind::label:
      node.text = label(@"");
      node.control = node.text;
      node.body = node.text;
      break;
    case NativeKind::imageView:
      node.image = [NSImageView imageViewWithImage:[NSImage new]];
      node.body = node.image;
      break;
    case NativeKind::pushButton:
      node.button = [NSButton buttonWithTitle:@"" target:node.target action:perform];
      node.control = node.button;
      node.body = node.button;
      break;
    case NativeKind::symbolButton:
      node.button = [NSButton buttonWithImage:[NSImage new] target:node.target action:perform];
      node.control = node.button;
      node.body = node.button;
      break;
    case NativeKind::checkbox:
      node.button = [NSButton checkboxWithTitle:@"" target:node.target action:perform];
      node.control = node.button;
      node.body = node.button;
      break;
    case NativeKind::switchToggle:
      node.text = label(@"");
      node.toggle = [NSSwitch new];
      node.toggle.target = node.target;
      node.toggle.action = perform;
      node.control = node.toggle;
      node.body = stack(NSUserInterfaceLayoutOrientationHorizontal, @[ node.text, node.toggle ]);
      break;
    case NativeKind::popUpButton:
      node.text = label(@"");
      node.popUp = [[NSPopUpButton alloc] initWithFrame:NSZeroRect pullsDown:NO];
      node.popUp.target = node.target;
      node.popUp.action = perform;
      node.control = node.popUp;
      node.body = stack(NSUserInterfaceLayoutOrientationHorizontal, @[ node.text, node.popUp ]);
      break;
    case NativeKind::segmented:
      node.text = label(@"");
      node.segments =
          [NSSegmentedControl segmentedControlWithLabels:@[]
                                            trackingMode:NSSegmentSwitchTrackingSelectOne
                                                  target:node.target
                                                  action:perform];
      node.control = node.segments;
      node.body = stack(NSUserInterfaceLayoutOrientationHorizontal, @[ node.text, node.segments ]);
      break;
    case NativeKind::progressBar:
      node.progress = [NSProgressIndicator new];
      node.progress.style = NSProgressIndicatorStyleBar;
      node.progress.minValue = 0;
      node.progress.maxValue = 1;
      node.body = node.progress;
      break;
    case NativeKind::separator: {
      NSBox* line = [NSBox new];
      line.boxType = NSBoxSeparator;
      node.body = line;
      break;
    }
    case NativeKind::spacer:
      node.body = [[NSView alloc] initWithFrame:NSZeroRect];
      break;
  }
  node.body.translatesAutoresizingMaskIntoConstraints = NO;
  node.body.wantsLayer = YES;  // appear animations run on the body's layer
  node.outer = [[NSView alloc] initWithFrame:NSZeroRect];
  node.outer.translatesAutoresizingMaskIntoConstraints = NO;
  [node.outer addSubview:node.body];
  node.top = [node.body.topAnchor constraintEqualToAnchor:node.outer.topAnchor];
  node.leading = [node.body.leadingAnchor constraintEqualToAnchor:node.outer.leadingAnchor];
  node.bottom = [node.outer.bottomAnchor constraintEqualToAnchor:node.body.bottomAnchor];
  node.trailing = [node.outer.trailingAnchor constraintEqualToAnchor:node.body.trailingAnchor];
  [NSLayoutConstraint activateConstraints:@[ node.top, node.leading, node.bottom, node.trailing ]];

  std::vector<NativeAttribute> all;
  for (int group = 0; group <= static_cast<int>(NativeAttribute::accessibility); ++group) {
    all.push_back(static_cast<NativeAttribute>(group));
  }
  update(node, op.attributes, all);
  place(node, op);
  if (node.kind == NativeKind::scrollView) {
    // A clip view's origin is its bottom: start at the top of the document.
    NSScrollView* scroller = (NSScrollView*)node.body;
    [scroller layoutSubtreeIfNeeded];
    [scroller.contentView scrollToPoint:NSMakePoint(0, NSMaxY(node.arranged.frame) -
                                                           NSHeight(scroller.contentView.bounds))];
    [scroller reflectScrolledClipView:scroller.contentView];
  }
  nodes_[op.key] = std::move(owned);
  for (const NativeAnimation& animation : op.attributes.appearAnimations) {
    if (CAAnimation* layer = layerAnimation(animation)) {
      [node.body.layer addAnimation:layer forKey:layerKeyPath(animation.keyPath)];
    }
  }
}

void AppKitViewTree::place(Node& node, const NativeOperation& op) {
  auto pinToEdges = [](NSView* view, NSView* into) {
    [NSLayoutConstraint activateConstraints:@[
      [view.topAnchor constraintEqualToAnchor:into.topAnchor],
      [view.leadingAnchor constraintEqualToAnchor:into.leadingAnchor],
      [view.bottomAnchor constraintEqualToAnchor:into.bottomAnchor],
      [view.trailingAnchor constraintEqualToAnchor:into.trailingAnchor],
    ]];
  };
  if (!op.parentKey) {
    for (NSView* old in container_.subviews) [old removeFromSuperview];
    [container_ addSubview:node.outer];
    pinToEdges(node.outer, container_);
    return;
  }
  auto parent = nodes_.find(*op.parentKey);
  if (parent == nodes_.end()) return;
  parent->second->children.push_back(op.key);
  if (op.slot == NativeSlot::backdrop) {
    [parent->second->outer addSubview:node.outer positioned:NSWindowBelow relativeTo:nil];
    pinToEdges(node.outer, parent->second->outer);
    return;
  }
  NSStackView* list = parent->second->arranged;
  if (!list) return;
  NSUInteger index = std::min<NSUInteger>(op.index, list.arrangedSubviews.count);
  [list insertArrangedSubview:node.outer atIndex:index];
}

void AppKitViewTree::move(const NativeOperation& op) {
  auto found = nodes_.find(op.key);
  if (found == nodes_.end() || !op.parentKey) return;
  auto parent = nodes_.find(*op.parentKey);
  if (parent == nodes_.end() || !parent->second->arranged) return;
  NSStackView* list = parent->second->arranged;
  [list removeArrangedSubview:found->second->outer];
  NSUInteger index = std::min<NSUInteger>(op.index, list.arrangedSubviews.count);
  [list insertArrangedSubview:found->second->outer atIndex:index];
}

void AppKitViewTree::remove(const std::string& key) {
  auto found = nodes_.find(key);
  if (found == nodes_.end()) return;
  std::unique_ptr<Node> node = std::move(found->second);
  nodes_.erase(found);
  for (const std::string& child : node->children) remove(child);
  node->target.handler = nil;
  [node->outer removeFromSuperview];  // also leaves its stack's arranged views
}

// Layers take colours resolved once: resolve them in the view's appearance,
// and again when the appearance changes (appearanceChanged).
void AppKitViewTree::applyLayerColors(Node& node, const NativeAttributes& a) {
  NSView* outer = node.outer;
  NSStackView* group = node.kind == NativeKind::section ? node.arranged : nil;
  std::optional<NativeColor> background = a.background ? a.background->color : std::nullopt;
  std::optional<NativeBorder> border = a.border;
  std::optional<NativeGroupLook> look = a.group;
  [outer.effectiveAppearance performAsCurrentDrawingAppearance:^{
    if (group && look) {
      group.layer.backgroundColor =
          [systemColor(look->fill) colorWithAlphaComponent:look->fillAlpha].CGColor;
    }
    outer.layer.backgroundColor = background ? systemColor(*background).CGColor : nil;
    outer.layer.borderColor =
        border ? [systemColor(border->color) colorWithAlphaComponent:border->alpha].CGColor : nil;
  }];
}

void AppKitViewTree::appearanceChanged() {
  for (auto& [key, node] : nodes_) applyLayerColors(*node, node->attributes);
}

void AppKitViewTree::update(Node& node, const NativeAttributes& a,
                            const std::vector<NativeAttribute>& changed) {
  for (NativeAttribute group : changed) {
    switch (group) {
      case NativeAttribute::text: {
        NSString* text = nativeString(a.text);
        if (node.text) node.text.stringValue = text;
        if (node.button && node.kind != NativeKind::symbolButton) node.button.title = text;
        break;
      }
      case NativeAttribute::symbol: {
        NSImage* image = symbolImage(a.symbol, a.accessibilityLabel);
        if (node.image) node.image.image = image;
        if (node.button && node.kind == NativeKind::symbolButton) node.button.image = image;
        break;
      }
      case NativeAttribute::font: {
        NSFont* font = systemFont(a.font);
        if (node.text) node.text.font = font;
        if (node.button) node.button.font = font;
        if (node.image) {
          node.image.symbolConfiguration =
              [NSImageSymbolConfiguration configurationWithPointSize:a.font.pointSize
                                                              weight:fontWeight(a.font.weight)];
        }
        break;
      }
      case NativeAttribute::textColor: {
        NSColor* color = systemColor(a.textColor);
        if (node.text && node.kind != NativeKind::section) node.text.textColor = color;
        if (node.image) node.image.contentTintColor = color;
        if (node.kind == NativeKind::symbolButton) node.button.contentTintColor = color;
        break;
      }
      case NativeAttribute::lines:
        if (node.kind != NativeKind::label) break;
        node.text.maximumNumberOfLines = a.maximumNumberOfLines;
        node.text.lineBreakMode = lineBreakMode(a.lineBreak);
        node.text.cell.truncatesLastVisibleLine = a.truncatesLastVisibleLine;
        break;
      case NativeAttribute::alignment:
        if (node.kind == NativeKind::label) node.text.alignment = textAlignment(a.alignment);
        break;
      case NativeAttribute::stackLayout:
        if (!node.arranged || node.kind == NativeKind::section) break;
        node.arranged.orientation = a.orientation == NativeOrientation::horizontal
                                        ? NSUserInterfaceLayoutOrientationHorizontal
                                        : NSUserInterfaceLayoutOrientationVertical;
        node.arranged.spacing = a.spacing;
        node.arranged.alignment = stackAlignment(a.stackAlignment);
        break;
      case NativeAttribute::buttonLook:
        if (!node.button || node.kind == NativeKind::checkbox) break;
        node.button.bordered = a.button.bordered;
        if (a.button.bezel == NativeBezel::push) node.button.bezelStyle = NSBezelStylePush;
        node.button.bezelColor = a.button.bezelColor ? systemColor(*a.button.bezelColor) : nil;
        if (a.button.contentTint) node.button.contentTintColor = systemColor(*a.button.contentTint);
        break;
      case NativeAttribute::controlSize:
        if (NSControl* control = node.control) {
          control.controlSize =
              a.controlSize == NativeControlSize::small ? NSControlSizeSmall : NSControlSizeRegular;
        }
        if (node.progress) {
          node.progress.controlSize =
              a.controlSize == NativeControlSize::small ? NSControlSizeSmall : NSControlSizeRegular;
        }
        break;
      case NativeAttribute::keyEquivalent:
        if (node.button) node.button.keyEquivalent = nativeString(a.keyEquivalent);
        break;
      case NativeAttribute::state: {
        NSControlStateValue state = a.on ? NSControlStateValueOn : NSControlStateValueOff;
        if (node.toggle) node.toggle.state = state;
        if (node.kind == NativeKind::checkbox) node.button.state = state;
        if (node.popUp) [node.popUp selectItemAtIndex:a.selectedIndex];
        if (node.segments) node.segments.selectedSegment = a.selectedIndex;
        break;
      }
      case NativeAttribute::items:
        if (node.popUp) {
          [node.popUp removeAllItems];
          for (const std::string& item : a.items) [node.popUp addItemWithTitle:nativeString(item)];
          [node.popUp selectItemAtIndex:a.selectedIndex];
        }
        if (node.segments) {
          node.segments.segmentCount = static_cast<NSInteger>(a.items.size());
          for (std::size_t i = 0; i < a.items.size(); ++i) {
            [node.segments setLabel:nativeString(a.items[i]) forSegment:static_cast<NSInteger>(i)];
          }
          node.segments.selectedSegment = a.selectedIndex;
        }
        break;
      case NativeAttribute::progress:
        if (!node.progress) break;
        node.progress.indeterminate = a.indeterminate;
        node.progress.doubleValue = a.progressValue;
        if (a.indeterminate) {
          [node.progress startAnimation:nil];
        } else {
          [node.progress stopAnimation:nil];
        }
        break;
      case NativeAttribute::padding:
      case NativeAttribute::translation: {
        // The body sits inside its padding, drawn moved by the translation
        // (y up) while the outer view keeps the place in the layout.
        double dx = a.translation.x;
        double dy = a.translation.y;
        auto setConstants = [&] {
          node.top.animator.constant = a.padding.top - dy;
          node.leading.animator.constant = a.padding.left + dx;
          node.bottom.animator.constant = a.padding.bottom + dy;
          node.trailing.animator.constant = a.padding.right - dx;
        };
        if (group == NativeAttribute::translation && a.translationChange &&
            a.translationChange->duration > 0) {
          double duration = a.translationChange->duration;
          [NSAnimationContext
              runAnimationGroup:^(NSAnimationContext* context) {
                context.duration = duration;
                context.allowsImplicitAnimation = YES;
                setConstants();
                [node.outer layoutSubtreeIfNeeded];
              }
              completionHandler:nil];
        } else {
          node.top.constant = a.padding.top - dy;
          node.leading.constant = a.padding.left + dx;
          node.bottom.constant = a.padding.bottom + dy;
          node.trailing.constant = a.padding.right - dx;
        }
        break;
      }
      case NativeAttribute::sizing: {
        [NSLayoutConstraint deactivateConstraints:node.sizing];
        NSMutableArray<NSLayoutConstraint*>* sizing = [NSMutableArray array];
        const NativeSizing& s = a.sizing;
        NSView* outer = node.outer;
        if (s.width) [sizing addObject:[outer.widthAnchor constraintEqualToConstant:*s.width]];
        if (s.height) [sizing addObject:[outer.heightAnchor constraintEqualToConstant:*s.height]];
        if (s.minWidth) {
          [sizing addObject:[outer.widthAnchor constraintGreaterThanOrEqualToConstant:*s.minWidth]];
        }
        if (s.maxWidth) {
          [sizing addObject:[outer.widthAnchor constraintLessThanOrEqualToConstant:*s.maxWidth]];
        }
        if (s.minHeight) {
          [sizing
              addObject:[outer.heightAnchor constraintGreaterThanOrEqualToConstant:*s.minHeight]];
        }
        if (s.maxHeight) {
          [sizing addObject:[outer.heightAnchor constraintLessThanOrEqualToConstant:*s.maxHeight]];
        }
        node.sizing = sizing;
        [NSLayoutConstraint activateConstraints:sizing];
        for (NSView* view in @[ node.outer, node.body ]) {
          [view setContentHuggingPriority:a.horizontalHugging
                           forOrientation:NSLayoutConstraintOrientationHorizontal];
          [view setContentHuggingPriority:a.verticalHugging
                           forOrientation:NSLayoutConstraintOrientationVertical];
        }
        // In a frame wider than the content, the content keeps to its
        // alignment's side: the other side's pin may give way.
        bool leading = s.horizontalAlignment == NativeStackAlignment::leading;
        bool trailing = s.horizontalAlignment == NativeStackAlignment::trailing;
        node.leading.priority = trailing ? NSLayoutPriorityDefaultHigh : NSLayoutPriorityRequired;
        node.trailing.priority = leading ? NSLayoutPriorityDefaultHigh : NSLayoutPriorityRequired;
        break;
      }
      case NativeAttribute::alphaValue:
        node.outer.alphaValue = a.alphaValue;
        break;
      case NativeAttribute::hidden:
        node.outer.hidden = a.hidden;
        break;
      case NativeAttribute::enabled:
        if (node.control) node.control.enabled = a.enabled;
        if (node.click) node.click.enabled = a.enabled;
        break;
      case NativeAttribute::toolTip:
        node.body.toolTip = a.toolTip ? nativeString(*a.toolTip) : nil;
        break;
      case NativeAttribute::background: {
        node.outer.wantsLayer = YES;
        if (node.material) {
          [node.material removeFromSuperview];
          node.material = nil;
        }
        node.outer.layer.cornerRadius = a.background ? a.background->cornerRadius : 0;
        node.outer.layer.masksToBounds = a.background && a.background->cornerRadius > 0;
        applyLayerColors(node, a);
        if (a.background && a.background->material) {
          node.material = [[NSVisualEffectView alloc] initWithFrame:node.outer.bounds];
          node.material.material = material(*a.background->material);
          node.material.blendingMode = a.background->behindWindow
                                           ? NSVisualEffectBlendingModeBehindWindow
                                           : NSVisualEffectBlendingModeWithinWindow;
          node.material.state = NSVisualEffectStateActive;
          node.material.autoresizingMask =
              static_cast<NSAutoresizingMaskOptions>(NSViewWidthSizable | NSViewHeightSizable);
          [node.outer addSubview:node.material positioned:NSWindowBelow relativeTo:nil];
        }
        break;
      }
      case NativeAttribute::border:
        node.outer.wantsLayer = YES;
        node.outer.layer.borderWidth = a.border ? a.border->width : 0;
        node.outer.layer.borderColor =
            a.border
                ? [systemColor(a.border->color) colorWithAlphaComponent:a.border->alpha].CGColor
                : nil;
        if (a.border) node.outer.layer.cornerRadius = a.border->cornerRadius;
        break;
      case NativeAttribute::group:
        if (!a.group || node.kind != NativeKind::section) break;
        node.arranged.edgeInsets = NSEdgeInsetsMake(a.group->insets.top, a.group->insets.left,
                                                    a.group->insets.bottom, a.group->insets.right);
        node.arranged.layer.cornerRadius = a.group->cornerRadius;
        applyLayerColors(node, a);
        break;
      case NativeAttribute::clickable:
        if (node.kind == NativeKind::contentButton) break;  // its recogniser is its button
        if (a.clickable && !node.click) {
          node.click = [[NSClickGestureRecognizer alloc] initWithTarget:node.target
                                                                 action:@selector(perform:)];
          [node.outer addGestureRecognizer:node.click];
        } else if (!a.clickable && node.click) {
          [node.outer removeGestureRecognizer:node.click];
          node.click = nil;
        }
        break;
      case NativeAttribute::accessibility: {
        NSView* element = a.accessibilityButton ? node.outer : (node.control ?: node.body);
        [element setAccessibilityElement:a.isAccessibilityElement];
        [element setAccessibilityLabel:a.accessibilityLabel.empty()
                                           ? nil
                                           : nativeString(a.accessibilityLabel)];
        if (a.accessibilityButton) [element setAccessibilityRole:NSAccessibilityButtonRole];
        break;
      }
    }
  }
  node.attributes = a;
}

}  // namespace drovane
