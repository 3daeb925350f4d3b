// Time intervals.
#pragma once

typedef double CFTimeInterval;
