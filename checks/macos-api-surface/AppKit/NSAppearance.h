// The light or dark appearance: colours resolved in it.
#pragma once

#import <Foundation/Foundation.h>

@interface NSAppearance : NSObject
- (void)performAsCurrentDrawingAppearance:(void (^)(void))block;
@end
