#pragma once
// Reads the fields of one validated record from its JSON form and collects every failure, so the
// ValidationError names all offending fields at once. Keys that are no field are never looked at.
// Each failure carries its kind and its location as steps, so an HTTP reply can list them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::lineage::detail {

inline constexpr bool REQUIRED = true;

struct FieldReaderOptions {
  // Integers only from JSON integers (no whole floats), for records read from request bodies.
  bool strict_scalars = false;
};

class FieldReader {
 public:
  FieldReader(std::string record, const Json& input, FieldReaderOptions options = {});

  bool has(std::string_view key) const;
  // The value under `key` for a kind the reader has no method for; null when absent (a failure
  // when required).
  const Json* raw(std::string_view key, bool required = false) { return find(key, required); }

  // Each reader leaves `out` at its default when the key is absent (or fails when required) and
  // records a field error when the value has the wrong type.
  void text(std::string_view key, std::string& out, bool required = false);
  void text(std::string_view key, std::optional<std::string>& out);
  void number(std::string_view key, double& out, bool required = false);
  void number(std::string_view key, std::optional<double>& out);
  void integer(std::string_view key, int& out);
  void integer(std::string_view key, std::optional<int>& out);
  void integer(std::string_view key, std::int64_t& out, bool required = false);
  void integer(std::string_view key, std::optional<std::int64_t>& out);
  void boolean(std::string_view key, bool& out, bool required = false);
  void boolean(std::string_view key, std::optional<bool>& out);
  void object(std::string_view key, Json& out);
  void object(std::string_view key, std::optional<Json>& out);
  void text_list(std::string_view key, std::vector<std::string>& out, bool required = false);
  void text_list(std::string_view key, std::optional<std::vector<std::string>>& out);
  void timestamp(std::string_view key, timeutil::TimePoint& out, bool required = false);
  void timestamp(std::string_view key, std::optional<timeutil::TimePoint>& out);
  // Exactly four integers, or null.
  void four_integers(std::string_view key, std::optional<std::array<int, 4>>& out);

  template <LineageEnum E>
  void enumeration(std::string_view key, E& out, bool required = false) {
    const Json* value = find(key, required);
    if (value == nullptr) return;
    if (auto member = member_of<E>(*value)) {
      out = *member;
      return;
    }
    fail_at({std::string(key)}, "enum", expected_members_message<E>());
  }

  template <LineageEnum E>
  void enumeration_list(std::string_view key, std::vector<E>& out, bool required = false) {
    const Json* value = find(key, required);
    if (value == nullptr) return;
    if (!value->is_array()) return fail_at({std::string(key)}, "list_type", NOT_A_LIST);
    std::vector<E> read;
    for (std::size_t i = 0; i < value->size(); ++i) {
      if (auto member = member_of<E>((*value)[i])) {
        read.push_back(*member);
      } else {
        fail_at({std::string(key), i}, "enum", expected_members_message<E>());
      }
    }
    out = std::move(read);
  }

  // A list of nested records, each read by T::from_json; their errors come back under
  // "key.index.field".
  template <class T, class Container>
  void records(std::string_view key, Container& out, bool required = false) {
    const Json* value = find(key, required);
    if (value == nullptr) return;
    if (!value->is_array()) return fail_at({std::string(key)}, "list_type", NOT_A_LIST);
    Container read;
    for (std::size_t i = 0; i < value->size(); ++i) {
      try {
        read.push_back(T::from_json((*value)[i]));
      } catch (const ValidationError& error) {
        nest({std::string(key), i}, error);
      }
    }
    out = std::move(read);
  }

  // An object of nested records keyed by text, in the input's key order, or null.
  template <class T>
  void record_map(std::string_view key,
                  std::optional<std::vector<std::pair<std::string, T>>>& out) {
    const Json* value = find(key, false);
    if (value == nullptr) return;
    if (value->is_null()) {
      out.reset();
      return;
    }
    if (!value->is_object()) return fail_at({std::string(key)}, "dict_type", NOT_AN_OBJECT);
    std::vector<std::pair<std::string, T>> read;
    for (const auto& [name, item] : value->items()) {
      try {
        read.emplace_back(name, T::from_json(item));
      } catch (const ValidationError& error) {
        nest({std::string(key), name}, error);
      }
    }
    out = std::move(read);
  }

  // One nested record, read by T::from_json.
  template <class T>
  void record(std::string_view key, T& out, bool required = false) {
    const Json* value = find(key, required);
    if (value == nullptr) return;
    try {
      out = T::from_json(*value);
    } catch (const ValidationError& error) {
      nest({std::string(key)}, error);
    }
  }

  void fail(std::string field, std::string message);
  void fail(FieldError error);
  // Records the errors of a nested value under `prefix`.
  void nest(const FieldLocation& prefix, const ValidationError& error);
  // Throws the ValidationError of every recorded failure; does nothing when all fields passed.
  void finish() const;

 private:
  static constexpr const char* NOT_A_LIST = "Input should be a valid list";
  static constexpr const char* NOT_AN_OBJECT = "Input should be a valid dictionary";

  template <LineageEnum E>
  static std::optional<E> member_of(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const auto& members = EnumTraits<E>::members;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i].second == value.get_ref<const std::string&>()) return static_cast<E>(i);
    }
    return std::nullopt;
  }

  const Json* find(std::string_view key, bool required);
  std::optional<std::int64_t> as_integer(const Json& value) const;
  void fail_at(FieldLocation location, std::string type, std::string message);

  std::string record_;
  const Json& input_;
  FieldReaderOptions options_;
  std::vector<FieldError> errors_;
};

}  // namespace ostrel::lineage::detail
