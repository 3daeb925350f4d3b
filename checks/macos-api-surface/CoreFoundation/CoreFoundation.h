// Core Foundation, as far as Drovane uses it.
#pragma once

#import <CoreFoundation/CFArray.h>
#import <CoreFoundation/CFBase.h>
#import <CoreFoundation/CFDate.h>
#import <CoreFoundation/CFDictionary.h>
#import <CoreFoundation/CFNumber.h>
#import <CoreFoundation/CFString.h>
#import <CoreFoundation/CFURL.h>
