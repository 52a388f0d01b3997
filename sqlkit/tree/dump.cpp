// Expr::dump: the corpus format. Arguments follow the class's arg_types; None, False and empty
// lists are left out; texts are JSON strings with non-ASCII characters kept as they are.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "sqlkit/tree/dump.hpp"
#include "sqlkit/tree/expr.hpp"
#include "sqlkit/tree/json_string.hpp"

namespace sqlkit {

namespace {

// Python's repr of a str, as str() of a dict shows its keys and values.
void put_python_repr(std::string& out, std::string_view text) {
  bool has_single = text.find('\'') != std::string_view::npos;
  bool has_double = text.find('"') != std::string_view::npos;
  char quote = has_single && !has_double ? '"' : '\'';
  out.push_back(quote);
  for (char ch : text) {
    if (ch == quote || ch == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\t') {
      out += "\\t";
    } else {
      out.push_back(ch);
    }
  }
  out.push_back(quote);
}

// Copies one of the short pieces a dump is made of (names, punctuation) without a call: two
// overlapping moves of a fixed size, reading nothing outside the piece.
__attribute__((always_inline)) inline void copy_piece(char* to, std::string_view piece) {
  const char* from = piece.data();
  const size_t n = piece.size();
  if (n >= 8 && n <= 16) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n > 16) {
    std::memcpy(to, from, n);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// Where the dump is written: a buffer grown by hand (string appends of single characters are not
// inlined and dominate otherwise) whose size is room, not content. A nested dump is written as
// the inside of a JSON string holds it, its quotes and backslashes escaped.
class DumpText {
 public:
  DumpText(std::string& buffer, size_t at, bool nested)
      : buffer_(buffer),
        at_(buffer.data() + at),
        limit_(buffer.data() + buffer.size()),
        nested_(nested) {}
  // Punctuation and the built-in names: nothing in them needs an escape.
  __attribute__((always_inline)) void put(char c) {
    reserve(1);
    *at_++ = c;
  }
  __attribute__((always_inline)) void put(std::string_view s) {
    reserve(s.size());
    copy_piece(at_, s);
    at_ += s.size();
  }
  __attribute__((always_inline)) void put(std::string_view s, char last) {
    reserve(s.size() + 1);
    copy_piece(at_, s);
    at_ += s.size();
    *at_++ = last;
  }
  // A name registered at run time, which could hold anything.
  void put_registered_name(std::string_view s) {
    if (!nested_) return put(s);
    reserve(6 * s.size());
    at_ = write_json_chars(at_, s);
  }
  void put_none() { put(nested_ ? R"(\"None\")" : R"("None")"); }  // str(None)
  void put_json_string(std::string_view s) {
    if (nested_) {
      reserve(nested_json_string_capacity(s.size()));
      at_ = write_nested_json_string(at_, s);
    } else {
      reserve(json_string_capacity(s.size()));
      at_ = write_json_string(at_, s);
    }
  }
  size_t end() const { return static_cast<size_t>(at_ - buffer_.data()); }

 private:
  __attribute__((always_inline)) void reserve(size_t n) {
    if (static_cast<size_t>(limit_ - at_) < n) grow(n);
  }
  __attribute__((noinline)) void grow(size_t n) {
    const size_t used = end();
    buffer_.resize(std::max(buffer_.size() * 2, used + n));
    at_ = buffer_.data() + used;
    limit_ = buffer_.data() + buffer_.size();
  }
  std::string& buffer_;  // its size is room, not content
  char* at_;
  char* limit_;
  bool nested_;
};

void put_node(DumpText& out, const Expr& e);

void put_record(DumpText& out, const Record& record) {
  std::string dict = "{";
  for (size_t i = 0; i < record.size(); ++i) {
    if (i) dict += ", ";
    put_python_repr(dict, record[i].first);
    dict += ": ";
    put_python_repr(dict, record[i].second);
  }
  dict += "}";
  out.put_json_string(dict);
}

void put_nodes(DumpText& out, std::span<Expr* const> nodes) {
  out.put('[');
  bool first = true;
  for (Expr* item : nodes) {
    if (!first) out.put(", ");
    first = false;
    if (item) {
      put_node(out, *item);
    } else {
      out.put_none();  // as a None in a Python list dumps
    }
  }
  out.put(']');
}

__attribute__((always_inline)) inline void put_value(DumpText& out, const Arg& a) {
  switch (a.kind()) {
    case ArgKind::Null:
      out.put_none();
      break;
    case ArgKind::Node:
      put_node(out, *a.node());
      break;
    case ArgKind::Bool:
      out.put("true");
      break;
    case ArgKind::Text:
      out.put_json_string(a.text());
      break;
    case ArgKind::List:
      put_nodes(out, a.list());
      break;
    case ArgKind::TextList: {
      out.put('[');
      bool first = true;
      for (std::string_view t : a.texts()) {
        if (!first) out.put(", ");
        first = false;
        out.put_json_string(t);
      }
      out.put(']');
      break;
    }
    case ArgKind::Lists: {
      out.put('[');
      bool first = true;
      for (std::span<Expr* const> inner : a.lists()) {
        if (!first) out.put(", ");
        first = false;
        put_nodes(out, inner);
      }
      out.put(']');
      break;
    }
    case ArgKind::Records: {
      out.put('[');
      bool first = true;
      for (const Record& r : a.records()) {
        if (!first) out.put(", ");
        first = false;
        put_record(out, r);
      }
      out.put(']');
      break;
    }
  }
}

// None, False and empty lists are left out; an empty text is shown.
bool shown(const Arg& a) { return a.is_text() || a.truthy(); }

// Whether the shown arguments are stored in the order of the class's arg_types, as the parser
// mostly builds them; an argument the class does not declare is never shown.
bool in_arg_types_order(std::span<const Arg> args, std::span<const ArgType> types) {
  size_t next_type = 0;
  for (const Arg& a : args) {
    if (!shown(a)) continue;
    while (next_type < types.size() && types[next_type].key != a.key()) ++next_type;
    if (next_type == types.size()) return false;
    ++next_type;
  }
  return true;
}

// What comes before each argument's value, ", key=", for the built-in keys: one piece to copy,
// where ArgKey::name is out of line.
const auto kBuiltinKeyHeads = [] {
  std::array<std::string, detail::kBuiltinArgKeyCount> heads;
  for (uint16_t id = 0; id < heads.size(); ++id)
    heads[id] = ", " + std::string(ArgKey(id).name()) + "=";
  return heads;
}();

__attribute__((always_inline)) inline void put_arg(DumpText& out, bool& first, const Arg& a) {
  const ArgKey key = a.key();
  if (key.id() < kBuiltinKeyHeads.size()) {
    out.put(std::string_view(kBuiltinKeyHeads[key.id()]).substr(first ? 2 : 0));
  } else {
    if (!first) out.put(", ");
    out.put_registered_name(key.name());
    out.put('=');
  }
  first = false;
  put_value(out, a);
}

void put_node(DumpText& out, const Expr& e) {
  if (e.cls()->id() < detail::kBuiltinClassCount) {
    out.put(e.cls()->name(), '(');
  } else {
    out.put_registered_name(e.cls()->name());
    out.put('(');
  }
  bool first = true;
  const std::span<const Arg> args = e.args();
  const std::span<const ArgType> types = e.cls()->arg_types();
  if (in_arg_types_order(args, types)) {
    for (const Arg& a : args) {
      if (shown(a)) put_arg(out, first, a);
    }
  } else {
    for (const ArgType& type : types) {
      auto slot = std::find_if(args.begin(), args.end(),
                               [&](const Arg& stored) { return stored.key() == type.key; });
      if (slot != args.end() && shown(*slot)) put_arg(out, first, *slot);
    }
  }
  out.put(')');
}

}  // namespace

std::string Expr::dump() const {
  std::string text(1024, '\0');  // most statements dump to a few hundred bytes
  DumpText out(text, 0, false);
  put_node(out, *this);
  text.resize(out.end());
  return text;
}

size_t write_nested_dump(std::string& buffer, size_t at, const Expr& node) {
  DumpText out(buffer, at, true);
  put_node(out, node);
  return out.end();
}

}  // namespace sqlkit
