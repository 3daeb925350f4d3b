// A status item: its button and visibility.
#pragma once

#import <AppKit/NSStatusBarButton.h>

@interface NSStatusItem : NSObject
@property(readonly, strong) NSStatusBarButton* button;
@property(getter=isVisible) BOOL visible;
@end
