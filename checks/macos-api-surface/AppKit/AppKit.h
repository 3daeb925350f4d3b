// AppKit, as far as Drovane uses it: Foundation, then one line per class or
// topic header, sorted.
#pragma once

#import <Foundation/Foundation.h>

#import <AppKit/NSApplication.h>
#import <AppKit/NSFont.h>
#import <AppKit/NSRunningApplication.h>
#import <AppKit/NSStringDrawing.h>
#import <AppKit/NSWorkspace.h>
