#pragma once
// One framework for every catalog record: a record lists its fields once (name, alias, whether
// required, how to read and dump the value), and reading, dumping and the field names all follow
// from that list. A descendant's list is its base's plus its own; a redeclared field keeps its
// place and only stops being required, its default coming from the descendant's constructor.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ostrel/catalog/models/enum_support.hpp"
#include "ostrel/lineage/models/field_reader.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::catalog::detail {

using lineage::detail::FieldReader;

template <class T>
concept Record = requires(const Json& input, const T& record) {
  { T::from_json(input) } -> std::same_as<T>;
  { record.to_json() } -> std::same_as<Json>;
};

template <class R>
struct FieldSpec {
  std::string name;
  std::string alias;  // empty when the field has none
  bool required = false;
  std::function<void(FieldReader&, std::string_view key, R&, bool required)> read;
  std::function<Json(const R&)> dump;
};

template <class R>
using FieldTable = std::vector<FieldSpec<R>>;

// Reading one value of each kind the records hold.
inline void read_value(FieldReader& r, std::string_view k, std::string& out, bool required) {
  r.text(k, out, required);
}
inline void read_value(FieldReader& r, std::string_view k, std::int64_t& out, bool required) {
  r.integer(k, out, required);
}
inline void read_value(FieldReader& r, std::string_view k, bool& out, bool required) {
  r.boolean(k, out, required);
}
inline void read_value(FieldReader& r, std::string_view k, Json& out, bool /*required*/) {
  r.object(k, out);
}
inline void read_value(FieldReader& r, std::string_view k, std::vector<std::string>& out,
                       bool required) {
  r.text_list(k, out, required);
}
inline void read_value(FieldReader& r, std::string_view k, timeutil::TimePoint& out,
                       bool required) {
  r.timestamp(k, out, required);
}
template <lineage::LineageEnum E>
void read_value(FieldReader& r, std::string_view k, E& out, bool required) {
  r.enumeration(k, out, required);
}
template <lineage::LineageEnum E>
void read_value(FieldReader& r, std::string_view k, std::vector<E>& out, bool required) {
  r.enumeration_list(k, out, required);
}
template <Record T>
void read_value(FieldReader& r, std::string_view k, T& out, bool required) {
  r.record(k, out, required);
}
template <Record T>
void read_value(FieldReader& r, std::string_view k, std::vector<T>& out, bool required) {
  r.records<T>(k, out, required);
}

// An optional value may be null; "required" then means only that the key must be there.
template <class T>
void read_value(FieldReader& r, std::string_view k, std::optional<T>& out, bool required) {
  if (!r.has(k)) {
    if (required) {
      std::string missing;
      r.text(k, missing, true);
    }
    return;
  }
  if constexpr (Record<T>) {
    std::optional<Json> mapping;
    r.object(k, mapping);
    out.reset();
    if (!mapping) return;
    try {
      out = T::from_json(*mapping);
    } catch (const ValidationError& error) {
      r.nest({std::string(k)}, error);
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    r.text(k, out);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    r.integer(k, out);
  } else if constexpr (std::is_same_v<T, bool>) {
    r.boolean(k, out);
  } else if constexpr (std::is_same_v<T, timeutil::TimePoint>) {
    r.timestamp(k, out);
  } else {
    static_assert(std::is_same_v<T, std::vector<std::string>>, "no reader for this optional");
    r.text_list(k, out);
  }
}

inline Json dump_value(const std::string& v) { return v; }
inline Json dump_value(std::int64_t v) { return v; }
inline Json dump_value(bool v) { return v; }
inline Json dump_value(const Json& v) { return v; }
inline Json dump_value(const std::vector<std::string>& v) { return v; }
// How date-times are written while records are dumped on this thread: "T" as isoformat writes
// them, or a blank for the asset store's type_data column. Set through DateTimeSeparator.
inline thread_local char datetime_separator = 'T';
inline Json dump_value(timeutil::TimePoint v) {
  std::string text = timeutil::isoformat(v);
  if (datetime_separator != 'T') {
    if (const auto at = text.find('T'); at != std::string::npos) text[at] = datetime_separator;
  }
  return text;
}

// Dumps within its scope write date-times with `separator`.
class DateTimeSeparator {
 public:
  explicit DateTimeSeparator(char separator) : previous_(datetime_separator) {
    datetime_separator = separator;
  }
  ~DateTimeSeparator() { datetime_separator = previous_; }
  DateTimeSeparator(const DateTimeSeparator&) = delete;
  DateTimeSeparator& operator=(const DateTimeSeparator&) = delete;

 private:
  char previous_;
};
template <lineage::LineageEnum E>
Json dump_value(E v) {
  return std::string(lineage::to_string(v));
}
template <lineage::LineageEnum E>
Json dump_value(const std::vector<E>& v) {
  Json out = Json::array();
  for (E member : v) out.push_back(std::string(lineage::to_string(member)));
  return out;
}
template <Record T>
Json dump_value(const T& v) {
  return v.to_json();
}
template <Record T>
Json dump_value(const std::vector<T>& v) {
  Json out = Json::array();
  for (const T& item : v) out.push_back(item.to_json());
  return out;
}
template <class T>
Json dump_value(const std::optional<T>& v) {
  return v ? dump_value(*v) : Json(nullptr);
}

struct FieldOptions {
  bool required = false;
  std::string_view alias{};
};

template <class R, class Owner, class T>
FieldSpec<R> field(std::string_view name, T Owner::*member, FieldOptions options = {}) {
  return FieldSpec<R>{
      .name = std::string(name),
      .alias = std::string(options.alias),
      .required = options.required,
      .read = [member](FieldReader& r, std::string_view key, R& record,
                       bool required) { read_value(r, key, record.*member, required); },
      .dump = [member](const R& record) { return dump_value(record.*member); },
  };
}

// The base's fields, read into and dumped from the descendant's base part.
template <class Derived, class Base>
FieldTable<Derived> inherit(const FieldTable<Base>& base) {
  FieldTable<Derived> out;
  out.reserve(base.size());
  for (const FieldSpec<Base>& f : base) {
    out.push_back(FieldSpec<Derived>{
        .name = f.name,
        .alias = f.alias,
        .required = f.required,
        .read = [read = f.read](FieldReader& r, std::string_view key, Derived& record,
                                bool required) { read(r, key, record, required); },
        .dump = [dump = f.dump](const Derived& record) { return dump(record); },
    });
  }
  return out;
}

// A redeclared field gets a default, so it is no longer required; it keeps its place.
template <class R>
void give_default(FieldTable<R>& table, std::string_view name) {
  for (FieldSpec<R>& f : table) {
    if (f.name == name) f.required = false;
  }
}

template <class R>
R read_record(std::string_view record_name, const FieldTable<R>& table, const Json& input) {
  FieldReader reader(std::string(record_name), input, {.strict_scalars = true});
  R out{};
  for (const FieldSpec<R>& f : table) {
    const std::string& key = !f.alias.empty() && reader.has(f.alias) ? f.alias : f.name;
    f.read(reader, key, out, f.required);
  }
  reader.finish();
  return out;
}

template <class R>
Json dump_record(const FieldTable<R>& table, const R& record) {
  Json out = Json::object();
  for (const FieldSpec<R>& f : table) out[f.name] = f.dump(record);
  return out;
}

template <class R>
std::vector<std::string> field_names(const FieldTable<R>& table) {
  std::vector<std::string> out;
  for (const FieldSpec<R>& f : table) out.push_back(f.name);
  return out;
}

}  // namespace ostrel::catalog::detail
