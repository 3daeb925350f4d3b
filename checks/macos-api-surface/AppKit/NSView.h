// Views: the hierarchy, layout anchors and priorities, layers, gestures.
#pragma once

#import <AppKit/NSAccessibility.h>
#import <AppKit/NSAnimationContext.h>
#import <AppKit/NSGraphics.h>
#import <AppKit/NSLayoutAnchor.h>
#import <AppKit/NSLayoutConstraint.h>
#import <AppKit/NSResponder.h>
#import <Foundation/Foundation.h>

// Declares the tree of views that fills a window. A parent retains its subviews, and views are
// added to the tree before constraints between them are activated. A view is placed either by its
// frame and autoresizing mask or by constraints on its anchors.
@class CALayer, NSAppearance, NSGestureRecognizer, NSWindow;

// The bits combine with OR: 2 | 16 = 18 lets a view follow its superview in both width and height.
typedef NS_OPTIONS(NSUInteger, NSAutoresizingMaskOptions) {
  NSViewWidthSizable = 2,
  NSViewHeightSizable = 16,
};

@interface NSView : NSResponder <NSAccessibility, NSAnimatablePropertyContainer>
- (instancetype)initWithFrame:(NSRect)frameRect;
@property(readonly, copy) NSArray<NSView*>* subviews;
// Nil until the view is in a window's hierarchy.
@property(readonly) NSWindow* window;
@property(readonly, strong) NSAppearance* effectiveAppearance;
// In the superview's coordinates, whereas bounds is in the view's own.
@property NSRect frame;
@property NSRect bounds;
@property(readonly) NSSize fittingSize;
- (void)addSubview:(NSView*)view;
- (void)addSubview:(NSView*)view
        positioned:(NSWindowOrderingMode)place
        relativeTo:(NSView*)otherView;
- (void)removeFromSuperview;
@property(getter=isHidden) BOOL hidden;
@property CGFloat alphaValue;
@property(copy) NSString* toolTip;
@property BOOL wantsLayer;
// Order matters: assigning a layer before setting wantsLayer makes the view host that layer, while
// setting wantsLayer alone lets AppKit create and manage one.
@property(strong) CALayer* layer;
@property NSAutoresizingMaskOptions autoresizingMask;
// YES by default for a view made in code, which turns its frame into constraints that clash with
// those built from anchors; set it to NO before activating them.
@property BOOL translatesAutoresizingMaskIntoConstraints;
@property(readonly, strong) NSLayoutYAxisAnchor* topAnchor;
@property(readonly, strong) NSLayoutYAxisAnchor* bottomAnchor;
// Follows the reading direction: the left edge in left-to-right layouts, the right edge in
// right-to-left ones.
@property(readonly, strong) NSLayoutXAxisAnchor* leadingAnchor;
@property(readonly, strong) NSLayoutXAxisAnchor* trailingAnchor;
@property(readonly, strong) NSLayoutDimension* widthAnchor;
@property(readonly, strong) NSLayoutDimension* heightAnchor;
- (void)setContentHuggingPriority:(NSLayoutPriority)priority
                   forOrientation:(NSLayoutConstraintOrientation)orientation;
- (void)layoutSubtreeIfNeeded;
- (void)addGestureRecognizer:(NSGestureRecognizer*)gestureRecognizer;
- (void)removeGestureRecognizer:(NSGestureRecognizer*)gestureRecognizer;
@end
