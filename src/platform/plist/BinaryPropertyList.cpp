/*
 * Decodes a binary property list held in memory into a tree of values. The trailer at the end
 * gives the sizes and the place of the offset table; the table gives each object's offset, and a
 * marker byte there tells the kind and often the length. Containers refer to other objects by
 * index, so decoding recurses from the top object. Bounds on depth, values and bytes hold for the
 * whole document, and a failure anywhere makes the whole result absent.
 */
#include "platform/plist/BinaryPropertyList.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/plist/PlistIntegers.h"
#include "platform/plist/PlistLimits.h"
#include "platform/text/Utf8.h"

namespace drovane {

namespace {

constexpr std::size_t kHeaderSize = 8;  // "bplist00"
constexpr std::size_t kTrailerSize = 32;

// Reads one document. The other methods rely on document() having checked and stored the table's
// position, the field sizes and the object count.
class BinaryReader {
 public:
  explicit BinaryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<PlistValue> document() {
    // Besides rejecting short input, this keeps the subtraction below from wrapping and makes the
    // two direct reads of the trailer stay in range.
    if (bytes_.size() < kHeaderSize + kTrailerSize) return std::nullopt;
    const std::size_t trailer = bytes_.size() - kTrailerSize;
    offsetSize_ = bytes_[trailer + 6];
    referenceSize_ = bytes_[trailer + 7];
    const auto objectCount = unsignedAt(trailer + 8, 8);
    const auto topObject = unsignedAt(trailer + 16, 8);
    const auto tableOffset = unsignedAt(trailer + 24, 8);
    // The order matters: the sizes are checked before the division, which would otherwise divide
    // by zero, and the table offset is checked before it is subtracted. Dividing avoids an
    // overflow that multiplying a huge count could cause. In a 100-byte input the trailer starts
    // at 68; with the table at 60 and one-byte offsets, at most 8 objects are accepted.
    if (!objectCount || !topObject || !tableOffset || !validSize(offsetSize_) ||
        !validSize(referenceSize_) || *topObject >= *objectCount || *tableOffset < kHeaderSize ||
        *tableOffset > trailer || (trailer - *tableOffset) / offsetSize_ < *objectCount) {
      return std::nullopt;
    }
    objectCount_ = *objectCount;
    tableOffset_ = static_cast<std::size_t>(*tableOffset);
    // The check above limits the count to the number of table bytes, so a false count cannot
    // demand a huge allocation.
    onPath_.assign(static_cast<std::size_t>(objectCount_), false);
    return object(*topObject, 0);
  }

 private:
  static bool validSize(std::size_t size) { return size >= 1 && size <= 8; }

  // Reads a big-endian number of up to eight bytes: 0x01 0x02 gives 258. Comparing the offset
  // first keeps the subtraction from wrapping.
  std::optional<std::uint64_t> unsignedAt(std::size_t offset, std::size_t size) const {
    if (offset > bytes_.size() || bytes_.size() - offset < size || size > 8) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | bytes_[offset + i];
    return value;
  }

  // Turns an object's index into its position in the input. The product cannot overflow, since the
  // index is below the count and the whole table is known to fit.
  std::optional<std::size_t> objectOffset(std::uint64_t index) const {
    if (index >= objectCount_) return std::nullopt;
    const auto offset =
        unsignedAt(tableOffset_ + static_cast<std::size_t>(index) * offsetSize_, offsetSize_);
    // Objects live between the header and the offset table.
    if (!offset || *offset < kHeaderSize || *offset >= tableOffset_) return std::nullopt;
    return static_cast<std::size_t>(*offset);
  }

  // The count in a marker's low nibble, or in the integer that follows it
  // when the nibble is 0xF; `position` moves past whatever was read.
  std::optional<std::uint64_t> count(std::uint8_t marker, std::size_t& position) const {
    const std::uint8_t low = marker & 0x0F;
    // For marker 0x5F followed by 0x10 0x14, the nibble is 0xF, the next byte announces a one-byte
    // integer, and the count is 20. The position then moves on by two.
    if (low != 0x0F) return low;
    if (position >= bytes_.size() || (bytes_[position] & 0xF0) != 0x10) return std::nullopt;
    const std::size_t size = std::size_t{1} << (bytes_[position] & 0x0F);
    if (size > 8) return std::nullopt;
    const auto value = unsignedAt(position + 1, size);
    if (!value) return std::nullopt;
    position += 1 + size;
    return value;
  }

  // Whether `count` items of `itemSize` bytes fit between `position` and the
  // offset table.
  bool fits(std::size_t position, std::uint64_t count, std::size_t itemSize) const {
    // Divides instead of multiplying, so a huge count cannot overflow. From position 10 with the
    // table at 20, five two-byte items fit.
    return position <= tableOffset_ && (tableOffset_ - position) / itemSize >= count;
  }

  // Counts bytes of text or data against the bound on the whole result.
  bool spend(std::uint64_t bytes) {
    // The bytes spent never exceed the maximum, so the subtraction cannot wrap. Text or data
    // referred to twice is charged twice, because it is copied twice.
    if (bytes > kPlistMaximumBytes - bytesSpent_) return false;
    bytesSpent_ += static_cast<std::size_t>(bytes);
    return true;
  }

  // Decodes the object at an index, and is the one way in for the top object and for members of
  // containers. Values are counted per visit, not per stored object, so a small input whose arrays
  // refer to the same arrays again and again still reaches the limit.
  std::optional<PlistValue> object(std::uint64_t index, int depth) {
    if (depth > kPlistMaximumDepth || ++values_ > kPlistMaximumValues) return std::nullopt;
    const auto offset = objectOffset(index);
    if (!offset) return std::nullopt;
    const auto slot = static_cast<std::size_t>(index);
    // Marks cover only the containers now being decoded. Two siblings may therefore share an
    // object, while a reference back to an enclosing container fails.
    if (onPath_[slot]) return std::nullopt;  // a container that contains itself
    onPath_[slot] = true;
    auto result = objectAt(*offset, depth);
    // Cleared after failure as well as success, so the mark lasts exactly as long as the visit.
    onPath_[slot] = false;
    return result;
  }

  std::optional<PlistValue> objectAt(std::size_t offset, int depth) {
    // In range without a check, because objectOffset accepts only positions before the table. The
    // high four bits choose the kind and the low four give a size, a count or a detail of it.
    const std::uint8_t marker = bytes_[offset];
    std::size_t position = offset + 1;
    switch (marker >> 4) {
      case 0x0:
        if (marker == 0x08) return PlistValue{false};
        if (marker == 0x09) return PlistValue{true};
        return std::nullopt;  // null and fill have no value of their own
      case 0x1:
        return integer(marker, position);
      case 0x2:
        return real(marker, position);
      case 0x3: {
        if (marker != 0x33) return std::nullopt;
        const auto bits = unsignedAt(position, 8);
        if (!bits) return std::nullopt;
        // The eight bytes are the bit pattern of a double, stored as it is without conversion.
        return PlistValue{PlistDate{std::bit_cast<double>(*bits)}};
      }
      case 0x4: {
        const auto length = count(marker, position);
        if (!length || !fits(position, *length, 1) || !spend(*length)) return std::nullopt;
        const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(position);
        return PlistValue{PlistData{{begin, begin + static_cast<std::ptrdiff_t>(*length)}}};
      }
      case 0x5:
      case 0x6: {
        auto text = string(marker, position);
        if (!text) return std::nullopt;
        return PlistValue{std::move(*text)};
      }
      case 0x8:
        return uid(marker, position);
      case 0xA: {
        auto items = references(marker, position, depth);
        if (!items) return std::nullopt;
        return PlistValue{std::move(*items)};
      }
      case 0xC: {
        auto items = references(marker, position, depth);
        if (!items) return std::nullopt;
        return PlistValue{PlistSet{std::move(*items)}};
      }
      case 0xD:
        return dictionary(marker, position, depth);
      default:
        return std::nullopt;  // unknown kinds
    }
  }

  std::optional<PlistValue> integer(std::uint8_t marker, std::size_t position) const {
    // The nibble is a power of two: 0x10 means one byte, 0x13 eight and 0x14 sixteen.
    const std::size_t size = std::size_t{1} << (marker & 0x0F);
    if (size == 16) {
      const auto high = unsignedAt(position, 8);
      const auto low = unsignedAt(position + 8, 8);
      if (!high || !low) return std::nullopt;
      return integerFrom128(*high, *low);
    }
    if (size > 8) return std::nullopt;
    // No sign extension takes place for short integers: a single byte 0xFF gives 255, while eight
    // bytes of 0xFF give -1.
    const auto bits = unsignedAt(position, size);
    if (!bits) return std::nullopt;
    // Eight-byte integers are signed; shorter ones are unsigned.
    return PlistValue{static_cast<std::int64_t>(*bits)};
  }

  std::optional<PlistValue> real(std::uint8_t marker, std::size_t position) const {
    const std::size_t size = std::size_t{1} << (marker & 0x0F);
    // Only markers 0x22 (a float, widened to double) and 0x23 (a double) pass.
    if (size != 4 && size != 8) return std::nullopt;
    const auto bits = unsignedAt(position, size);
    if (!bits) return std::nullopt;
    if (size == 4) {
      return PlistValue{
          static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(*bits)))};
    }
    return PlistValue{std::bit_cast<double>(*bits)};
  }

  std::optional<PlistValue> uid(std::uint8_t marker, std::size_t position) const {
    // Here the nibble is the size less one, not a power of two: 0x80 means one byte and 0x8F
    // sixteen.
    const std::size_t size = (marker & 0x0F) + 1u;
    if (size > 8) {
      // Wider UIDs are only zeros above the low eight bytes in practice.
      const auto high = unsignedAt(position, size - 8);
      if (!high || *high != 0) return std::nullopt;
      // Skips the zero bytes so that the read below takes the low eight. For a ten-byte UID, two
      // bytes are checked and passed over.
      position += size - 8;
    }
    const auto value = unsignedAt(position, std::min<std::size_t>(size, 8));
    if (!value) return std::nullopt;
    return PlistValue{PlistUid{*value}};
  }

  std::optional<std::string> string(std::uint8_t marker, std::size_t position) {
    const bool wide = (marker >> 4) == 0x6;
    const auto length = count(marker, position);
    // The fit is tested before the length is doubled for spend, so the doubling cannot overflow.
    // The charge is for bytes in the input, not for the UTF-8 they become.
    if (!length || !fits(position, *length, wide ? 2 : 1) || !spend(*length * (wide ? 2 : 1))) {
      return std::nullopt;
    }
    std::string text;
    const auto units = static_cast<std::size_t>(*length);
    if (!wide) {
      const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(position);
      const auto end = begin + static_cast<std::ptrdiff_t>(units);
      if (std::all_of(begin, end, [](std::uint8_t byte) { return byte < 0x80; })) {
        return std::string(begin, end);  // ASCII, as nearly every one-byte text is
      }
      text.reserve(units * 2);
      // Each byte is taken as the code point of the same number: 0xE9 becomes U+00E9, which needs
      // two bytes in UTF-8. That is why twice the length is reserved.
      for (auto at = begin; at != end; ++at) appendUtf8(text, *at);
      return text;
    }
    text.reserve(units * 2);
    auto unitAt = [&](std::size_t i) -> char32_t {
      return static_cast<char32_t>((bytes_[position + 2 * i] << 8) | bytes_[position + 2 * i + 1]);
    };
    for (std::size_t i = 0; i < units; ++i) {
      char32_t unit = unitAt(i);
      // The test for a further unit comes first, so a high surrogate at the very end does not read
      // past the text.
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units && unitAt(i + 1) >= 0xDC00 &&
          unitAt(i + 1) <= 0xDFFF) {
        // Joins a surrogate pair, and the increment consumes its second half. For 0xD83D 0xDE00
        // the sum is 0x10000 + 0xF400 + 0x200, which is U+1F600.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(++i) - 0xDC00);
      } else if (unit >= 0xD800 && unit <= 0xDFFF) {
        // A surrogate without its partner becomes the replacement character, so damaged text does
        // not fail the document.
        unit = 0xFFFD;
      }
      appendUtf8(text, unit);
    }
    return text;
  }

  std::optional<std::uint64_t> reference(std::size_t position) const {
    return unsignedAt(position, referenceSize_);
  }

  // The objects an array or a set refers to, in order.
  std::optional<PlistValue::Array> references(std::uint8_t marker, std::size_t position,
                                              int depth) {
    const auto length = count(marker, position);
    if (!length || !fits(position, *length, referenceSize_)) return std::nullopt;
    // An empty container gives an empty array, which differs from the absent result that one
    // undecodable member causes.
    PlistValue::Array items;
    for (std::uint64_t i = 0; i < *length; ++i) {
      const auto ref = reference(position + static_cast<std::size_t>(i) * referenceSize_);
      if (!ref) return std::nullopt;
      auto item = object(*ref, depth + 1);
      if (!item) return std::nullopt;
      items.push_back(std::move(*item));
    }
    return items;
  }

  std::optional<PlistValue> dictionary(std::uint8_t marker, std::size_t position, int depth) {
    const auto length = count(marker, position);
    // The bound on the length keeps its doubling from wrapping round to a small number that would
    // pass the fit test.
    if (!length || *length > std::uint64_t{1} << 40 ||
        !fits(position, *length * 2, referenceSize_)) {
      return std::nullopt;
    }
    // Built in place: moving a finished map into the optional trips a false
    // "maybe uninitialized" warning in GCC 12.
    std::optional<PlistValue> result(std::in_place);
    auto& entries = result->value.emplace<PlistValue::Dictionary>();
    // All key references come first, then all value references. With three entries, two-byte
    // references and position 50, keys are at 50, 52 and 54 and values at 56, 58 and 60.
    const std::size_t values = position + static_cast<std::size_t>(*length) * referenceSize_;
    for (std::uint64_t i = 0; i < *length; ++i) {
      const auto step = static_cast<std::size_t>(i) * referenceSize_;
      const auto keyRef = reference(position + step);
      const auto valueRef = reference(values + step);
      if (!keyRef || !valueRef) return std::nullopt;
      auto key = object(*keyRef, depth + 1);
      // A key that is not a string fails the whole document.
      if (!key || !key->is<std::string>()) return std::nullopt;
      auto value = object(*valueRef, depth + 1);
      if (!value) return std::nullopt;
      // When a key occurs twice, the later value replaces the earlier one.
      entries.insert_or_assign(std::move(std::get<std::string>(key->value)), std::move(*value));
    }
    return result;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t offsetSize_ = 0;
  std::size_t referenceSize_ = 0;
  std::uint64_t objectCount_ = 0;
  std::size_t tableOffset_ = 0;
  std::size_t values_ = 0;
  std::size_t bytesSpent_ = 0;
  // One flag per object, set while that object is being decoded.
  std::vector<bool> onPath_;
};

}  // namespace

std::optional<PlistValue> decodeBinaryPropertyList(std::span<const std::uint8_t> bytes) {
  // Each call uses a new reader, so the counters start at zero and one document does not use up
  // the limits of the next.
  return BinaryReader(bytes).document();
}

}  // namespace drovane
