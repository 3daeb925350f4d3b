// The system font: by size and weight, its descriptor and metrics.
#pragma once

#import <AppKit/NSFontDescriptor.h>
#import <Foundation/Foundation.h>

// Makes system fonts by size and weight, or from a descriptor when another design is wanted, and
// gives the metrics needed to work out a line height.
typedef CGFloat NSFontWeight;
extern const NSFontWeight NSFontWeightRegular;
extern const NSFontWeight NSFontWeightMedium;
extern const NSFontWeight NSFontWeightSemibold;
extern const NSFontWeight NSFontWeightBold;

@interface NSFont : NSObject <NSCopying>
+ (NSFont*)systemFontOfSize:(CGFloat)fontSize;
+ (NSFont*)systemFontOfSize:(CGFloat)fontSize weight:(NSFontWeight)weight;
+ (NSFont*)fontWithDescriptor:(NSFontDescriptor*)fontDescriptor size:(CGFloat)fontSize;
@property(readonly, strong) NSFontDescriptor* fontDescriptor;
@property(readonly) CGFloat ascender;
// Normally negative, being measured from the baseline: ascender 12, descender -3 and leading 0
// give a line height of 12 - (-3) + 0 = 15.
@property(readonly) CGFloat descender;
@property(readonly) CGFloat leading;
@end
