#pragma once

#include <cstddef>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace drovane {

// A set of texts in which canonically equivalent texts are equal: each text is
// brought to NFC once on insert and each looked-up text once per lookup, so
// "é" written precomposed or as "e" plus a combining accent is one member.
// Texts are UTF-8; invalid sequences are kept as U+FFFD.
// A plain value: copy it freely; concurrent const use is safe.
class TextSet {
 public:
  using const_iterator = std::set<std::string>::const_iterator;

  TextSet() = default;
  TextSet(std::initializer_list<std::string_view> texts);

  void insert(std::string_view text);
  bool contains(std::string_view text) const;
  std::size_t size() const { return texts_.size(); }
  bool empty() const { return texts_.empty(); }

  // The stored (normalised) texts, sorted by their UTF-8 bytes.
  std::vector<std::string> sorted() const;

  // Iteration over the stored (normalised) texts; callers must not rely on
  // the order.
  const_iterator begin() const { return texts_.begin(); }
  const_iterator end() const { return texts_.end(); }

  friend bool operator==(const TextSet&, const TextSet&) = default;

 private:
  std::set<std::string> texts_;
};

// Whether two UTF-8 texts are canonically equivalent (equal after NFC).
bool canonicallyEqual(std::string_view a, std::string_view b);

// The NFC form of a UTF-8 text. Invalid UTF-8 sequences become U+FFFD.
std::string normalizedNFC(std::string_view text);

}  // namespace drovane
