// Application Services: the Accessibility client interface.
#pragma once

#import <ApplicationServices/AXError.h>
#import <ApplicationServices/AXTrust.h>
#import <ApplicationServices/AXUIElement.h>
#import <CoreFoundation/CoreFoundation.h>
