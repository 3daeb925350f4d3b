// Quality-of-service classes, as <sys/qos.h> declares them. On a Mac the
// SDK's own header serves (the C library's headers include it too); where
// there is none, these declarations stand in.
#pragma once

#if __has_include(<sys/qos.h>)
#include <sys/qos.h>
#else

typedef enum : unsigned int {
  QOS_CLASS_USER_INITIATED = 0x19,
  QOS_CLASS_UTILITY = 0x11,
} qos_class_t;
#endif
