// A material behind content.
#pragma once

#import <AppKit/NSView.h>

// Draws a translucent system material whose look, source and activity are set by three separate
// properties.
typedef NS_ENUM(NSInteger, NSVisualEffectMaterial) {
  NSVisualEffectMaterialMenu = 5,
  NSVisualEffectMaterialPopover = 6,
  NSVisualEffectMaterialWindowBackground = 12,
};

// Behind-window blending samples the desktop and other windows; within-window blending samples
// this window's own content.
typedef NS_ENUM(NSInteger, NSVisualEffectBlendingMode) {
  NSVisualEffectBlendingModeBehindWindow = 0,
  NSVisualEffectBlendingModeWithinWindow = 1,
};

// Active holds the vivid look even when the window is inactive.
typedef NS_ENUM(NSInteger, NSVisualEffectState) {
  NSVisualEffectStateActive = 1,
};

@interface NSVisualEffectView : NSView
@property NSVisualEffectMaterial material;
@property NSVisualEffectBlendingMode blendingMode;
@property NSVisualEffectState state;
@end
