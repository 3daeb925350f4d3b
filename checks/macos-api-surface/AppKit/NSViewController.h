// A view controller, the content of a popover.
#pragma once

#import <AppKit/NSResponder.h>

@class NSView;

@interface NSViewController : NSResponder
@property(strong) NSView* view;
@end
