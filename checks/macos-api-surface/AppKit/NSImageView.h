// An image view: its image, tint and symbol configuration.
#pragma once

#import <AppKit/NSControl.h>

@class NSColor, NSImage, NSImageSymbolConfiguration;

@interface NSImageView : NSControl
+ (instancetype)imageViewWithImage:(NSImage*)image;
@property(strong) NSImage* image;
@property(copy) NSColor* contentTintColor;
@property(copy) NSImageSymbolConfiguration* symbolConfiguration;
@end
