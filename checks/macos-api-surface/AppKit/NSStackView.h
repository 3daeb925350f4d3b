// Stack views: arranged subviews along an orientation.
#pragma once

#import <AppKit/NSLayoutConstraint.h>
#import <AppKit/NSUserInterfaceLayout.h>
#import <AppKit/NSView.h>

// Places its arranged subviews in a row or column through constraints it manages itself. A view
// taken out with removeArrangedSubview: remains a subview until removeFromSuperview is called on
// it.
@interface NSStackView : NSView
+ (instancetype)stackViewWithViews:(NSArray<NSView*>*)views;
@property NSUserInterfaceLayoutOrientation orientation;
@property CGFloat spacing;
// Works across the stacking axis: a vertical stack takes leading, centerX or trailing, a
// horizontal one top, centerY or bottom.
@property NSLayoutAttribute alignment;
@property NSEdgeInsets edgeInsets;
@property BOOL detachesHiddenViews;
@property(readonly, copy) NSArray<__kindof NSView*>* arrangedSubviews;
- (void)insertArrangedSubview:(NSView*)view atIndex:(NSInteger)index;
- (void)removeArrangedSubview:(NSView*)view;
@end
