// The unified system log.
#pragma once

#include <objc/NSObject.h>
#include <stdint.h>

// Log objects are Objective-C objects under ARC, as on the Mac.
@protocol OS_os_log <NSObject>
@end
typedef NSObject<OS_os_log>* os_log_t;

typedef uint8_t os_log_type_t;
enum : os_log_type_t {
  OS_LOG_TYPE_DEFAULT = 0x00,
  OS_LOG_TYPE_INFO = 0x01,
};

os_log_t os_log_create(const char* subsystem, const char* category);

// os_log_with_type is a macro over a literal format; declared here as a
// function with the compiler's os_log format check, so each placeholder
// and its privacy annotation are checked against its argument.
void drovane_checked_os_log_with_type(os_log_t log, os_log_type_t type, const char* format, ...)
    __attribute__((format(os_log, 3, 4)));
#define os_log_with_type(log, type, format, ...) \
  drovane_checked_os_log_with_type(log, type, format, ##__VA_ARGS__)
