// The Objective-C language base: BOOL, nil, and the root-class attribute.
#pragma once

// BOOL is a C++ bool on Apple silicon and what the code assumes.
typedef bool BOOL;
#define YES true
#define NO false

#define nil nullptr
#define Nil nullptr

#define OBJC_ROOT_CLASS __attribute__((objc_root_class))
