#pragma once
// The metadata object of a node or an edge. Most nodes carry none and most edges carry only the
// facts of their statement, so an empty one allocates nothing and copies share one value until
// one of them is changed. It reads like the JSON object it holds; every change goes through a
// value of this record's own.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "ostrel/util/json.hpp"

namespace ostrel::lineage {
class RecordMetadata;
}  // namespace ostrel::lineage

// A JSON value made from a record's metadata is a copy of the object it holds: without this the
// JSON library would take the record, which it can iterate, for a list of its values.
NLOHMANN_JSON_NAMESPACE_BEGIN
template <>
struct adl_serializer<ostrel::lineage::RecordMetadata> {
  static void to_json(ostrel::Json& out, const ostrel::lineage::RecordMetadata& metadata);
};
NLOHMANN_JSON_NAMESPACE_END

namespace ostrel::lineage {

class RecordMetadata {
 public:
  RecordMetadata() = default;
  RecordMetadata(const Json& value);
  RecordMetadata(Json&& value);
  RecordMetadata(Json::initializer_list_t init) : RecordMetadata(Json(init)) {}
  RecordMetadata(const RecordMetadata& other) noexcept : body_(other.body_) { retain(); }
  RecordMetadata(RecordMetadata&& other) noexcept : body_(std::exchange(other.body_, nullptr)) {}
  RecordMetadata& operator=(const RecordMetadata& other) noexcept;
  RecordMetadata& operator=(RecordMetadata&& other) noexcept;
  RecordMetadata& operator=(const Json& value) { return *this = RecordMetadata(value); }
  RecordMetadata& operator=(Json&& value) { return *this = RecordMetadata(std::move(value)); }
  RecordMetadata& operator=(Json::initializer_list_t init) {
    return *this = RecordMetadata(Json(init));
  }
  ~RecordMetadata() { release(); }

  // The value; an empty object when none was set.
  const Json& json() const { return body_ ? body_->value : empty_object(); }
  operator const Json&() const { return json(); }
  // The value to change in place, made this record's own first.
  Json& edit();

  // Whether two records hold the very same value, not merely equal ones.
  bool shares_value_with(const RecordMetadata& other) const { return body_ == other.body_; }

  // ---- reading, as the JSON value reads
  bool is_object() const { return json().is_object(); }
  bool is_null() const { return json().is_null(); }
  bool empty() const { return json().empty(); }
  std::size_t size() const { return json().size(); }
  Json::value_t type() const { return json().type(); }
  template <class Key>
  bool contains(Key&& key) const {
    return json().contains(std::forward<Key>(key));
  }
  template <class Key>
  std::size_t count(Key&& key) const {
    return json().count(std::forward<Key>(key));
  }
  template <class... Args>
  decltype(auto) value(Args&&... args) const {
    return json().value(std::forward<Args>(args)...);
  }
  template <class... Args>
  std::string dump(Args&&... args) const {
    return json().dump(std::forward<Args>(args)...);
  }
  template <class T>
  T get() const {
    return json().get<T>();
  }
  template <class T>
  T get_ref() const {
    return json().get_ref<T>();
  }
  template <class Key>
  const Json& at(Key&& key) const {
    return json().at(std::forward<Key>(key));
  }
  template <class Key>
  const Json& operator[](Key&& key) const {
    return json()[std::forward<Key>(key)];
  }
  template <class Key>
  Json::const_iterator find(Key&& key) const {
    return json().find(std::forward<Key>(key));
  }
  Json::const_iterator begin() const { return json().begin(); }
  Json::const_iterator end() const { return json().end(); }
  Json::const_iterator cbegin() const { return json().cbegin(); }
  Json::const_iterator cend() const { return json().cend(); }
  auto items() const { return json().items(); }

  // ---- changing. Lookups through a changeable record hand out iterators that may be written
  // through, so they see this record's own value (or the shared empty one, which has no members).
  template <class Key>
  Json& operator[](Key&& key) {
    return edit()[std::forward<Key>(key)];
  }
  template <class Key>
  Json& at(Key&& key) {
    // A missing key throws as the value's own lookup throws, without taking a copy.
    if (!json().contains(key)) (void)json().at(key);
    return edit().at(std::forward<Key>(key));
  }
  template <class Key>
  Json::iterator find(Key&& key) {
    return writable().find(std::forward<Key>(key));
  }
  Json::iterator begin() { return writable().begin(); }
  Json::iterator end() { return writable().end(); }
  auto items() { return writable().items(); }
  template <class Key>
  std::size_t erase(Key&& key) {
    if (!json().contains(key)) return 0;
    return edit().erase(std::forward<Key>(key));
  }
  Json::iterator erase(Json::iterator at) { return edit().erase(at); }
  template <class... Args>
  void update(Args&&... args) {
    edit().update(std::forward<Args>(args)...);
  }
  template <class... Args>
  decltype(auto) emplace(Args&&... args) {
    return edit().emplace(std::forward<Args>(args)...);
  }
  void clear() { *this = RecordMetadata(); }

  friend bool operator==(const RecordMetadata& a, const RecordMetadata& b) {
    return a.body_ == b.body_ || a.json() == b.json();
  }
  friend bool operator==(const RecordMetadata& a, const Json& b) { return a.json() == b; }

 private:
  struct Body {
    explicit Body(Json held) : value(std::move(held)) {}
    std::atomic<std::uint32_t> holders{1};
    Json value;
  };

  static const Json& empty_object();
  // This record's own value when it has one, else the shared empty object, which no write
  // reaches: a lookup in it finds nothing to write through.
  Json& writable();
  void retain() const {
    if (body_) body_->holders.fetch_add(1, std::memory_order_relaxed);
  }
  void release();

  Body* body_ = nullptr;
};

}  // namespace ostrel::lineage

inline void nlohmann::adl_serializer<ostrel::lineage::RecordMetadata>::to_json(
    ostrel::Json& out, const ostrel::lineage::RecordMetadata& metadata) {
  out = metadata.json();
}
