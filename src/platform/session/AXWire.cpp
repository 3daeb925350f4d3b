/*
 * Packs accessibility requests and replies into byte strings and unpacks them again. Each encode
 * overload appends fields through a Writer, and the matching decoder takes them off a Reader in
 * the same order, so a change to one side needs the same change to the other. Values inside
 * replies travel as a tag byte and its data, through writeValue and readValue. A decoder gives up
 * with nullopt at the first field that does not fit, and also when bytes are left over at the end.
 */
#include "platform/session/AXWire.h"

#include <bit>
#include <cstring>
#include <vector>

namespace drovane::axwire {
namespace {

// Value tags on the wire.
enum Tag : std::uint8_t {
  // These numbers are the format, so existing ones must keep their meaning. A new tag needs a
  // branch in writeValue and a case in readValue.
  text = 0,
  number = 1,
  boolean = 2,
  url = 3,
  element = 4,
  elements = 5,
  other = 6
};

class Writer {
 public:
  void u8(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void u32(std::uint32_t value) {
    // Lowest byte first, whatever the host's own order: 0x0102 goes out as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) u8(static_cast<std::uint8_t>(value >> shift));
  }
  void u64(std::uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) u8(static_cast<std::uint8_t>(value >> shift));
  }
  // The bit pattern is sent, so infinities and negative zero arrive unchanged.
  void f64(double value) { u64(std::bit_cast<std::uint64_t>(value)); }
  void bytes(std::string_view text) {
    u32(static_cast<std::uint32_t>(text.size()));
    out_.append(text);
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Walks a view of the payload and drops what it has read. It does not own the bytes, so the
// payload must outlive it. A failed read can leave the position part way, as when a length was
// taken but its text is missing, so callers stop at the first failure.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool u8(std::uint8_t& value) {
    if (in_.size() < 1) return false;
    value = static_cast<std::uint8_t>(in_[0]);
    in_.remove_prefix(1);
    return true;
  }
  bool u32(std::uint32_t& value) {
    std::uint64_t wide = 0;
    if (!fixed(4, wide)) return false;
    value = static_cast<std::uint32_t>(wide);
    return true;
  }
  bool u64(std::uint64_t& value) { return fixed(8, value); }
  bool f64(double& value) {
    std::uint64_t bits = 0;
    if (!u64(bits)) return false;
    value = std::bit_cast<double>(bits);
    return true;
  }
  bool bytes(std::string& text, std::size_t limit) {
    std::uint32_t length = 0;
    // The length is checked against the caller's limit and the bytes present before anything is
    // copied: a prefix of 5 with 3 bytes left is refused.
    if (!u32(length) || length > limit || length > in_.size()) return false;
    text.assign(in_.substr(0, length));
    in_.remove_prefix(length);
    return true;
  }
  bool done() const { return in_.empty(); }
  std::size_t left() const { return in_.size(); }

 private:
  bool fixed(int count, std::uint64_t& value) {
    if (in_.size() < static_cast<std::size_t>(count)) return false;
    value = 0;
    for (int index = count - 1; index >= 0; --index) {
      // Starts from the last byte because the lowest comes first. The cast to an unsigned byte
      // keeps a char of 0x80 or more from sign-extending over the bits already gathered.
      value = (value << 8) | static_cast<std::uint8_t>(in_[static_cast<std::size_t>(index)]);
    }
    in_.remove_prefix(static_cast<std::size_t>(count));
    return true;
  }
  std::string_view in_;
};

void writeValue(Writer& out, const AXValue& value) {
  std::visit(
      [&out](const auto& held) {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, std::string>) {
          out.u8(text);
          out.bytes(held);
        } else if constexpr (std::is_same_v<T, AXNumber>) {
          out.u8(number);
          out.f64(held.value);
        } else if constexpr (std::is_same_v<T, bool>) {
          out.u8(boolean);
          out.u8(held ? 1 : 0);
        } else if constexpr (std::is_same_v<T, FileURL>) {
          out.u8(url);
          out.bytes(held.path());
        } else if constexpr (std::is_same_v<T, AXUIElement>) {
          out.u8(element);
          out.u64(held.identity());
        } else if constexpr (std::is_same_v<T, std::vector<AXUIElement>>) {
          out.u8(elements);
          out.u32(static_cast<std::uint32_t>(held.size()));
          for (const AXUIElement& each : held) out.u64(each.identity());
        } else {
          // Types without a branch above send only the tag. Their content is lost, and the reader
          // gets a default AXOtherValue.
          out.u8(other);
        }
      },
      value);
}

// Consumes exactly one value and leaves any bytes after it alone, so that a reply can hold several
// in a row; the decoders check for leftovers themselves.
std::optional<AXValue> readValue(Reader& in) {
  std::uint8_t tag = 0;
  if (!in.u8(tag)) return std::nullopt;
  switch (tag) {
    case text: {
      std::string value;
      if (!in.bytes(value, in.left())) return std::nullopt;
      return AXValue(std::move(value));
    }
    case number: {
      double value = 0;
      if (!in.f64(value)) return std::nullopt;
      return AXValue(AXNumber{value});
    }
    case boolean: {
      std::uint8_t value = 0;
      if (!in.u8(value) || value > 1) return std::nullopt;
      return AXValue(value == 1);
    }
    case url: {
      std::string path;
      if (!in.bytes(path, in.left())) return std::nullopt;
      auto parsed = FileURL::fromPath(path);
      if (!parsed) return std::nullopt;
      return AXValue(*parsed);
    }
    case element: {
      std::uint64_t identity = 0;
      if (!in.u64(identity)) return std::nullopt;
      return AXValue(AXUIElement(identity));
    }
    case elements: {
      std::uint32_t count = 0;
      // Each element takes 8 bytes, so a count the payload cannot hold is
      // refused before anything is reserved.
      if (!in.u32(count) || count > in.left() / 8) return std::nullopt;
      std::vector<AXUIElement> list;
      list.reserve(count);
      for (std::uint32_t index = 0; index < count; ++index) {
        std::uint64_t identity = 0;
        // The result can be ignored: the count check above guarantees 8 bytes for each element.
        // With 20 bytes left, a count of 2 passes and 3 is refused.
        in.u64(identity);
        list.emplace_back(identity);
      }
      return AXValue(std::move(list));
    }
    case other:
      return AXValue(AXOtherValue{});
    default:
      return std::nullopt;
  }
}

bool validName(const std::string& name) { return !name.empty(); }

}  // namespace

std::string encode(const ReadRequest& request) {
  Writer out;
  out.u64(request.element);
  out.bytes(request.attribute);
  return out.take();
}

std::string encode(const RangeRequest& request) {
  Writer out;
  out.u64(request.element);
  // A negative number goes out as its two's complement, -1 as 0xFFFFFFFF, and the cast in
  // decodeRange turns it back into -1.
  out.u32(static_cast<std::uint32_t>(request.first));
  out.u32(static_cast<std::uint32_t>(request.maxCount));
  out.bytes(request.attribute);
  return out.take();
}

std::string encode(const PressRequest& request) {
  Writer out;
  out.u64(request.element);
  out.bytes(request.action);
  return out.take();
}

std::string encode(const MultipleRequest& request) {
  Writer out;
  out.u64(request.element);
  out.u32(static_cast<std::uint32_t>(request.attributes.size()));
  for (const std::string& attribute : request.attributes) out.bytes(attribute);
  return out.take();
}

std::string encode(const MultipleReply& reply) {
  Writer out;
  // Any result other than success is sent as 1 and comes back as AXError::failure, here and for
  // each read.
  out.u8(reply.result == AXError::success ? 0 : 1);
  out.u32(static_cast<std::uint32_t>(reply.reads.size()));
  for (const AXAttributeRead& read : reply.reads) {
    out.u8(read.result == AXError::success ? 0 : 1);
    out.u8(read.value ? 1 : 0);
    if (read.value) writeValue(out, *read.value);
  }
  return out.take();
}

std::string encode(const Reply& reply) {
  Writer out;
  out.u8(reply.result == AXError::success ? 0 : 1);
  // The flag is independent of the result, so a failed reply may still carry a value.
  out.u8(reply.value ? 1 : 0);
  if (reply.value) writeValue(out, *reply.value);
  return out.take();
}

std::optional<ReadRequest> decodeRead(std::string_view payload) {
  Reader in(payload);
  ReadRequest request;
  if (!in.u64(request.element) || !in.bytes(request.attribute, kMaxNameBytes) || !in.done() ||
      !validName(request.attribute)) {
    return std::nullopt;
  }
  return request;
}

std::optional<RangeRequest> decodeRange(std::string_view payload) {
  Reader in(payload);
  RangeRequest request;
  std::uint32_t first = 0;
  std::uint32_t maxCount = 0;
  if (!in.u64(request.element) || !in.u32(first) || !in.u32(maxCount) ||
      !in.bytes(request.attribute, kMaxNameBytes) || !in.done() || !validName(request.attribute)) {
    return std::nullopt;
  }
  request.first = static_cast<std::int32_t>(first);
  request.maxCount = static_cast<std::int32_t>(maxCount);
  return request;
}

std::optional<PressRequest> decodePress(std::string_view payload) {
  Reader in(payload);
  PressRequest request;
  if (!in.u64(request.element) || !in.bytes(request.action, kMaxNameBytes) || !in.done() ||
      !validName(request.action)) {
    return std::nullopt;
  }
  return request;
}

std::optional<MultipleRequest> decodeMultiple(std::string_view payload) {
  Reader in(payload);
  MultipleRequest request;
  std::uint32_t count = 0;
  // The count is bounded before the resize, so a short payload cannot ask for a huge allocation.
  if (!in.u64(request.element) || !in.u32(count) || count == 0 || count > kMaxAttributesPerRead) {
    return std::nullopt;
  }
  request.attributes.resize(count);
  for (std::string& attribute : request.attributes) {
    if (!in.bytes(attribute, kMaxNameBytes) || !validName(attribute)) return std::nullopt;
  }
  if (!in.done()) return std::nullopt;
  return request;
}

std::optional<MultipleReply> decodeMultipleReply(std::string_view payload, std::size_t expected) {
  Reader in(payload);
  std::uint8_t result = 0;
  std::uint32_t count = 0;
  if (!in.u8(result) || result > 1 || !in.u32(count)) return std::nullopt;
  MultipleReply reply;
  reply.result = result == 0 ? AXError::success : AXError::failure;
  // A failed message answers nothing; a successful one answers each attribute.
  if (count != (reply.result == AXError::success ? expected : 0)) return std::nullopt;
  // By now count is either `expected` or 0, so the allocation follows what the caller asked and
  // not the payload. Asked for 3, a success with 2 answers or a failure with 3 has already been
  // refused.
  reply.reads.resize(count);
  for (AXAttributeRead& read : reply.reads) {
    std::uint8_t readResult = 0;
    std::uint8_t hasValue = 0;
    if (!in.u8(readResult) || readResult > 1 || !in.u8(hasValue) || hasValue > 1) {
      return std::nullopt;
    }
    read.result = readResult == 0 ? AXError::success : AXError::failure;
    if (hasValue == 1) {
      read.value = readValue(in);
      // Without this check a malformed value would pass for an absent one.
      if (!read.value) return std::nullopt;
    }
  }
  if (!in.done()) return std::nullopt;
  return reply;
}

std::optional<Reply> decodeReply(std::string_view payload) {
  Reader in(payload);
  std::uint8_t result = 0;
  std::uint8_t hasValue = 0;
  if (!in.u8(result) || result > 1 || !in.u8(hasValue) || hasValue > 1) return std::nullopt;
  Reply reply;
  reply.result = result == 0 ? AXError::success : AXError::failure;
  if (hasValue == 1) {
    reply.value = readValue(in);
    if (!reply.value) return std::nullopt;
  }
  if (!in.done()) return std::nullopt;
  return reply;
}

}  // namespace drovane::axwire
