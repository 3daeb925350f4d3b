#pragma once

#include "platform/appkit/Graphics.h"
#include "platform/appkit/Image.h"
#include "platform/views/Geometry.h"
#include "tracking/TransferStore.h"

// The status item's two drawn progress images. Both draw in black: they are
// template images, so the menu bar tints them with its text colour and the
// faint track becomes a groove.
namespace drovane {

inline constexpr double kRingLineWidth = 2.4;
inline constexpr double kTrackAlpha = 0.3;
inline constexpr double kBarHeight = 5;
inline constexpr double kBarRadius = 2.5;
// Any positive progress shows at least this wide a pill, in points.
inline constexpr double kBarMinimumFill = 5;

// A ring around the middle of `rect`: a faint full circle, and for a
// determinate positive fraction an opaque arc that fills clockwise from 12
// o'clock (a fraction above 1 draws the full ring). Returns true (drawn).
bool drawRing(GraphicsContext& context, OverallProgress progress, const Rect& rect);

// A faint 5-point track across `rect` (1 point in from each side), and for a
// determinate positive fraction an opaque pill from its left end, at least 5
// points wide (a fraction above 1 fills the track). Returns true (drawn).
bool drawBar(GraphicsContext& context, OverallProgress progress, const Rect& rect);

// The template images the status item shows: 16 x 16 for the ring, 28 x 16
// for the bar. They capture only the progress pair, never the store, and
// draw it afresh at every display.
Image ringImage(OverallProgress progress);
Image barImage(OverallProgress progress);

}  // namespace drovane
