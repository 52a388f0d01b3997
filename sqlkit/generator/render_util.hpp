#pragma once
// Idioms the renderers repeat: an optional piece with a prefix, and Python-style argument tests.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/generator/text.hpp"
#include "sqlkit/tree/data_types.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {

// `prefix + body + suffix`, in body's own buffer when it has room: a renderer's text usually
// gains only a keyword or brackets on its way up, and a new buffer each time would copy it whole.
inline std::string enclose(std::string_view prefix, std::string&& body,
                           std::string_view suffix = "") {
  body.reserve(prefix.size() + body.size() + suffix.size());
  body.insert(0, prefix);
  body += suffix;
  return std::move(body);
}

// `prefix + sql + suffix` when sql is not empty, else "" (the reference's f" {x}" if x else "").
inline std::string wrap_if(std::string_view prefix, const std::string& sql,
                           std::string_view suffix = "") {
  if (sql.empty()) return {};
  std::string out;
  out.reserve(prefix.size() + sql.size() + suffix.size());
  out += prefix;
  out += sql;
  out += suffix;
  return out;
}
inline std::string wrap_if(std::string_view prefix, std::string&& sql,
                           std::string_view suffix = "") {
  if (sql.empty()) return {};
  return enclose(prefix, std::move(sql), suffix);
}

// Which of a fixed list of keys a node sets (to anything but None), found in one pass over its
// arguments: renderers ask for many keys that are usually absent, and each lookup alone scans
// them all. Bit i of the answer stands for the list's i-th key.
class KeyFilter {
 public:
  explicit KeyFilter(std::initializer_list<ArgKey> keys) {
    uint8_t position = 0;
    for (ArgKey k : keys) {
      if (k.id() >= position_of_.size()) position_of_.resize(k.id() + 1, 0);
      position_of_[k.id()] = ++position;
    }
  }
  uint64_t set_in(const Expr* e) const {
    uint64_t bits = 0;
    for (const Arg& a : e->args()) {
      uint16_t id = a.key().id();
      if (id < position_of_.size() && position_of_[id] != 0 && !a.is_null()) {
        bits |= uint64_t{1} << (position_of_[id] - 1);
      }
    }
    return bits;
  }

 private:
  std::vector<uint8_t> position_of_;  // key id -> 1 + its position in the list, 0 if absent
};
inline bool bit_set(uint64_t bits, int position) { return (bits >> position) & 1; }

// Python truthiness of an argument.
inline bool has(const Expr* e, ArgKey key) { return e->find_arg(key).truthy(); }
// Whether any of `keys` is truthy, in one pass over the node's arguments.
inline bool has_any(const Expr* e, std::initializer_list<ArgKey> keys) {
  for (const Arg& a : e->args()) {
    if (!a.truthy()) continue;
    for (ArgKey k : keys) {
      if (a.key() == k) return true;
    }
  }
  return false;
}
// The argument is a bool False (not merely absent).
inline bool is_false(const Expr* e, ArgKey key) {
  Arg a = e->arg(key);
  return a.is_bool() && !a.boolean();
}
// The argument is set to something other than None.
inline bool is_set(const Expr* e, ArgKey key) { return !e->arg(key).is_null(); }
// Whether the node's type is known to be one of `types` without annotation: a cast's target
// or a data type itself (the reference's is_type on an unannotated tree).
inline bool known_type_is(const Expr* e, std::initializer_list<std::string_view> types) {
  if (e == nullptr) return false;
  const Expr* type =
      e->is(exp::Cast) ? e->arg(key::to).node() : (e->is(exp::DataType) ? e : nullptr);
  if (type == nullptr) return false;
  std::string_view name = type->arg(key::this_).text();
  for (std::string_view t : types) {
    if (name == t) return true;
  }
  return false;
}
// Whether the node's known type (as above) is numeric.
inline bool is_numeric_typed(const Expr* e) {
  if (e == nullptr) return false;
  const Expr* type =
      e->is(exp::Cast) ? e->arg(key::to).node() : (e->is(exp::DataType) ? e : nullptr);
  return type != nullptr &&
         in_data_type_set(DataTypeSet::NUMERIC_TYPES, type->arg(key::this_).text());
}
inline std::string upper_text(const Expr* e, ArgKey key) { return ascii_upper(e->text(key)); }

// A copy of an operand that the reference copies without a check: a tree read at a lenient error
// level may lack it, and then generation fails as the reference's does.
inline Expr* copy_operand(const Expr* operand) {
  if (operand == nullptr) throw AttributeError("'NoneType' object has no attribute 'copy'");
  return operand->copy();
}

}  // namespace sqlkit
