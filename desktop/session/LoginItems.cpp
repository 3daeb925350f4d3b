/*
 * Reads and switches the .desktop entries in .config/autostart under the session's home. Nothing
 * is cached: list and toJSON read the folder on each call, so a change made by setEnabled shows in
 * the next one. Names pass the same test on reading and on switching, and a switched entry is
 * written anew beside the old file and then renamed over it.
 */
#include "desktop/session/LoginItems.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace drovane::desktop {
namespace fs = std::filesystem;
namespace {

// Refusing a slash keeps a given name inside the folder. Refusing a leading dot also hides the
// temporary files that setEnabled makes.
bool plainEntryName(const std::string& file) {
  return !file.empty() && file.find('/') == std::string::npos && file[0] != '.' &&
         file.ends_with(".desktop");
}

// The first matching line wins, and the key must be followed directly by "=", so "Name" does not
// match "Name[de]=". A missing key gives an empty text.
std::string valueOf(const std::vector<std::string>& lines, std::string_view key) {
  for (const std::string& line : lines) {
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 &&
        line[key.size()] == '=') {
      return line.substr(key.size() + 1);
    }
  }
  return {};
}

std::vector<std::string> readLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

LoginItems::LoginItems(fs::path home) : folder_(std::move(home) / ".config" / "autostart") {}

std::vector<LoginItem> LoginItems::list() const {
  std::vector<LoginItem> items;
  std::error_code code;
  // With the error code, a folder that does not exist gives an empty list instead of an exception.
  for (fs::directory_iterator it(folder_, code), end; !code && it != end; it.increment(code)) {
    const std::string file = it->path().filename().string();
    if (!plainEntryName(file) || !it->is_regular_file(code)) continue;
    const auto lines = readLines(it->path());
    LoginItem item{file, valueOf(lines, "Name"), valueOf(lines, "Exec"), true};
    // Missing keys leave the item enabled; either key can turn it off.
    item.enabled = valueOf(lines, "Hidden") != "true" &&
                   valueOf(lines, "X-GNOME-Autostart-enabled") != "false";
    items.push_back(std::move(item));
  }
  // Directory order is unspecified; sorting by file name keeps the result steady.
  std::sort(items.begin(), items.end(),
            [](const LoginItem& a, const LoginItem& b) { return a.file < b.file; });
  return items;
}

bool LoginItems::setEnabled(const std::string& file, bool enabled, std::string& error) {
  const fs::path path = folder_ / file;
  std::error_code code;
  // symlink_status does not follow links, so a symbolic link is refused; the rename below would
  // replace the link itself.
  if (!plainEntryName(file) || !fs::is_regular_file(fs::symlink_status(path, code))) {
    error = "no such login item: " + file;
    return false;
  }
  std::vector<std::string> lines;
  for (std::string& line : readLines(path)) {
    // The old switches are dropped so that the ones added below are the only ones, as valueOf
    // takes the first match.
    if (line.rfind("Hidden=", 0) == 0 || line.rfind("X-GNOME-Autostart-enabled=", 0) == 0) continue;
    lines.push_back(std::move(line));
  }
  std::ostringstream out;
  for (const std::string& line : lines) out << line << '\n';
  // Both keys are written because list() treats an item as off when either says so.
  out << "Hidden=" << (enabled ? "false" : "true") << '\n';
  out << "X-GNOME-Autostart-enabled=" << (enabled ? "true" : "false") << '\n';
  // In the same folder, so the rename stays on one file system and readers find the old entry or
  // the new one. The inner block closes the stream before the rename.
  const fs::path temporary = folder_ / ("." + file + ".tmp");
  {
    std::ofstream write(temporary, std::ios::trunc);
    write << out.str();
    if (!write) {
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  fs::rename(temporary, path, code);
  if (code) {
    error = "cannot replace " + path.string();
    return false;
  }
  return true;
}

nlohmann::json LoginItems::toJSON() const {
  nlohmann::json items = nlohmann::json::array();
  for (const LoginItem& item : list()) {
    items.push_back(
        {{"file", item.file}, {"name", item.name}, {"exec", item.exec}, {"enabled", item.enabled}});
  }
  return items;
}

}  // namespace drovane::desktop
