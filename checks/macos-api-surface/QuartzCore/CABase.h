// The current media time.
#pragma once

#import <CoreFoundation/CoreFoundation.h>

CFTimeInterval CACurrentMediaTime(void);
