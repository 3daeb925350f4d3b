// Application Services: the Accessibility client interface.
#pragma once

#import <ApplicationServices/AXError.h>
#import <ApplicationServices/AXTrust.h>
#import <ApplicationServices/AXUIElement.h>
#import <ApplicationServices/AXValue.h>
#import <CoreFoundation/CoreFoundation.h>
