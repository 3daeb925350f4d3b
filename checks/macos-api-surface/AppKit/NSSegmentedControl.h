// A segmented control that selects one segment.
#pragma once

#import <AppKit/NSControl.h>

// Builds a row of labelled segments, one for each label passed in, and sends the action when the
// user picks one.
typedef NS_ENUM(NSUInteger, NSSegmentSwitchTracking) {
  NSSegmentSwitchTrackingSelectOne = 0,
};

@interface NSSegmentedControl : NSControl
+ (instancetype)segmentedControlWithLabels:(NSArray<NSString*>*)labels
                              trackingMode:(NSSegmentSwitchTracking)trackingMode
                                    target:(id)target
                                    action:(SEL)action;
@property NSInteger segmentCount;
// Zero-based, and -1 when nothing is selected, so check it before indexing: three labels give 0 to
// 2.
@property NSInteger selectedSegment;
- (void)setLabel:(NSString*)label forSegment:(NSInteger)segment;
@end
