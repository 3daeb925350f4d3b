// Quality-of-service classes, as <sys/qos.h> declares them. On a Mac the
// SDK's own header serves (the C library's headers include it too); where
// there is none, these declarations stand in.
#pragma once

#if __has_include(<sys/qos.h>)
#include <sys/qos.h>
#else

typedef enum : unsigned int {
  QOS_CLASS_USER_INTERACTIVE = 0x21,
  QOS_CLASS_USER_INITIATED = 0x19,
  QOS_CLASS_DEFAULT = 0x15,
  QOS_CLASS_UTILITY = 0x11,
  QOS_CLASS_BACKGROUND = 0x09,
  QOS_CLASS_UNSPECIFIED = 0x00,
} qos_class_t;
#endif
