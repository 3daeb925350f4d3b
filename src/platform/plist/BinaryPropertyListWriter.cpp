// The writing half of BinaryPropertyList.h.
#include <algorithm>
#include <bit>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist/BinaryPropertyList.h"
#include "platform/plist/DocumentText.h"
#include "platform/plist/PlistIntegers.h"
#include "platform/text/Utf8.h"

namespace drovane {

namespace {

// The bytes an unsigned value needs: 1, 2, 4 or 8.
std::size_t sizeFor(std::uint64_t value) {
  if (value <= 0xFF) return 1;
  if (value <= 0xFFFF) return 2;
  if (value <= 0xFFFF'FFFF) return 4;
  return 8;
}

// Writes only the low `size` bytes of the value, most significant first: 0x1234 in 2 bytes gives
// 12 34. Higher bits are dropped silently, so the size has to come from sizeFor or be known to
// suffice.
void appendBigEndian(std::string& out, std::uint64_t value, std::size_t size) {
  for (std::size_t i = size; i-- > 0;) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Code points of a valid UTF-8 text.
std::vector<char32_t> codePoints(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    // Each step advances by the length decodeUtf8 reports, so the text must already have passed
    // isValidUtf8; collect checks that for every text and key before anything is written.
    const Utf8Sequence sequence = decodeUtf8(text.substr(i));
    points.push_back(sequence.codePoint);
    i += sequence.length;
  }
  return points;
}

// Lays every object out flat, the top one first, then writes them with
// references as small as the object count allows.
class BinaryWriter {
 public:
  // Works in two passes: collect numbers every object and refuses what cannot be stored, then
  // write emits them in that order. The reference width depends on the final object count, so no
  // container can be written before collecting ends.
  std::optional<std::string> document(const PlistValue& top) {
    if (!collect(top)) return std::nullopt;
    // The largest reference is the last index, so 256 objects still fit 1 byte and 257 need 2.
    // collect has added at least the top object, so the subtraction cannot wrap.
    referenceSize_ = sizeFor(objects_.size() - 1);
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    offsets.reserve(objects_.size());
    for (const auto& object : objects_) {
      offsets.push_back(out.size());
      write(out, object);
    }
    const std::uint64_t tableOffset = out.size();
    // Every object starts before the table, so a width that holds the table's own offset holds all
    // the entries too.
    const std::size_t offsetSize = sizeFor(tableOffset);
    for (const auto offset : offsets) appendBigEndian(out, offset, offsetSize);
    // From here on comes the fixed 32-byte trailer: 6 zero bytes, two width bytes and three 8-byte
    // numbers. Readers locate it from the end of the data, so nothing may follow it.
    out.append(6, '\0');
    out.push_back(static_cast<char>(offsetSize));
    out.push_back(static_cast<char>(referenceSize_));
    appendBigEndian(out, objects_.size(), 8);
    appendBigEndian(out, 0, 8);  // the top object
    appendBigEndian(out, tableOffset, 8);
    return out;
  }

 private:
  // One object to write: a value, or a dictionary key; containers list the
  // indices of what they refer to (keys first, then values, for dictionaries).
  struct Object {
    // Exactly one of value and key is set. Both point into the tree given to document, which must
    // stay unchanged until writing ends.
    const PlistValue* value = nullptr;
    const std::string* key = nullptr;
    std::vector<std::uint64_t> references;
  };

  bool collect(const PlistValue& value) {
    if (const auto* text = value.as<std::string>(); text && !isValidUtf8(*text)) return false;
    if (const auto* wide = value.as<PlistWideInteger>(); wide && !integerTo128(*wide)) return false;
    // The slot is taken before the children are visited, which gives the top value index 0. It is
    // remembered as an index because the recursion grows objects_ and may move its elements.
    const std::size_t index = objects_.size();
    objects_.push_back(Object{&value, nullptr, {}});
    std::vector<std::uint64_t> references;
    const auto addAll = [&](const PlistValue::Array& items) {
      for (const auto& item : items) {
        // collect puts the item itself first, so the current size is the index it will get. For
        // ["a", ["b"], "c"] the outer array is 0 and refers to 1, 2 and 4, as "b" takes 3.
        references.push_back(objects_.size());
        if (!collect(item)) return false;
      }
      return true;
    };
    if (const auto* array = value.as<PlistValue::Array>()) {
      if (!addAll(*array)) return false;
    } else if (const auto* set = value.as<PlistSet>()) {
      if (!addAll(set->items)) return false;
    } else if (const auto* dictionary = value.as<PlistValue::Dictionary>()) {
      for (const auto& [key, item] : *dictionary) {
        // Keys are plain strings, not PlistValues, so the text check at the top of collect does
        // not reach them.
        if (!isValidUtf8(key)) return false;
        references.push_back(objects_.size());
        objects_.push_back(Object{nullptr, &key, {}});
      }
      // A second walk over the same map keeps the order of the first, so the n-th value reference
      // belongs to the n-th key. {"a": 1, "b": 2} gets keys 1 and 2, then values 3 and 4.
      for (const auto& [key, item] : *dictionary) {
        references.push_back(objects_.size());
        if (!collect(item)) return false;
      }
    }
    objects_[index].references = std::move(references);
    return true;
  }

  static void writeMarker(std::string& out, std::uint8_t kind, std::uint64_t count) {
    if (count < 15) {
      out.push_back(static_cast<char>((kind << 4) | count));
      return;
    }
    // A low nibble of 15 says that the count follows as an integer object. An ASCII text of 20
    // bytes starts 5F 10 14, one of 300 bytes 5F 11 01 2C.
    out.push_back(static_cast<char>((kind << 4) | 0x0F));
    const std::size_t size = sizeFor(count);
    // The low nibble is the base-2 logarithm of the byte count, so sizes 1, 2, 4 and 8 become 0 to
    // 3.
    out.push_back(static_cast<char>(0x10 | std::countr_zero(size)));
    appendBigEndian(out, count, size);
  }

  static void writeText(std::string& out, const std::string& text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
      writeMarker(out, 0x5, text.size());
      out += text;
      return;
    }
    std::u16string units;
    for (const char32_t c : codePoints(text)) {
      if (c < 0x10000) {
        units.push_back(static_cast<char16_t>(c));
      } else {
        // Code points past U+FFFF take a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top
        // ten bits give D83D and low ten DE00.
        units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      }
    }
    // The count is in UTF-16 units, neither bytes nor characters: U+1F600 alone counts as 2.
    writeMarker(out, 0x6, units.size());
    for (const char16_t unit : units) appendBigEndian(out, unit, 2);
  }

  void writeReferences(std::string& out, std::uint8_t kind, std::uint64_t count,
                       const std::vector<std::uint64_t>& references) const {
    // The count is passed separately because a dictionary counts entries but holds two references
    // for each.
    writeMarker(out, kind, count);
    for (const auto reference : references) appendBigEndian(out, reference, referenceSize_);
  }

  void write(std::string& out, const Object& object) const {
    // Keys must be handled first, since their value pointer is null.
    if (object.key != nullptr) return writeText(out, *object.key);
    const PlistValue& value = *object.value;
    if (const auto* text = value.as<std::string>()) {
      writeText(out, *text);
    } else if (const auto* integer = value.as<std::int64_t>()) {
      // Integers of 1, 2 and 4 bytes are read as unsigned and only 8 bytes as signed, so a
      // negative number takes all 8: 200 is 10 C8, while -1 is 13 and eight FF bytes.
      const std::size_t size = *integer < 0 ? 8 : sizeFor(static_cast<std::uint64_t>(*integer));
      out.push_back(static_cast<char>(0x10 | std::countr_zero(size)));
      appendBigEndian(out, static_cast<std::uint64_t>(*integer), size);
    } else if (const auto* unsignedInteger = value.as<PlistUnsigned>()) {
      // In 8 bytes these values would read back as negative, so they take 16 with a zero upper
      // half.
      out.push_back(0x14);
      appendBigEndian(out, 0, 8);
      appendBigEndian(out, unsignedInteger->value, 8);
    } else if (const auto* wide = value.as<PlistWideInteger>()) {
      // The dereference relies on collect having refused any wide integer that integerTo128 cannot
      // convert.
      const auto [high, low] = *integerTo128(*wide);
      out.push_back(0x14);
      appendBigEndian(out, high, 8);
      appendBigEndian(out, low, 8);
    } else if (const auto* real = value.as<double>()) {
      out.push_back(0x23);
      // Copying the bit pattern keeps -0.0 and not-a-number payloads, which PlistValue equality
      // distinguishes.
      appendBigEndian(out, std::bit_cast<std::uint64_t>(*real), 8);
    } else if (const auto* boolean = value.as<bool>()) {
      out.push_back(*boolean ? 0x09 : 0x08);
    } else if (const auto* date = value.as<PlistDate>()) {
      out.push_back(0x33);
      appendBigEndian(out, std::bit_cast<std::uint64_t>(date->sinceReferenceDate), 8);
    } else if (const auto* data = value.as<PlistData>()) {
      writeMarker(out, 0x4, data->bytes.size());
      out.append(data->bytes.begin(), data->bytes.end());
    } else if (const auto* uid = value.as<PlistUid>()) {
      const std::size_t size = sizeFor(uid->value);
      // Unlike integers, a UID marker stores the byte count minus one, so 4 bytes give 0x83.
      out.push_back(static_cast<char>(0x80 | (size - 1)));
      appendBigEndian(out, uid->value, size);
    } else if (const auto* array = value.as<PlistValue::Array>()) {
      writeReferences(out, 0xA, array->size(), object.references);
    } else if (const auto* set = value.as<PlistSet>()) {
      writeReferences(out, 0xC, set->items.size(), object.references);
    } else if (const auto* dictionary = value.as<PlistValue::Dictionary>()) {
      writeReferences(out, 0xD, dictionary->size(), object.references);
    }
  }

  // An object's position here is both its reference number and its place in the offset table.
  std::vector<Object> objects_;
  std::size_t referenceSize_ = 1;
};

}  // namespace

std::optional<std::string> encodeBinaryPropertyList(const PlistValue& value) {
  // A fresh writer for each call matters, because document adds to objects_ without clearing it.
  return BinaryWriter().document(value);
}

}  // namespace drovane
