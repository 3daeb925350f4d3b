// Core Graphics colours, as layers take them.
#pragma once

typedef struct CGColor* CGColorRef;
