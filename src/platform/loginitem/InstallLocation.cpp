#include "platform/loginitem/InstallLocation.h"

#include <array>

namespace drovane {

namespace {

constexpr std::array<std::string_view, 5> kTemporaryRoots = {"/Volumes/", "/media/", "/run/media/",
                                                             "/mnt/", "/tmp/.mount_"};

}  // namespace

bool isTemporaryLocation(std::string_view bundlePath) {
  for (const std::string_view root : kTemporaryRoots) {
    if (bundlePath.starts_with(root)) return true;
  }
  return bundlePath.find("/AppTranslocation/") != std::string_view::npos;
}

}  // namespace drovane
