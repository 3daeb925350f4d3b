// A single click.
#pragma once

#import <AppKit/NSGestureRecognizer.h>

@interface NSClickGestureRecognizer : NSGestureRecognizer
@end
