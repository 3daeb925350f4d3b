// AppKit, as far as Drovane uses it: one line per class or topic header
// (and Foundation), sorted.
#pragma once

#import <AppKit/NSApplication.h>
#import <AppKit/NSFont.h>
#import <AppKit/NSRunningApplication.h>
#import <AppKit/NSStringDrawing.h>
#import <AppKit/NSWorkspace.h>
#import <Foundation/Foundation.h>
