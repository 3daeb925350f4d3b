// CGFloat: a double on 64-bit Macs.
#pragma once

typedef double CGFloat;
