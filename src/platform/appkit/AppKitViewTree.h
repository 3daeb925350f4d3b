#pragma once

// Objective-C++ only: the native side of one content tree, shared by the
// macOS display's sources.

#import <AppKit/AppKit.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/ViewTreeDiff.h"
#include "platform/views/Geometry.h"

// The target of a native control's action or a click recogniser: runs its
// handler with the sender.
@interface DRVActionTarget : NSObject
@property(nonatomic, copy) void (^handler)(id sender);
- (void)perform:(id)sender;
@end

namespace drovane {

// Value conversions between ours and AppKit's.
NSString* nativeString(const std::string& text);
NSRect nativeRect(const Rect& rect);
Rect modelRect(NSRect rect);
NSColor* systemColor(NativeColor color);

// Where the controls of a tree send the user's actions, by node key.
struct AppKitControlEvents {
  std::function<void(const std::string& key)> click;
  std::function<void(const std::string& key, bool on)> toggle;
  std::function<void(const std::string& key, int index)> choose;
};

// The AppKit views of one content tree, by key: applies the operations of
// ViewTreeDiff in order and nothing else. Each node is an outer view (its
// place in the parent: padding, size, background, border, opacity) holding
// its body (the control or stack) pinned inside. The tree's root fills
// `container`, which a window or popover shows.
class AppKitViewTree {
 public:
  explicit AppKitViewTree(AppKitControlEvents events);
  ~AppKitViewTree();
  AppKitViewTree(const AppKitViewTree&) = delete;
  AppKitViewTree& operator=(const AppKitViewTree&) = delete;

  void apply(const std::vector<NativeOperation>& operations);
  NSView* container() const { return container_; }
  // The light or dark appearance changed: colours resolved once (layers')
  // are resolved again.
  void appearanceChanged();

 private:
  struct Node;
  void create(const NativeOperation& op);
  void remove(const std::string& key);
  void move(const NativeOperation& op);
  void update(Node& node, const NativeAttributes& attributes,
              const std::vector<NativeAttribute>& changed);
  void place(Node& node, const NativeOperation& op);
  void applyLayerColors(Node& node, const NativeAttributes& attributes);

  AppKitControlEvents events_;
  NSView* container_;
  std::map<std::string, std::unique_ptr<Node>> nodes_;
};

}  // namespace drovane
