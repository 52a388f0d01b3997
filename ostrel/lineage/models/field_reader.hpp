#pragma once
// Reads the fields of one validated record from its JSON form and collects every failure, so the
// ValidationError names all offending fields at once. Keys that are no field are never looked at.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::lineage::detail {

inline constexpr bool REQUIRED = true;

class FieldReader {
 public:
  FieldReader(std::string record, const Json& input);

  bool has(std::string_view key) const;

  // Each reader leaves `out` at its default when the key is absent (or fails when required) and
  // records a field error when the value has the wrong type.
  void text(std::string_view key, std::string& out, bool required = false);
  void text(std::string_view key, std::optional<std::string>& out);
  void number(std::string_view key, double& out);
  void integer(std::string_view key, int& out);
  void integer(std::string_view key, std::optional<int>& out);
  void boolean(std::string_view key, bool& out);
  void boolean(std::string_view key, std::optional<bool>& out);
  void object(std::string_view key, Json& out);
  void text_list(std::string_view key, std::vector<std::string>& out);
  void timestamp(std::string_view key, timeutil::TimePoint& out);
  // Exactly four integers, or null.
  void four_integers(std::string_view key, std::optional<std::array<int, 4>>& out);

  template <LineageEnum E>
  void enumeration(std::string_view key, E& out, bool required = false) {
    const Json* value = find(key, required);
    if (value == nullptr) return;
    if (value->is_string()) {
      const auto& members = EnumTraits<E>::members;
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].second == value->get_ref<const std::string&>()) {
          out = static_cast<E>(i);
          return;
        }
      }
    }
    fail(std::string(key), expected_members_message<E>());
  }

  // A list of nested records, each read by T::from_json; their errors come back under
  // "key.index.field".
  template <class T, class Container>
  void records(std::string_view key, Container& out) {
    const Json* value = find(key, false);
    if (value == nullptr) return;
    if (!value->is_array()) {
      fail(std::string(key), "Input should be a valid list");
      return;
    }
    Container read;
    for (std::size_t i = 0; i < value->size(); ++i) {
      try {
        read.push_back(T::from_json((*value)[i]));
      } catch (const ValidationError& error) {
        nest(std::string(key) + "." + std::to_string(i), error);
      }
    }
    out = std::move(read);
  }

  void fail(std::string field, std::string message);
  // Throws the ValidationError of every recorded failure; does nothing when all fields passed.
  void finish() const;

 private:
  const Json* find(std::string_view key, bool required);
  void nest(const std::string& prefix, const ValidationError& error);

  std::string record_;
  const Json& input_;
  std::vector<FieldError> errors_;
};

}  // namespace ostrel::lineage::detail
