// Points, sizes and rectangles.
#pragma once

#include <CoreGraphics/CGBase.h>

// Field order matters here, because AXValueGetValue fills such structs through an untyped pointer.
struct CGPoint {
  CGFloat x;
  CGFloat y;
};
typedef struct CGPoint CGPoint;

struct CGSize {
  CGFloat width;
  CGFloat height;
};
typedef struct CGSize CGSize;

// Origin must precede size: four consecutive doubles, 32 bytes.
struct CGRect {
  CGPoint origin;
  CGSize size;
};
typedef struct CGRect CGRect;
