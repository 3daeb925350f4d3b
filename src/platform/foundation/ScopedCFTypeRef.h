#pragma once

// macOS only: Core Foundation objects in a ScopedReference.
#include <CoreFoundation/CoreFoundation.h>

#include "platform/foundation/ScopedReference.h"

namespace drovane {

template <typename Ref>
struct CFReferenceTraits {
  static Ref retain(Ref ref) { return static_cast<Ref>(CFRetain(ref)); }
  static void release(Ref ref) { CFRelease(ref); }
};

// A Core Foundation object owned once: `ScopedCFTypeRef<CFStringRef>::assume`
// for the result of a Create or Copy call, `::retain` for that of a Get call.
template <typename Ref>
using ScopedCFTypeRef = ScopedReference<Ref, CFReferenceTraits<Ref>>;

}  // namespace drovane
