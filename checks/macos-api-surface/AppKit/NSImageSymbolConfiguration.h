// The point size and weight a symbol image is drawn at.
#pragma once

#import <AppKit/NSFont.h>
#import <Foundation/Foundation.h>

@interface NSImageSymbolConfiguration : NSObject <NSCopying>
+ (instancetype)configurationWithPointSize:(CGFloat)pointSize weight:(NSFontWeight)weight;
@end
