// Fast enumeration (for ... in).
#pragma once

#include <Foundation/NSObjCRuntime.h>
#include <Foundation/NSObject.h>

// Backs for ... in: the loop asks for batches through itemsPtr until the count returned is 0.
typedef struct {
  unsigned long state;
  id __unsafe_unretained* itemsPtr;
  // A change in the pointed-to value during the loop makes it raise.
  unsigned long* mutationsPtr;
  unsigned long extra[5];
} NSFastEnumerationState;

@protocol NSFastEnumeration
- (NSUInteger)countByEnumeratingWithState:(NSFastEnumerationState*)state
                                  objects:(id __unsafe_unretained[])buffer
                                    count:(NSUInteger)len;
@end
