/*
 * Checks which path standardDefaultsFile() gives for different states of XDG_CONFIG_HOME and HOME.
 * Each test puts the variables in place through an EnvironmentOverride and then asks for the path,
 * so the override must be set before the call and outlive it. The environment belongs to the whole
 * process, and the override's destructor puts it back for the tests that run later.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/defaults/StandardUserDefaults.h"

namespace drovane {
namespace {

// Sets or clears environment variables for one test and restores them after.
class EnvironmentOverride {
 public:
  void set(const char* name, const char* value) {
    // Only the first set of a name saves the old value; saving again would record the test's own
    // value and restore that.
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      // nullopt stands for a variable that was unset, which the destructor must tell apart from
      // one set to an empty string.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentOverride() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(StandardDefaultsFile, LivesUnderAnAbsoluteXdgConfigHome) {
  EnvironmentOverride environment;
  environment.set("XDG_CONFIG_HOME", "/tmp/config");
  environment.set("HOME", "/home/someone");
  EXPECT_EQ(standardDefaultsFile(), "/tmp/config/drovane/com.drovane.Drovane.plist");
}

TEST(StandardDefaultsFile, FallsBackToTheHomeConfigFolderWhenXdgConfigHomeIsEmptyOrRelative) {
  // The cast gives the list a single element type; a bare nullptr beside string literals would not
  // compile here.
  for (const char* configHome : {static_cast<const char*>(nullptr), "", "relative/config"}) {
    SCOPED_TRACE(configHome ? configHome : "(unset)");
    EnvironmentOverride environment;
    environment.set("XDG_CONFIG_HOME", configHome);
    environment.set("HOME", "/home/someone");
    EXPECT_EQ(standardDefaultsFile(), "/home/someone/.config/drovane/com.drovane.Drovane.plist");
  }
}

TEST(StandardDefaultsFile, UsesTheUserDatabaseWhenHomeIsUnset) {
  EnvironmentOverride environment;
  environment.set("XDG_CONFIG_HOME", nullptr);
  environment.set("HOME", nullptr);
  // The home folder differs between machines, so only the parts of the path that stay the same are
  // compared.
  const auto file = standardDefaultsFile();
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(file->is_absolute());
  EXPECT_EQ(file->filename(), "com.drovane.Drovane.plist");
  EXPECT_EQ(file->parent_path().filename(), "drovane");
}

}  // namespace
}  // namespace drovane
