#pragma once

#include <string_view>

namespace drovane {

// Whether the application runs from a place that may be gone after a
// restart, so that registering it as a login item would register nothing
// lasting. True when `bundlePath`:
// - begins with "/Volumes/" (a mounted disk image or external volume on
//   macOS), or contains "/AppTranslocation/" (a quarantined copy run from a
//   randomised path);
// - begins with one of this platform's mount roots for removable and
//   temporary volumes: "/media/" or "/run/media/" (not "/mnt/", where
//   permanent mounts live);
// - begins with "/tmp/.mount_", where a self-mounting application image is
//   unpacked while it runs.
// Nothing else is examined: the path is compared as text, not resolved.
bool isTemporaryLocation(std::string_view bundlePath);

}  // namespace drovane
