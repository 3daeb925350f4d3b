// Names the instantiations of a typed contract suite after the
// implementation (each Traits has `static constexpr const char* kName`), so
// that a failing case says which implementation broke the contract:
// "MacOS/RuntimeContract/System.UptimeNeverGoesBackwards".
#pragma once

#include <string>

namespace drovane::contract {

struct ImplementationName {
  template <typename Traits>
  static std::string GetName(int) {
    return Traits::kName;
  }
};

}  // namespace drovane::contract
