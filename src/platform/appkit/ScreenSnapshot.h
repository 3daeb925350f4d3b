#pragma once

#include <nlohmann/json.hpp>

#include "platform/appkit/Image.h"
#include "platform/appkit/Toolkit.h"

namespace drovane {

// The whole screen as JSON (the screen snapshot format of
// docs/architecture.md):
//
//   {"active": bool,
//    "statusItems": [{"visible", "title", "imagePosition", "toolTip",
//                     "image": IMAGE | null, "frame": [x, y, w, h] | null}],
//    "windows": [{"id", "kind", "title", "frame", "alpha", "visible",
//                 "key", "level", "content": VIEW | null}],
//    "notifications": [{"id", "title", "body"}]}
//
// Status items oldest first; windows front to back (Toolkit::windows);
// notifications as the centre lists them. Drawn images are drawn now, so
// the snapshot shows what a display would draw at this moment. Numbers are
// rounded to 1/1000 point so that snapshots compare stably.
nlohmann::json screenSnapshot(const Toolkit& toolkit);

// IMAGE: {"symbol": name, "template": bool} or {"size": [w, h], "template":
// bool, "drawing": [OP]}; OP {"fill"|"stroke": SHAPE, "color": [r, g, b, a],
// strokes also "lineWidth", "lineCap"}; SHAPE {"circle": [cx, cy, r]},
// {"arc": [cx, cy, r], "from": deg, "to": deg, "clockwise": bool},
// {"roundedRect": [x, y, w, h], "radius": [rx, ry]} or {"polyline": [[x, y],
// ...], "closed": bool}.
nlohmann::json imageJSON(const Image& image);
nlohmann::json drawingJSON(const std::vector<DrawOp>& operations);

}  // namespace drovane
