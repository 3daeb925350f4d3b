// The button of a status item.
#pragma once

#import <AppKit/NSButton.h>

@interface NSStatusBarButton : NSButton
@end
