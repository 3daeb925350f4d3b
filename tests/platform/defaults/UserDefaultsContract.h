// Behaviour that every UserDefaults implementation shares: the fixture of
// the suite in UserDefaultsContractTest.cpp, instantiated there for the
// stand-ins and in UserDefaultsContractMacOSTest.mm for the system's.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "platform/defaults/UserDefaults.h"
#include "support/TemporaryFolder.h"

namespace drovane {

struct UserDefaultsImplementation {
  const char* name;
  std::function<std::unique_ptr<UserDefaults>(const testing::TemporaryFolder&)> make;
};

inline void PrintTo(const UserDefaultsImplementation& implementation, std::ostream* out) {
  *out << implementation.name;
}

class UserDefaultsContract : public ::testing::TestWithParam<UserDefaultsImplementation> {
 protected:
  testing::TemporaryFolder folder_;
  std::unique_ptr<UserDefaults> defaults_ = GetParam().make(folder_);
};

}  // namespace drovane
