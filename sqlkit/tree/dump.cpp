// Expr::dump: the corpus format. Arguments follow the class's arg_types; None, False and empty
// lists are left out; texts are JSON strings with non-ASCII characters kept as they are.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "sqlkit/tree/builtin_class_names.hpp"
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
        start_(buffer.data()),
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
  // A piece with `kMove` bytes readable from `from`: one move of a fixed size.
  template <size_t kMove>
  __attribute__((always_inline)) void put_piece(const char* from, size_t size) {
    reserve(kMove);
    std::memcpy(at_, from, kMove);
    at_ += size;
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
  size_t end() const { return static_cast<size_t>(at_ - start_); }
  // Drops what was written from `end` on.
  void rewind(size_t end) { at_ = start_ + end; }

 private:
  __attribute__((always_inline)) void reserve(size_t n) {
    if (static_cast<size_t>(limit_ - at_) < n) grow(n);
  }
  __attribute__((noinline)) void grow(size_t n) {
    const size_t used = end();
    buffer_.resize(std::max(buffer_.size() * 2, used + n));
    start_ = buffer_.data();
    at_ = start_ + used;
    limit_ = start_ + buffer_.size();
  }
  std::string& buffer_;  // its size is room, not content
  char* start_;          // buffer_.data()
  char* at_;
  char* limit_;
  bool nested_;
};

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

// None, False and empty lists are left out; an empty text is shown.
bool shown(const Arg& a) { return a.is_text() || a.truthy(); }

// Whether the walk enters the value: a node or a list of them.
bool holds_nodes(const Arg& a) {
  constexpr unsigned kNodeKinds = 1u << static_cast<unsigned>(ArgKind::Node) |
                                  1u << static_cast<unsigned>(ArgKind::List) |
                                  1u << static_cast<unsigned>(ArgKind::Lists);
  return (kNodeKinds >> static_cast<unsigned>(a.kind())) & 1u;
}

// The pieces a dump is mostly made of, for the built-in classes and keys: "Name(" and ", key=",
// each in a row it is moved out of in one move of a fixed size (a key head also from after its
// ", "), where the names are out of line and copying them by their length takes branches. A row's
// last byte is its piece's length, 0 for a piece that does not fit (then written the usual way).
using HeadRow = std::array<char, 48>;
constexpr size_t kClassHeadMove = 48;  // the whole row
constexpr size_t kKeyHeadMove = 32;    // from 0 or 2: inside the row either way

template <size_t N>
constexpr std::array<HeadRow, N> make_heads(std::string_view before,
                                            const std::string_view (&names)[N], char after,
                                            size_t room) {
  std::array<HeadRow, N> rows{};
  for (size_t id = 0; id < N; ++id) {
    const std::string_view name = names[id];
    const size_t size = before.size() + name.size() + 1;
    if (size > room) continue;
    std::copy(before.begin(), before.end(), rows[id].begin());
    std::copy(name.begin(), name.end(), rows[id].begin() + before.size());
    rows[id][size - 1] = after;
    rows[id].back() = static_cast<char>(size);
  }
  return rows;
}

constexpr auto kClassHeads = make_heads("", detail::kBuiltinClassNames, '(', kClassHeadMove - 1);
constexpr auto kKeyHeads = make_heads(", ", detail::kBuiltinArgKeyNames, '=', kKeyHeadMove);

__attribute__((always_inline)) inline void put_class_head(DumpText& out, const NodeClass& cls) {
  const size_t size =
      cls.id() < kClassHeads.size() ? static_cast<uint8_t>(kClassHeads[cls.id()].back()) : 0;
  if (size != 0) {
    out.put_piece<kClassHeadMove>(kClassHeads[cls.id()].data(), size);
  } else {
    out.put_registered_name(cls.name());
    out.put('(');
  }
}

__attribute__((always_inline)) inline void put_arg_head(DumpText& out, bool& first, ArgKey key) {
  const size_t size =
      key.id() < kKeyHeads.size() ? static_cast<uint8_t>(kKeyHeads[key.id()].back()) : 0;
  if (size != 0) {
    const size_t skip = first ? 2 : 0;
    out.put_piece<kKeyHeadMove>(kKeyHeads[key.id()].data() + skip, size - skip);
  } else {
    if (!first) out.put(", ");
    out.put_registered_name(key.name());
    out.put('=');
  }
  first = false;
}

void put_text_list(DumpText& out, std::span<const std::string_view> texts) {
  out.put('[');
  bool first = true;
  for (std::string_view t : texts) {
    if (!first) out.put(", ");
    first = false;
    out.put_json_string(t);
  }
  out.put(']');
}

void put_records(DumpText& out, std::span<const Record> records) {
  out.put('[');
  bool first = true;
  for (const Record& r : records) {
    if (!first) out.put(", ");
    first = false;
    put_record(out, r);
  }
  out.put(']');
}

// The values that hold no nodes, written whole.
__attribute__((always_inline)) inline void put_leaf_value(DumpText& out, const Arg& a) {
  switch (a.kind()) {
    case ArgKind::Null:
      out.put_none();
      break;
    case ArgKind::Bool:
      out.put("true");
      break;
    case ArgKind::Text:
      out.put_json_string(a.text());
      break;
    case ArgKind::TextList:
      put_text_list(out, a.texts());
      break;
    case ArgKind::Records:
      put_records(out, a.records());
      break;
    case ArgKind::Node:
    case ArgKind::List:
    case ArgKind::Lists:
      break;  // the walk enters these
  }
}

// Moves `next_type` past `key`'s entry in the class's arg_types; false when there is none after
// it. The parser mostly stores arguments in arg_types order; one out of it, or one the class does
// not declare (and so never shown), makes the dump look each argument up in that order.
__attribute__((always_inline)) inline bool skip_past(std::span<const ArgType> types,
                                                     size_t& next_type, ArgKey key) {
  while (next_type < types.size() && types[next_type].key != key) ++next_type;
  if (next_type == types.size()) return false;
  ++next_type;
  return true;
}

// Where the walk stands in one open node or list: the arguments of a node (in stored order, or
// in arg_types order looking each one up), the items of a list of nodes, or the lists of a list
// of lists.
struct Cursor {
  enum class Kind : uint8_t { Args, ArgsByType, Items, Lists };
  union Position {
    const Arg* arg;
    const ArgType* type;
    const Expr* const* item;
    const std::span<Expr* const>* list;
  };
  Kind kind;
  bool first;  // nothing written inside yet
  Position next;
  Position end;
  const Expr* node;  // whose arguments ArgsByType looks up
};

// Opens `e` to be written in arg_types order, what was written of its arguments (from
// `args_start` on) dropped.
__attribute__((noinline)) bool open_by_type(DumpText& out, const Expr& e, size_t args_start,
                                            Cursor& at) {
  out.rewind(args_start);
  const std::span<const ArgType> types = e.cls()->arg_types();
  at.kind = Cursor::Kind::ArgsByType;
  at.first = true;
  at.next.type = types.data();
  at.end.type = types.data() + types.size();
  at.node = &e;
  return true;
}

// Writes the node's name and opens its arguments at `at`. The values before the first that holds
// nodes are written at once, so a node without any (most of them: names, literals) is written
// whole. Otherwise `entered` is that first value, its key written and the cursor past it; or, for
// a node whose arguments are out of arg_types order, nullptr, what was written of them dropped
// and the node opened to be written in that order. Returns whether the node is left open.
__attribute__((always_inline)) inline bool open_node(DumpText& out, const Expr& e, Cursor& at,
                                                     const Arg*& entered) {
  put_class_head(out, *e.cls());
  size_t args_start = 0;  // where the values written here begin, once there are some
  const std::span<const ArgType> types = e.cls()->arg_types();
  const Arg* const end = e.args().data() + e.args().size();
  bool first = true;
  size_t next_type = 0;
  for (const Arg* arg = e.args().data(); arg != end; ++arg) {
    if (!shown(*arg)) continue;
    if (!skip_past(types, next_type, arg->key())) {
      entered = nullptr;
      return open_by_type(out, e, first ? out.end() : args_start, at);
    }
    if (holds_nodes(*arg)) {
      for (const Arg* later = arg + 1; later != end; ++later) {
        if (shown(*later) && !skip_past(types, next_type, later->key())) {
          entered = nullptr;
          return open_by_type(out, e, first ? out.end() : args_start, at);
        }
      }
      put_arg_head(out, first, arg->key());
      at.kind = Cursor::Kind::Args;
      at.first = false;
      at.next.arg = arg + 1;
      at.end.arg = end;
      entered = arg;
      return true;
    }
    if (first) args_start = out.end();
    put_arg_head(out, first, arg->key());
    put_leaf_value(out, *arg);
  }
  out.put(')');
  return false;
}

void open_items(DumpText& out, std::span<Expr* const> items, Cursor& at) {
  out.put('[');
  at.kind = Cursor::Kind::Items;
  at.first = true;
  at.next.item = items.data();
  at.end.item = items.data() + items.size();
}

void open_lists(DumpText& out, std::span<const std::span<Expr* const>> lists, Cursor& at) {
  out.put('[');
  at.kind = Cursor::Kind::Lists;
  at.first = true;
  at.next.list = lists.data();
  at.end.list = lists.data() + lists.size();
}

// The next shown argument in arg_types order, or nullptr.
const Arg* next_arg_by_type(Cursor& at) {
  const std::span<const Arg> args = at.node->args();
  while (at.next.type != at.end.type) {
    const ArgKey key = (at.next.type++)->key;
    auto slot = std::find_if(args.begin(), args.end(),
                             [&](const Arg& stored) { return stored.key() == key; });
    if (slot != args.end() && shown(*slot)) return &*slot;
  }
  return nullptr;
}

// The next shown argument of the node open at `at`, or nullptr when all are written.
__attribute__((always_inline)) inline const Arg* next_arg(Cursor& at) {
  if (at.kind == Cursor::Kind::ArgsByType) return next_arg_by_type(at);
  while (at.next.arg != at.end.arg && !shown(*at.next.arg)) ++at.next.arg;
  return at.next.arg != at.end.arg ? at.next.arg++ : nullptr;
}

// The cursors of the open levels, the innermost last. Most trees are a few dozen levels deep:
// those levels stay on the call stack, and only deeper ones take heap memory, as much as needed.
class OpenLevels {
 public:
  OpenLevels() = default;
  OpenLevels(const OpenLevels&) = delete;
  OpenLevels& operator=(const OpenLevels&) = delete;
  Cursor* outermost() { return base_; }
  // The place for a level inside `at`, which is the innermost from then on (the levels may move
  // to more room, and `at` is left behind).
  __attribute__((always_inline)) Cursor* inside(Cursor* at) {
    return at + 1 == limit_ ? grow() : at + 1;
  }

 private:
  __attribute__((noinline)) Cursor* grow() {
    const size_t size = static_cast<size_t>(limit_ - base_);
    auto larger = std::make_unique<Cursor[]>(2 * size);
    std::copy(base_, limit_, larger.get());
    heap_ = std::move(larger);
    base_ = heap_.get();
    limit_ = base_ + 2 * size;
    return base_ + size;
  }
  std::array<Cursor, 64> near_;
  std::unique_ptr<Cursor[]> heap_;
  Cursor* base_ = near_.data();
  Cursor* limit_ = base_ + near_.size();
};

// Opens the list of `value` (a List or Lists) at `at`.
void open_list(DumpText& out, const Arg& value, Cursor& at) {
  if (value.kind() == ArgKind::List) {
    open_items(out, value.list(), at);
  } else {
    open_lists(out, value.lists(), at);
  }
}

// The dump of `root`, walked with a stack of its own so that depth is bounded by memory only
// (the parser builds left-deep chains of operators as long as the input). The outermost level is
// a list around the root that is not written.
void put_tree(DumpText& out, const Expr& root) {
  OpenLevels levels;
  const Expr* const around_root[] = {&root};
  Cursor* at = levels.outermost();
  at->kind = Cursor::Kind::Items;
  at->first = true;
  at->next.item = around_root;
  at->end.item = around_root + 1;
  for (;;) {
    // Each pass writes up to the next node to open, or enters a list, or closes a level.
    const Expr* child = nullptr;
    switch (at->kind) {
      case Cursor::Kind::Args:
      case Cursor::Kind::ArgsByType: {
        const Arg* arg;
        while ((arg = next_arg(*at)) && !holds_nodes(*arg)) {
          put_arg_head(out, at->first, arg->key());
          put_leaf_value(out, *arg);
        }
        if (!arg) {
          out.put(')');
          --at;
          continue;
        }
        put_arg_head(out, at->first, arg->key());
        if (arg->kind() != ArgKind::Node) {
          at = levels.inside(at);
          open_list(out, *arg, *at);
          continue;
        }
        child = arg->node();
        break;
      }
      case Cursor::Kind::Items: {
        if (at->next.item == at->end.item) {
          if (at == levels.outermost()) return;
          out.put(']');
          --at;
          continue;
        }
        if (!at->first) out.put(", ");
        at->first = false;
        child = *at->next.item++;
        if (!child) {
          out.put_none();  // as a None in a Python list dumps
          continue;
        }
        break;
      }
      case Cursor::Kind::Lists: {
        if (at->next.list == at->end.list) {
          out.put(']');
          --at;
          continue;
        }
        if (!at->first) out.put(", ");
        at->first = false;
        const std::span<Expr* const> inner = *at->next.list++;
        at = levels.inside(at);
        open_items(out, inner, *at);
        continue;
      }
    }
    // Down from `child` as long as each node's first value holding nodes is a node.
    for (;;) {
      Cursor opened;
      const Arg* entered;
      if (!open_node(out, *child, opened, entered)) break;
      at = levels.inside(at);
      *at = opened;
      if (!entered) break;
      if (entered->kind() != ArgKind::Node) {
        at = levels.inside(at);
        open_list(out, *entered, *at);
        break;
      }
      child = entered->node();
    }
  }
}

}  // namespace

std::string Expr::dump() const {
  std::string text(1024, '\0');  // most statements dump to a few hundred bytes
  DumpText out(text, 0, false);
  put_tree(out, *this);
  text.resize(out.end());
  return text;
}

size_t write_nested_dump(std::string& buffer, size_t at, const Expr& node) {
  DumpText out(buffer, at, true);
  put_tree(out, node);
  return out.end();
}

}  // namespace sqlkit
