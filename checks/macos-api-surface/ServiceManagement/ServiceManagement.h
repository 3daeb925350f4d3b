// Service Management, as far as Drovane uses it.
#pragma once

#import <ServiceManagement/SMAppService.h>
