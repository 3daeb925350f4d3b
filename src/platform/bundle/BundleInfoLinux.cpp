/*
 * Finds the running program by resolving its /proc link; if that fails, both paths stay empty too.
 */
#include <filesystem>
#include <system_error>

#include "platform/bundle/BundleInfo.h"

namespace drovane {

BundleInfo mainBundleInfo() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return BundleInfo{};
  return readBundleInfo(executable.parent_path(), executable.string());
}

}  // namespace drovane
