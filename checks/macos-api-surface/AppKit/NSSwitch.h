// A switch.
#pragma once

#import <AppKit/NSControl.h>

// Flips state between off (0) and on (1), then sends the inherited action.
@interface NSSwitch : NSControl
@property NSControlStateValue state;
@end
