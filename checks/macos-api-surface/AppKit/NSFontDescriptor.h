// Font descriptors: the system font's designs.
#pragma once

#import <Foundation/Foundation.h>

// Derives a descriptor in another design of the system font, which NSFont's
// fontWithDescriptor:size: turns back into a font.
typedef NSString* NSFontDescriptorSystemDesign;
extern NSFontDescriptorSystemDesign const NSFontDescriptorSystemDesignRounded;

@interface NSFontDescriptor : NSObject <NSCopying>
- (NSFontDescriptor*)fontDescriptorWithDesign:(NSFontDescriptorSystemDesign)design;
@end
