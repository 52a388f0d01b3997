/*
 * Converts between Value trees and PackStream bytes. Packing walks a value recursively and appends
 * a marker, a size where the kind needs one, and the contents. Unpacking reads one marker, lets it
 * decide how many bytes or nested values follow, and moves a single position through the buffer.
 * All reads go through byte and take, which check the remaining length, so truncated input ends in
 * an InternalError. The Value accessors check the kind before they touch the storage and throw the
 * same error.
 */
#include "ostrel/storage/bolt/packstream.hpp"

#include <bit>
#include <cstring>

#include "ostrel/util/errors.hpp"

namespace ostrel::storage::bolt {

namespace {

// Nesting deeper than this in a server reply is taken as malformed, not followed.
constexpr int kMaxDepth = 64;

// Highest byte first: 0x1234 at width 2 gives 12 34. Bytes above the width are dropped, so the
// caller picks a width that holds the value.
void put_big_endian(std::string& out, std::uint64_t value, std::size_t width) {
  for (std::size_t shift = width; shift-- > 0;) {
    out.push_back(static_cast<char>((value >> (shift * 8)) & 0xFF));
  }
}

// Marker and length of a sized value: tiny (up to 15, in the marker) or 8, 16, 32 bits.
void put_size(std::string& out, std::size_t size, std::uint8_t tiny_base, std::uint8_t sized_base) {
  // With bases 0x80 and 0xD0, size 5 gives 85, size 16 gives D0 10 and size 300 gives D1 01 2C.
  if (size < 16 && tiny_base != 0) {
    out.push_back(static_cast<char>(tiny_base | size));
  } else if (size <= 0xFF) {
    out.push_back(static_cast<char>(sized_base));
    put_big_endian(out, size, 1);
  } else if (size <= 0xFFFF) {
    out.push_back(static_cast<char>(sized_base + 1));
    put_big_endian(out, size, 2);
  } else {
    out.push_back(static_cast<char>(sized_base + 2));
    put_big_endian(out, size, 4);
  }
}

void pack_int(std::int64_t value, std::string& out) {
  // Small integers are their own marker: -16 becomes F0 and 127 becomes 7F. The 8-bit form below
  // is therefore left with -128 to -17.
  if (value >= -16 && value <= 127) {
    out.push_back(static_cast<char>(value));
  } else if (value >= INT8_MIN && value <= INT8_MAX) {
    out.push_back('\xC8');
    // The cast to unsigned extends the sign and the low bytes are kept, which is two's complement:
    // -17 is written as C8 EF.
    put_big_endian(out, static_cast<std::uint64_t>(value), 1);
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    out.push_back('\xC9');
    put_big_endian(out, static_cast<std::uint64_t>(value), 2);
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    out.push_back('\xCA');
    put_big_endian(out, static_cast<std::uint64_t>(value), 4);
  } else {
    out.push_back('\xCB');
    put_big_endian(out, static_cast<std::uint64_t>(value), 8);
  }
}

[[noreturn]] void wrong_kind(const char* wanted) {
  throw InternalError(std::string("Bolt value is not ") + wanted);
}

}  // namespace

bool Value::as_bool() const {
  if (!is_bool()) wrong_kind("a boolean");
  return std::get<bool>(storage_);
}

std::int64_t Value::as_int() const {
  if (!is_int()) wrong_kind("an integer");
  return std::get<std::int64_t>(storage_);
}

double Value::as_float() const {
  // Integers beyond 2^53 in magnitude may be rounded here.
  if (is_int()) return static_cast<double>(std::get<std::int64_t>(storage_));
  if (!is_float()) wrong_kind("a float");
  return std::get<double>(storage_);
}

const std::string& Value::as_string() const {
  if (!is_string()) wrong_kind("a text");
  return std::get<std::string>(storage_);
}

const List& Value::as_list() const {
  if (!is_list()) wrong_kind("a list");
  // Copies of a Value share the list behind the pointer, so the reference stays valid as long as
  // one of them still holds it. Maps and structures work the same way.
  return *std::get<std::shared_ptr<List>>(storage_);
}

const Map& Value::as_map() const {
  if (!is_map()) wrong_kind("a map");
  return *std::get<std::shared_ptr<Map>>(storage_);
}

const Structure& Value::as_structure() const {
  if (!is_structure()) wrong_kind("a structure");
  return *std::get<std::shared_ptr<Structure>>(storage_);
}

// With a repeated key the first entry wins. The pointer leads into the shared map and must not
// outlive it.
const Value* Value::find(std::string_view key) const {
  if (!is_map()) return nullptr;
  for (const auto& [name, value] : as_map()) {
    if (name == key) return &value;
  }
  return nullptr;
}

bool Value::operator==(const Value& other) const {
  // Kinds must match first, so the integer 1 does not equal the float 1.0.
  if (storage_.index() != other.storage_.index()) return false;
  // Comparing the storage would compare shared pointers by address, so containers are compared by
  // content. Maps are lists of pairs, which makes the order of their entries count.
  if (is_list()) return as_list() == other.as_list();
  if (is_map()) return as_map() == other.as_map();
  if (is_structure()) {
    return as_structure().tag == other.as_structure().tag &&
           as_structure().fields == other.as_structure().fields;
  }
  return storage_ == other.storage_;
}

void pack(const Value& value, std::string& out) {
  if (value.is_null()) {
    out.push_back('\xC0');
  } else if (value.is_bool()) {
    out.push_back(value.as_bool() ? '\xC3' : '\xC2');
  } else if (value.is_int()) {
    pack_int(value.as_int(), out);
  } else if (value.is_float()) {
    out.push_back('\xC1');
    put_big_endian(out, std::bit_cast<std::uint64_t>(value.as_float()), 8);
  } else if (value.is_string()) {
    const std::string& text = value.as_string();
    put_size(out, text.size(), 0x80, 0xD0);
    out += text;
  } else if (value.is_list()) {
    const List& list = value.as_list();
    put_size(out, list.size(), 0x90, 0xD4);
    for (const Value& item : list) pack(item, out);
  } else if (value.is_map()) {
    const Map& map = value.as_map();
    put_size(out, map.size(), 0xA0, 0xD8);
    for (const auto& [key, item] : map) {
      pack(Value(key), out);
      pack(item, out);
    }
  } else {
    const Structure& structure = value.as_structure();
    // The field count has only the low four bits of the marker, and there is no longer form to
    // fall back on. Bytes of enclosing values are already in `out` when this throws.
    if (structure.fields.size() > 15) throw InternalError("Bolt structure has too many fields");
    out.push_back(static_cast<char>(0xB0 | structure.fields.size()));
    out.push_back(static_cast<char>(structure.tag));
    for (const Value& field : structure.fields) pack(field, out);
  }
}

std::uint8_t Unpacker::byte() {
  if (position_ >= data_.size()) throw InternalError("Bolt value is truncated");
  return static_cast<std::uint8_t>(data_[position_++]);
}

std::uint64_t Unpacker::big_endian(std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value = (value << 8) | byte();
  return value;
}

std::string_view Unpacker::take(std::size_t size) {
  // position_ never passes the end, so the subtraction cannot wrap, while position_ + size could
  // with a huge size. The view returned points into the input buffer.
  if (data_.size() - position_ < size) throw InternalError("Bolt value is truncated");
  std::string_view part = data_.substr(position_, size);
  position_ += size;
  return part;
}

std::size_t Unpacker::size_of(std::uint8_t marker, std::uint8_t tiny_base,
                              std::uint8_t sized_base) {
  if ((marker & 0xF0) == tiny_base) return marker & 0x0F;
  // The distance from the base gives the width: 0xD1 - 0xD0 is 1, so two bytes of size follow. The
  // caller has already checked that the marker belongs to this family.
  return static_cast<std::size_t>(big_endian(std::size_t{1} << (marker - sized_base)));
}

Value Unpacker::next() { return next_at(0); }

Value Unpacker::next_at(int depth) {
  // The outermost value has depth 0, so depth 64 still passes and 65 throws before recursion can
  // exhaust the stack.
  if (depth > kMaxDepth) throw InternalError("Bolt value is nested too deeply");
  std::uint8_t marker = byte();
  if (marker <= 0x7F) return Value(std::int64_t{marker});
  // Markers from 0xF0 up are negative integers once read as signed: 0xF0 is -16 and 0xFF is -1.
  if (marker >= 0xF0) return Value(std::int64_t{static_cast<std::int8_t>(marker)});
  switch (marker) {
    case 0xC0:
      return Value();
    case 0xC1:
      return Value(std::bit_cast<double>(big_endian(8)));
    case 0xC2:
      return Value(false);
    case 0xC3:
      return Value(true);
    case 0xC8:
      // The narrow signed cast restores the sign before widening, so EF reads as -17 and not 239.
      return Value(std::int64_t{static_cast<std::int8_t>(big_endian(1))});
    case 0xC9:
      return Value(std::int64_t{static_cast<std::int16_t>(big_endian(2))});
    case 0xCA:
      return Value(std::int64_t{static_cast<std::int32_t>(big_endian(4))});
    case 0xCB:
      return Value(static_cast<std::int64_t>(big_endian(8)));
    case 0xCC:
    case 0xCD:
    case 0xCE:
      // Byte arrays come back as texts and are not told apart from them afterwards; 0xCD, for
      // example, has a two-byte size.
      return Value(std::string(take(static_cast<std::size_t>(big_endian(1u << (marker - 0xCC))))));
    default:
      break;
  }
  if ((marker & 0xF0) == 0x80 || (marker >= 0xD0 && marker <= 0xD2)) {
    return Value(std::string(take(size_of(marker, 0x80, 0xD0))));
  }
  if ((marker & 0xF0) == 0x90 || (marker >= 0xD4 && marker <= 0xD6)) {
    std::size_t size = size_of(marker, 0x90, 0xD4);
    // An entry takes at least one byte, so a count above the bytes left cannot be true. The check
    // comes before reserve, or a few bytes of input could demand a huge allocation.
    if (size > data_.size() - position_) throw InternalError("Bolt value is truncated");
    List list;
    list.reserve(size);
    for (std::size_t i = 0; i < size; ++i) list.push_back(next_at(depth + 1));
    return Value(std::move(list));
  }
  if ((marker & 0xF0) == 0xA0 || (marker >= 0xD8 && marker <= 0xDA)) {
    std::size_t size = size_of(marker, 0xA0, 0xD8);
    if (size > data_.size() - position_) throw InternalError("Bolt value is truncated");
    Map map;
    map.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
      // The key is read in a statement of its own because the order in which call arguments are
      // evaluated is not fixed.
      Value key = next_at(depth + 1);
      if (!key.is_string()) throw InternalError("Bolt map key is not a text");
      map.emplace_back(key.as_string(), next_at(depth + 1));
    }
    return Value(std::move(map));
  }
  if ((marker & 0xF0) == 0xB0) {
    Structure structure{.tag = byte(), .fields = {}};
    for (std::size_t i = 0; i < (marker & 0x0F); ++i) {
      structure.fields.push_back(next_at(depth + 1));
    }
    return Value(std::move(structure));
  }
  // Markers outside the ranges above end here, for example 0xC4 or 0xE5.
  throw InternalError("Bolt value has an unknown marker");
}

}  // namespace ostrel::storage::bolt
