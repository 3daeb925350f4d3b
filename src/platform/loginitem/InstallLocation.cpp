#include "platform/loginitem/InstallLocation.h"

#include <array>

namespace drovane {

namespace {

// Not "/mnt/": it holds permanent mounts set up by the administrator.
constexpr std::array<std::string_view, 4> kTemporaryRoots = {"/Volumes/", "/media/", "/run/media/",
                                                             "/tmp/.mount_"};

}  // namespace

bool isTemporaryLocation(std::string_view bundlePath) {
  for (const std::string_view root : kTemporaryRoots) {
    if (bundlePath.starts_with(root)) return true;
  }
  return bundlePath.find("/AppTranslocation/") != std::string_view::npos;
}

}  // namespace drovane
