/*
 * Converts between "file:" URL text and an absolute path. Both parse and fromPath check the path
 * and then normalise it before building a FileURL, so path_ always begins with "/", holds no NUL
 * and has no doubled or trailing slash except "/" itself. The other methods rely on that form when
 * they search for the last slash, and equality is a plain comparison of paths.
 */
#include "platform/foundation/FileURL.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace drovane {
namespace {

constexpr std::string_view kScheme = "file:";
constexpr std::string_view kLocalHost = "localhost";

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<int> hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Decodes in a single pass, so "%2541" gives "%41" and not "A". One malformed escape rejects the
// whole text.
std::optional<std::string> percentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded.push_back(text[i]);
      continue;
    }
    // Both digits must be there: in "a%4", i is 1 and i + 2 equals the size 3, so the escape is
    // cut short.
    if (i + 2 >= text.size()) return std::nullopt;
    const auto high = hexValue(text[i + 1]);
    const auto low = hexValue(text[i + 2]);
    if (!high || !low) return std::nullopt;
    decoded.push_back(static_cast<char>(*high * 16 + *low));
    i += 2;
  }
  return decoded;
}

bool isUnreserved(unsigned char c) {
  return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

// Repeated slashes collapse to one and a trailing slash goes, except for "/"
// itself, so each item has exactly one spelling.
std::string normalisedPath(std::string_view path) {
  std::string result;
  result.reserve(path.size());
  for (char c : path) {
    // Compares with the last character kept, so "//a///b/" becomes "/a/b/" here and "/a/b" after
    // the trailing slash is dropped.
    if (c == '/' && !result.empty() && result.back() == '/') continue;
    result.push_back(c);
  }
  if (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

bool isAcceptablePath(std::string_view path) {
  return !path.empty() && path.front() == '/' && path.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<FileURL> FileURL::parse(std::string_view text) {
  if (text.size() < kScheme.size() ||
      !equalsIgnoringASCIICase(text.substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  std::string_view rest = text.substr(kScheme.size());
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);

  const std::size_t pathStart = std::min(rest.find('/'), rest.size());
  const std::string_view host = rest.substr(0, pathStart);
  if (!host.empty() && !equalsIgnoringASCIICase(host, kLocalHost)) return std::nullopt;

  // A query or fragment is not part of the item's path.
  std::string_view encodedPath = rest.substr(pathStart);
  encodedPath =
      encodedPath.substr(0, std::min(encodedPath.find_first_of("?#"), encodedPath.size()));

  // Decoded only after the query and fragment are cut, so "%3F" stays in the path as "?". The NUL
  // check must follow decoding, because "%00" becomes a NUL only here.
  const auto path = percentDecoded(encodedPath);
  if (!path || !isAcceptablePath(*path)) return std::nullopt;
  return FileURL(normalisedPath(*path));
}

std::optional<FileURL> FileURL::fromPath(std::string_view path) {
  if (!isAcceptablePath(path)) return std::nullopt;
  return FileURL(normalisedPath(path));
}

std::string FileURL::absoluteString() const {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string result = "file://";
  result.reserve(result.size() + path_.size());
  for (char c : path_) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '/' || isUnreserved(byte)) {
      result.push_back(c);
    } else {
      result.push_back('%');
      // High four bits first: a space, 0x20, becomes "%20".
      result.push_back(kHexDigits[byte >> 4]);
      result.push_back(kHexDigits[byte & 0x0F]);
    }
  }
  return result;
}

// For "/" the substring starts at the very end of the path, which is valid and gives an empty
// string.
std::string FileURL::lastPathComponent() const { return path_.substr(path_.rfind('/') + 1); }

FileURL FileURL::deletingLastPathComponent() const {
  const std::size_t slash = path_.rfind('/');
  // In "/a" the only slash is at 0, and cutting there would leave an empty path.
  return FileURL(slash == 0 ? std::string("/") : path_.substr(0, slash));
}

std::optional<FileURL> FileURL::appending(std::string_view name) const {
  // The explicit length 2 keeps the NUL in the search set; without it the literal would end at
  // "/".
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return std::nullopt;
  }
  std::string path = path_;
  // The root already ends in a slash; adding another would break the normalised form.
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return FileURL(std::move(path));
}

}  // namespace drovane
