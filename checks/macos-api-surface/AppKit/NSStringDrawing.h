// Measuring strings with attributes.
#pragma once

#import <Foundation/Foundation.h>

// Adds to NSString the size its text takes when drawn in the font given under NSFontAttributeName.
@class NSString;
typedef NSString* NSAttributedStringKey;

extern NSAttributedStringKey const NSFontAttributeName;

@interface NSString (NSStringDrawing)
- (NSSize)sizeWithAttributes:(NSDictionary<NSAttributedStringKey, id>*)attrs;
@end
