/*
 * Reads and writes the desktop entry that starts the program at login. Parsing walks the text line
 * by line, and for Exec it first undoes the string escapes and then splits the result into words.
 * Writing applies the same two layers in reverse, quoting first and escaping second, so a path
 * written by autostartEntryText comes back from parseAutostartEntry unchanged.
 */
#include "platform/loginitem/AutostartEntry.h"

#include <cstdint>

#include "platform/text/Utf8.h"

namespace drovane {

namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

bool hasControlCharacter(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // Carriage returns are cut at the end too, so files with CRLF line ends read the same.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Undoes the string escapes every value may carry (\s \n \t \r \\).
std::string unescapedValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        // Unknown escapes keep their backslash, leaving it for execWords to interpret.
        out += '\\';
        out += value[i];
        break;
    }
  }
  return out;
}

// Splits an unescaped Exec value into words; absent when a quote is left
// open. "%%" becomes "%"; other field codes are kept as they stand.
std::optional<std::vector<std::string>> execWords(std::string_view exec) {
  std::vector<std::string> words;
  std::string word;
  // Tells an empty quoted word from no word at all: `""` yields one empty word, while extra spaces
  // yield none.
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size()) {
        // Inside quotes a backslash makes the next character literal, whichever it is; outside
        // quotes it is an ordinary character.
        word += exec[++i];
      } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
        word += '%';
        ++i;
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if (c == '"') {
      // A quote doesn't start a new word, so a"b c"d is the single word "ab cd".
      quoted = true;
      inWord = true;
    } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      word += '%';
      inWord = true;
      ++i;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inWord) words.push_back(std::move(word));
  return words;
}

bool isTrue(std::string_view value) { return value == "true"; }
bool isFalse(std::string_view value) { return value == "false"; }

}  // namespace

std::optional<AutostartEntry> parseAutostartEntry(std::string_view text) {
  AutostartEntry entry;
  bool sawGroup = false;
  bool inGroup = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other group header switches key reading off until the wanted group appears again.
      inGroup = line == kGroup;
      sawGroup = sawGroup || inGroup;
      continue;
    }
    // Only the first '=' separates, so a value such as `--launched-as=login-item` stays whole.
    const std::size_t equals = line.find('=');
    if (!inGroup || equals == std::string_view::npos) continue;
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (key == "Exec") {
      // A repeated key replaces the earlier value, here and below. An Exec with an open quote
      // leaves the command empty instead of failing the whole parse.
      entry.command = execWords(unescapedValue(value)).value_or(std::vector<std::string>{});
    } else if (key == "Hidden") {
      entry.hidden = isTrue(value);
    } else if (key == "X-GNOME-Autostart-enabled") {
      // Only the exact text "false" counts as switched off; a missing key or any other value
      // leaves the entry enabled.
      entry.autostartDisabled = isFalse(value);
    }
  }
  if (!sawGroup) return std::nullopt;
  return entry;
}

std::string execWord(std::string_view word) {
  std::string quoted;
  // An empty word needs quotes, or it would vanish when split. '%' isn't in the reserved set, as
  // doubling it below is enough.
  const bool needsQuotes = word.empty() || word.find_first_of(kReserved) != std::string_view::npos;
  if (needsQuotes) quoted += '"';
  for (const char c : word) {
    if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
  }
  if (needsQuotes) quoted += '"';
  // The string escapes of the whole value come on top of the quoting.
  std::string escaped;
  // For a$b the quoting gives "a\$b" and this pass gives "a\\$b"; reading undoes the two in the
  // opposite order.
  for (const char c : quoted) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '%') {
      escaped += "%%";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::optional<std::string> autostartEntryText(std::string_view executable,
                                              const AutostartEntry* keepSwitchedOff) {
  // A newline in the path would end the Exec line early and let the rest be read as further lines
  // of the entry.
  if (!executable.starts_with('/') || !isValidUtf8(executable) || hasControlCharacter(executable)) {
    return std::nullopt;
  }
  std::string text;
  text += kGroup;
  text += "\nType=Application\nVersion=1.4\nName=Drovane\n";
  text += "Comment=Keeps Finder's file transfers in sight from the menu bar\n";
  // Only the path goes through execWord; the argument holds no reserved character or percent sign
  // and can stand as it is.
  text += "Exec=" + execWord(executable) + " " + std::string(kLaunchedAsLoginItemArgument) + "\n";
  text += "Terminal=false\nNoDisplay=true\n";
  // The two switches are carried over separately, so an entry turned off by one isn't rewritten as
  // turned off by the other.
  const bool hidden = keepSwitchedOff != nullptr && keepSwitchedOff->hidden;
  const bool disabled = keepSwitchedOff != nullptr && keepSwitchedOff->autostartDisabled;
  if (hidden) text += "Hidden=true\n";
  text += disabled ? "X-GNOME-Autostart-enabled=false\n" : "X-GNOME-Autostart-enabled=true\n";
  return text;
}

}  // namespace drovane
