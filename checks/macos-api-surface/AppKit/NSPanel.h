// A panel: a window that can float.
#pragma once

#import <AppKit/NSWindow.h>

@interface NSPanel : NSWindow
@property(getter=isFloatingPanel) BOOL floatingPanel;
@end
