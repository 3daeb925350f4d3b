#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace drovane::desktop {

// One XDG autostart entry of the session home.
struct LoginItem {
  std::string file;  // the entry's file name ("drovane.desktop")
  std::string name;  // its Name=
  std::string exec;  // its Exec=
  bool enabled = true;
};

// The Login Items pane: the autostart entries ($XDG_CONFIG_HOME/autostart,
// i.e. <home>/.config/autostart) that applications wrote, and the user's
// switch that turns one off. Reads and writes the files each time, so
// entries written from outside are seen at once. Main thread only.
class LoginItems {
 public:
  explicit LoginItems(std::filesystem::path home);

  std::filesystem::path folder() const { return folder_; }
  std::vector<LoginItem> list() const;

  // Switches an entry off (Hidden=true and X-GNOME-Autostart-enabled=false)
  // or on again, rewriting the file atomically. False when there is no such
  // entry (the name must be a plain file name ending in ".desktop").
  bool setEnabled(const std::string& file, bool enabled, std::string& error);

  nlohmann::json toJSON() const;

 private:
  std::filesystem::path folder_;
};

}  // namespace drovane::desktop
