#pragma once
// PackStream, the value encoding of the Bolt protocol: null, booleans, 64-bit integers, doubles,
// texts, lists, maps with text keys, and tagged structures (messages, nodes, relationships).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ostrel::storage::bolt {

class Value;
using List = std::vector<Value>;
// Keys in the order written; Bolt maps are small, so lookups walk the list.
using Map = std::vector<std::pair<std::string, Value>>;

struct Structure {
  std::uint8_t tag = 0;
  std::vector<Value> fields;
};

class Value {
 public:
  using Storage =
      std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<List>,
                   std::shared_ptr<Map>, std::shared_ptr<Structure>>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool value) : storage_(value) {}
  Value(int value) : storage_(std::int64_t{value}) {}
  Value(std::int64_t value) : storage_(value) {}
  Value(double value) : storage_(value) {}
  Value(const char* value) : storage_(std::string(value)) {}
  Value(std::string value) : storage_(std::move(value)) {}
  Value(std::string_view value) : storage_(std::string(value)) {}
  Value(List value) : storage_(std::make_shared<List>(std::move(value))) {}
  Value(Map value) : storage_(std::make_shared<Map>(std::move(value))) {}
  Value(Structure value) : storage_(std::make_shared<Structure>(std::move(value))) {}

  bool is_null() const { return std::holds_alternative<std::monostate>(storage_); }
  bool is_bool() const { return std::holds_alternative<bool>(storage_); }
  bool is_int() const { return std::holds_alternative<std::int64_t>(storage_); }
  bool is_float() const { return std::holds_alternative<double>(storage_); }
  bool is_string() const { return std::holds_alternative<std::string>(storage_); }
  bool is_list() const { return std::holds_alternative<std::shared_ptr<List>>(storage_); }
  bool is_map() const { return std::holds_alternative<std::shared_ptr<Map>>(storage_); }
  bool is_structure() const { return std::holds_alternative<std::shared_ptr<Structure>>(storage_); }

  // Each throws a InternalError naming the wanted kind when the value is of another.
  bool as_bool() const;
  std::int64_t as_int() const;
  // An integer reads as its double too.
  double as_float() const;
  const std::string& as_string() const;
  const List& as_list() const;
  const Map& as_map() const;
  const Structure& as_structure() const;

  // The entry of a map value, or null when absent or when this is no map.
  const Value* find(std::string_view key) const;

  const Storage& storage() const { return storage_; }
  bool operator==(const Value& other) const;

 private:
  Storage storage_;
};

// Appends the value's encoding to `out`.
void pack(const Value& value, std::string& out);

// Reads values one after the other from an encoded buffer.
class Unpacker {
 public:
  explicit Unpacker(std::string_view data) : data_(data) {}
  // Throws a InternalError on truncated or malformed input.
  Value next();
  bool at_end() const { return position_ == data_.size(); }

 private:
  std::uint8_t byte();
  std::uint64_t big_endian(std::size_t width);
  std::string_view take(std::size_t size);
  std::size_t size_of(std::uint8_t marker, std::uint8_t tiny_base, std::uint8_t sized_base);
  Value next_at(int depth);

  std::string_view data_;
  std::size_t position_ = 0;
};

}  // namespace ostrel::storage::bolt
