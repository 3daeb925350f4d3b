// Text fields used as labels.
#pragma once

#import <AppKit/NSControl.h>

@class NSColor;

@interface NSTextField : NSControl
+ (instancetype)labelWithString:(NSString*)stringValue;
@property(copy) NSColor* textColor;
@property NSInteger maximumNumberOfLines;
@end
