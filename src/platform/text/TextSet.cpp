/*
 * Canonical equivalence is reduced to byte equality: insert, contains and canonicallyEqual pass
 * their texts through normalizedNFC, and after that the std::set or == compares plain bytes. Text
 * beyond ASCII goes from UTF-8 to UTF-16, through ICU's normaliser and back. A new way into the
 * set must normalise too, or lookups would miss its entries.
 */
#include "platform/text/TextSet.h"

#include <unicode/normalizer2.h>

#include <algorithm>

#include "platform/text/Utf16Text.h"

namespace drovane {

namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string normalizedNFC(std::string_view text) {
  // Plain ASCII is always in NFC; most of Finder's English texts are.
  if (isAscii(text)) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  const auto source = detail::Utf16Text::fromUtf8(text);
  // Without ICU's NFC data, or with a text too long to decode, the bytes come back unchanged, so
  // equivalent spellings then stay distinct.
  if (U_FAILURE(status) || nfc == nullptr || !source) return std::string(text);
  const icu::UnicodeString normalized = nfc->normalize(source->text, status);
  if (U_FAILURE(status)) return detail::toUtf8(source->text);
  return detail::toUtf8(normalized);
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
  if (a == b) return true;
  return normalizedNFC(a) == normalizedNFC(b);
}

TextSet::TextSet(std::initializer_list<std::string_view> texts) {
  for (const auto text : texts) insert(text);
}

void TextSet::insert(std::string_view text) { texts_.insert(normalizedNFC(text)); }

bool TextSet::contains(std::string_view text) const {
  return texts_.find(normalizedNFC(text)) != texts_.end();
}

std::vector<std::string> TextSet::sorted() const { return {texts_.begin(), texts_.end()}; }

}  // namespace drovane
