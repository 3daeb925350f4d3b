// AppKit, as far as Drovane uses it. One line per class or topic header,
// sorted.
#pragma once

#import <AppKit/NSApplication.h>
#import <Foundation/Foundation.h>
