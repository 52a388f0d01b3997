// The generator's machinery: generation entry points, dispatch, comments and the formatting
// helpers every renderer uses.
#include <algorithm>
#include <array>
#include <cstdint>
#include <variant>

#include "sqlkit/dialect_settings/errors.hpp"
#include "sqlkit/dialect_settings/unicode_case.hpp"
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/generator/text.hpp"
#include "sqlkit/tokens/tokenizer.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/overlay.hpp"
#include "sqlkit/tree/stack_room.hpp"

namespace sqlkit {

std::string concat_messages(const std::vector<std::string>& messages, int maximum) {
  std::vector<std::string> parts;
  for (size_t i = 0; i < messages.size() && static_cast<int>(i) < maximum; ++i) {
    parts.push_back(messages[i]);
  }
  int remaining = static_cast<int>(messages.size()) - maximum;
  if (remaining > 0) parts.push_back("... and " + std::to_string(remaining) + " more");
  return join(parts, "\n\n");
}

Generator::Generator(const DialectSettings& dialect, GeneratorOptions options)
    : dialect_(dialect),
      options_(std::move(options)),
      normalize_functions_(options_.normalize_functions.value_or(dialect.normalize_functions)) {}

std::string Generator::generate(const Expr* expression) {
  // The copy, and the arena new nodes go to, serve this call only: a generator kept for later
  // calls holds on to neither.
  Arena scratch;
  Expr* root = expression->copy(scratch);
  if (const TreeOverlay* overlay = TreeOverlay::current(); overlay != nullptr) {
    root = overlay->apply(*expression, *root);
  }
  return render(root, scratch);
}

std::string Generator::generate_in_place(Expr* expression) {
  return render(expression, expression->arena());
}

std::string Generator::render(Expr* root, Arena& arena) {
  struct EndOfCall {
    Arena*& arena;
    ~EndOfCall() { arena = nullptr; }
  } end_of_call{arena_};
  arena_ = &arena;
  preprocess(root);
  unsupported_messages_.clear();
  diagnostics_.clear();
  next_name_ = 0;

  std::string out = sql(root);
  if (std::string_view stripped = strip(out); stripped.size() != out.size()) {
    out = std::string(stripped);
  }
  if (options_.pretty) out = replace_all(out, kSentinelLineBreak, "\n");

  switch (options_.unsupported_level) {
    case ErrorLevel::IGNORE:
      break;
    case ErrorLevel::WARN:
      diagnostics_ = unsupported_messages_;
      break;
    case ErrorLevel::RAISE:
      if (!unsupported_messages_.empty()) {
        throw UnsupportedError(concat_messages(unsupported_messages_, options_.max_unsupported));
      }
      break;
    case ErrorLevel::IMMEDIATE:
      break;
  }
  return out;
}

void Generator::preprocess(Expr*& expression) {
  const bool moves_ctes = keeps_ctes_at_top(expression);
  // The two steps touch different nodes, so their order does not matter, and the pass of the
  // first also finds whether the second has anything to move.
  const bool has_with = cached_tables().ensure_bools
                            ? ensure_bools(expression)
                            : moves_ctes && expression->find(exp::With) != nullptr;
  if (moves_ctes && has_with) expression = move_nested_ctes(expression);
}

bool Generator::keeps_ctes_at_top(const Expr* expression) const {
  return expression->parent() == nullptr &&
         cached_tables().expressions_without_nested_ctes.count(expression->cls()) != 0;
}

namespace {

// What the bool pass does at a node of a class: its subclass tests, made once per class.
enum class BoolRole : uint8_t { kNone, kWith, kConnector, kNot, kIf, kCondition };

BoolRole bool_role_of(const NodeClass* cls) {
  if (cls->is_subclass_of(exp::With)) return BoolRole::kWith;
  if (cls->is_subclass_of(exp::Connector)) return BoolRole::kConnector;
  if (cls->is_subclass_of(exp::Not)) return BoolRole::kNot;
  if (cls->is_subclass_of(exp::If)) return BoolRole::kIf;
  if (cls->is_subclass_of(exp::Where) || cls->is_subclass_of(exp::Having)) {
    return BoolRole::kCondition;
  }
  return BoolRole::kNone;
}

BoolRole bool_role(const NodeClass* cls) {
  static const auto kBuiltinRoles = [] {
    std::array<BoolRole, detail::kBuiltinClassCount> roles{};
    for (uint32_t id = 0; id < roles.size(); ++id) {
      roles[id] = bool_role_of(&detail::kBuiltinClasses[id]);
    }
    return roles;
  }();
  return cls->id() < kBuiltinRoles.size() ? kBuiltinRoles[cls->id()] : bool_role_of(cls);
}

}  // namespace

bool Generator::ensure_bools(Expr* root) {
  // Numbers, columns and numeric-typed values used as conditions become `<> 0`.
  auto ensure_bool = [&](Expr* node) {
    if (node == nullptr) return;
    bool numeric = !node->is(exp::SubqueryPredicate) &&
                   (known_type_is(node, {"UNKNOWN"}) || is_numeric_typed(node));
    if (node->is_number() || numeric || node->is(exp::Column)) {
      Expr* zero = Literal::number(arena(), 0LL);
      node->replace(make(exp::NEQ, {{key::this_, node->copy(arena())}, {key::expression, zero}}));
    }
  };
  // Each node is looked at before its children are taken, which may just have been replaced; the
  // order among nodes does not matter. The buffer is kept for the next statement.
  thread_local std::vector<Expr*> pending;
  pending.assign(1, root);
  bool has_with = false;
  while (!pending.empty()) {
    Expr* node = pending.back();
    pending.pop_back();
    switch (bool_role(node->cls())) {
      case BoolRole::kNone:
        break;
      case BoolRole::kWith:
        has_with = true;
        break;
      case BoolRole::kConnector:
        ensure_bool(node->this_());
        ensure_bool(node->expression());
        break;
      case BoolRole::kIf: {
        // In CASE x WHEN n ... the number is not the whole predicate.
        Expr* parent = node->parent();
        if (!(parent && parent->is(exp::Case) && parent->this_())) ensure_bool(node->this_());
        break;
      }
      case BoolRole::kNot:
      case BoolRole::kCondition:
        ensure_bool(node->this_());
        break;
    }
    node->for_each_child([&](Expr* child) { pending.push_back(child); });
  }
  return has_with;
}

Expr* Generator::move_ctes_to_top_level(Expr* expression) {
  // Dialects that allow CTEs only at the top get the nested ones moved up (name clashes are
  // not resolved, as in the reference).
  if (!keeps_ctes_at_top(expression) || expression->find(exp::With) == nullptr) return expression;
  return move_nested_ctes(expression);
}

Expr* Generator::move_nested_ctes(Expr* expression) {
  std::vector<Expr*> withs = expression->find_all(exp::With).to_vector();
  Expr* top = expression->arg(key::with_).node();
  for (Expr* inner : withs) {
    if (inner->parent() == expression) continue;
    if (top == nullptr) {
      top = inner->pop();
      expression->set(key::with_, top);
      continue;
    }
    if (has(inner, key::recursive)) top->set(key::recursive, true);
    Expr* parent_cte = inner->find_ancestor(exp::CTE);
    inner->pop();
    std::vector<Expr*> items(top->expressions().begin(), top->expressions().end());
    std::vector<Expr*> moved(inner->expressions().begin(), inner->expressions().end());
    auto at = parent_cte ? std::find(items.begin(), items.end(), parent_cte) : items.end();
    items.insert(at, moved.begin(), moved.end());
    top->set(key::expressions, items);
  }
  return expression;
}

void Generator::unsupported(const std::string& message) {
  if (options_.unsupported_level == ErrorLevel::IMMEDIATE) throw UnsupportedError(message);
  unsupported_messages_.push_back(message);
}

void Generator::unsupported_args(Expr* expression, std::initializer_list<ArgKey> keys) {
  for (ArgKey k : keys) {
    if (!has(expression, k)) continue;
    unsupported("Argument '" + std::string(k.name()) + "' is not supported for expression '" +
                std::string(expression->cls()->name()) + "' when targeting " +
                std::string(dialect_class_name()) + ".");
  }
}

Expr* Generator::make(const NodeClass* cls, std::initializer_list<InitArg> args) {
  return arena_ ? arena_->make(cls, args) : nullptr;
}

Expr* Generator::string_literal(std::string_view text) { return Literal::string(arena(), text); }

Expr* Generator::cast(Expr* expression, std::string_view to) {
  Expr* type = make(exp::DataType, {{key::this_, ValueRef::member(to)}});
  return make(exp::Cast, {{key::this_, expression}, {key::to, type}});
}

const GeneratorTables& Generator::load_tables() const {
  tables_ = &tables();
  return *tables_;
}

// --- dispatch

namespace {

// Renderers recurse once per level of the tree, and a grammar's renderer may start a generator
// of its own, so the levels are counted per thread. Chains of one binary operator render
// without recursion; any other nesting this deep is no text a parse gives.
constexpr int kMaxRenderDepth = 3000;
thread_local int render_depth = 0;

// Levels this shallow fit any stack: only deeper ones are checked.
constexpr int kUncheckedDepth = 64;

[[gnu::noinline]] void check_render_depth() {
  if (render_depth > kMaxRenderDepth || stack_nearly_full()) {
    --render_depth;
    throw TreeTooDeepError("Maximum generator depth (" + std::to_string(kMaxRenderDepth) +
                           " levels, or the stack) exceeded");
  }
}

class RenderLevel {
 public:
  RenderLevel() {
    if (++render_depth > kUncheckedDepth) check_render_depth();
  }
  ~RenderLevel() { --render_depth; }
  RenderLevel(const RenderLevel&) = delete;
  RenderLevel& operator=(const RenderLevel&) = delete;
};

}  // namespace

std::string Generator::render_node(Expr* expression, bool comment) {
  const RenderLevel level;
  if (arena_ == nullptr) arena_ = &expression->arena();
  RenderFn render = cached_tables().transforms.find(expression->cls());
  std::string out = render != nullptr ? render(*this, expression) : sql_fallback(expression);
  // Asked after rendering, which may move the node's comments elsewhere. One named result, so
  // that the text is not moved on its way out.
  if (options_.comments && comment && expression->has_comments()) {
    out = maybe_comment(std::move(out), expression);
  }
  return out;
}

std::string Generator::sql_fallback(Expr* expression) {
  if (expression->is(exp::Func)) return function_fallback_sql(expression);
  if (expression->is(exp::Property)) return property_sql(expression);
  throw ValueError("Unsupported expression type " + std::string(expression->cls()->name()));
}

// --- layout

std::string Generator::sep(std::string_view s) const {
  if (options_.pretty) return concat({strip(s), "\n"});
  return std::string(s);
}

std::string Generator::seg(std::string_view sql, std::string_view s) const {
  if (options_.pretty) return concat({strip(s), "\n", sql});
  return concat({s, sql});
}

std::string Generator::indent(std::string sql, int level, std::optional<int> pad, bool skip_first,
                              bool skip_last) const {
  if (!options_.pretty || sql.empty()) return sql;
  int width = level * options_.indent + pad.value_or(options_.pad);
  std::string prefix(std::max(width, 0), ' ');
  std::vector<std::string_view> lines = split(sql, '\n');
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    bool keep = (skip_first && i == 0) || (skip_last && i + 1 == lines.size());
    if (!keep) out += prefix;
    out += lines[i];
  }
  return out;
}

std::string Generator::wrap(Expr* expression) {
  std::string this_sql = expression->is({exp::Select, exp::SetOperation})
                             ? sql(expression)
                             : sql(expression, key::this_);
  if (!options_.pretty && !this_sql.empty()) return enclose("(", std::move(this_sql), ")");
  return wrap(this_sql);
}

std::string Generator::wrap(const std::string& this_sql) {
  if (this_sql.empty()) return "()";
  if (!options_.pretty) return concat({"(", this_sql, ")"});
  return "(" + sep("") + indent(this_sql, 1, 0) + seg(")", "");
}

std::string Generator::normalize_func(std::string_view name) const {
  switch (normalize_functions_) {
    case NormalizeFunctions::UPPER:
      // Most names are upper-case ASCII already (the node classes' SQL names).
      if (std::none_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
          })) {
        return std::string(name);
      }
      return unicode::upper(name);
    case NormalizeFunctions::LOWER:
      return unicode::lower(name);
    case NormalizeFunctions::NONE:
      break;
  }
  return std::string(name);
}

bool Generator::too_wide(const std::vector<std::string>& args) const {
  size_t total = 0;
  for (const auto& a : args) total += code_points(a);
  return total > static_cast<size_t>(options_.max_text_width);
}

std::string Generator::replace_line_breaks(std::string_view text) const {
  if (options_.pretty) return replace_all(text, "\n", kSentinelLineBreak);
  return std::string(text);
}

// --- comments

std::string Generator::sanitize_comment(std::string comment) const {
  if (!comment.empty() && !is_space(comment.front())) comment.insert(0, 1, ' ');
  if (!comment.empty() && !is_space(comment.back())) comment += ' ';
  if (comment.find("*/") != std::string::npos) comment = replace_all(comment, "*/", "* /");
  if (comment.find("/*") != std::string::npos) comment = replace_all(comment, "/*", "/ *");
  return comment;
}

std::string Generator::maybe_comment(std::string sql, Expr* expression, bool separated) {
  if (!options_.comments || expression == nullptr) return sql;
  return maybe_comment(std::move(sql), expression->comments(), separated, expression);
}

std::string Generator::maybe_comment(std::string sql, std::span<const std::string> comments,
                                     bool separated, Expr* expression) {
  if (!options_.comments || comments.empty()) return sql;
  const GeneratorTables& t = cached_tables();
  auto is_any = [&](const std::vector<const NodeClass*>& classes) {
    if (expression == nullptr) return false;
    return std::any_of(classes.begin(), classes.end(),
                       [&](const NodeClass* c) { return expression->is(c); });
  };
  if (is_any(t.exclude_comments)) return sql;

  std::string comments_sql;
  for (const auto& c : comments) {
    if (c.empty()) continue;
    if (!comments_sql.empty()) comments_sql += " ";
    comments_sql += "/*" + sanitize_comment(c) + "*/";
  }
  if (comments_sql.empty()) return sql;
  comments_sql = replace_line_breaks(comments_sql);

  if (separated || is_any(t.with_separated_comments)) {
    if (sql.empty() || is_space(sql.front())) return sep() + comments_sql + sql;
    return comments_sql + sep() + sql;
  }
  return sql + " " + comments_sql;
}

// --- lists and functions

namespace {
// The items of Generator::expressions: nodes, or SqlArgs that may hold rendered text.
const std::string* item_text(const SqlArg& item) { return item.is_text() ? &item.text() : nullptr; }
const std::string* item_text(Expr*) { return nullptr; }
Expr* item_node(const SqlArg& item) { return item.node(); }
Expr* item_node(Expr* item) { return item; }
}  // namespace

std::string Generator::expressions(Expr* expression, const ExpressionsOptions& o) {
  if (expression == nullptr) return {};
  Arg value = expression->find_arg(o.key);
  if (value.kind() == ArgKind::TextList) {
    SqlArgs texts(value.texts().begin(), value.texts().end());
    return expressions(texts, o);
  }
  std::span<Expr* const> items = value.list();
  if (items.empty()) {
    // A single node where a list is expected renders as a one-item list.
    Expr* single = value.node();
    if (single == nullptr) return {};
    return expressions_of(std::span<Expr* const>(&single, 1), o);
  }
  return expressions_of(items, o);
}

std::string Generator::expressions(const SqlArgs& items, const ExpressionsOptions& o) {
  return expressions_of(std::span<const SqlArg>(items), o);
}

template <class Item>
std::string Generator::expressions_of(std::span<Item> items, const ExpressionsOptions& o) {
  // Every path returns `out`, so the text is built in place of the result.
  std::string out;
  if (items.empty()) return out;
  // Appends one item's text: the first one (with no prefix) becomes the result without a copy.
  auto append = [&out](std::string_view prefix, std::string&& s) {
    if (out.empty() && prefix.empty()) {
      out = std::move(s);
    } else {
      out += prefix;
      out += s;
    }
  };
  if (o.flat) {
    bool first = true;
    for (const auto& item : items) {
      if (const std::string* text = item_text(item)) {
        if (text->empty()) continue;
        if (!first) out += o.sep;
        out += *text;
      } else {
        std::string s = sql(item_node(item));
        if (s.empty()) continue;
        append(first ? std::string_view() : o.sep, std::move(s));
      }
      first = false;
    }
    return out;
  }

  size_t count = items.size();
  if (!options_.pretty) {
    // One line: the items are only concatenated (indent() changes nothing), so build the text
    // in place.
    for (size_t i = 0; i < count; ++i) {
      const std::string* text = item_text(items[i]);
      Expr* node = item_node(items[i]);
      if (text != nullptr) {
        if (text->empty()) continue;
        out += o.prefix;
        out += *text;
      } else {
        std::string s = sql(node, false);
        if (s.empty()) continue;
        append(o.prefix, std::move(s));
        if (node->has_comments()) out += maybe_comment("", node);
      }
      if (i + 1 < count) out += o.sep;
    }
    return out;
  }
  std::vector<std::string> result;
  for (size_t i = 0; i < count; ++i) {
    const std::string* text = item_text(items[i]);
    Expr* node = item_node(items[i]);
    std::string s = text ? *text : sql(node, false);
    if (s.empty()) continue;
    std::string comments = text ? "" : maybe_comment("", node);
    bool last = i + 1 >= count;
    if (options_.leading_comma) {
      result.push_back(concat({i > 0 ? o.sep : "", o.prefix, s, comments}));
    } else {
      std::string_view separator = last ? "" : (comments.empty() ? o.sep : rstrip(o.sep));
      result.push_back(concat({o.prefix, s, separator, comments}));
    }
  }

  if (!o.dynamic || too_wide(result)) {
    if (o.new_line) {
      result.insert(result.begin(), "");
      result.push_back("");
    }
    for (size_t i = 0; i < result.size(); ++i) {
      if (i > 0) out += "\n";
      out += rstrip(result[i]);
    }
  } else {
    for (const auto& r : result) out += r;
  }
  if (o.indent) out = indent(std::move(out), 0, std::nullopt, o.skip_first, o.skip_last);
  return out;
}

std::string Generator::no_identify_expressions(Expr* expression, const ExpressionsOptions& o) {
  Identify original = options_.identify;
  options_.identify = Identify::NEVER;
  std::string out = expressions(expression, o);
  options_.identify = original;
  return out;
}

std::string Generator::op_expressions(std::string_view op, Expr* expression, bool flat) {
  flat = flat || (expression->parent() && expression->parent()->is(exp::Properties));
  ExpressionsOptions o;
  o.flat = flat;
  std::string exprs = expressions(expression, o);
  if (flat) return std::string(op) + " " + exprs;
  return seg(op) + (exprs.empty() ? "" : sep()) + exprs;
}

std::string Generator::format_args(const SqlArgs& args, std::string_view s) {
  if (!options_.pretty) return one_line_args(args, s);
  std::string out;  // the one text returned, so it is built in place of the result
  std::vector<std::string> sqls;
  for (const auto& a : args) {
    if (!a.present()) continue;
    sqls.push_back(a.is_text() ? a.text() : sql(a.node()));
  }
  if (too_wide(sqls)) {
    std::string joined = "\n";
    std::string line_sep = std::string(strip(s)) + "\n";
    for (size_t i = 0; i < sqls.size(); ++i) {
      if (i > 0) joined += line_sep;
      joined += sqls[i];
    }
    joined += "\n";
    out = indent(joined, 0, std::nullopt, true, true);
  } else {
    out = join(sqls, s);
  }
  return out;
}

std::string Generator::one_line_args(const SqlArgs& args, std::string_view s) {
  // The texts are only joined: the first one is built in place of the result, the others are
  // appended to it.
  auto text_of = [&](const SqlArg& a) { return a.is_text() ? a.text() : sql(a.node()); };
  auto at = std::find_if(args.begin(), args.end(), [](const SqlArg& a) { return a.present(); });
  std::string out = at != args.end() ? text_of(*at) : std::string();
  if (at == args.end()) return out;
  for (++at; at != args.end(); ++at) {
    if (!at->present()) continue;
    out += s;
    if (at->is_text()) {
      out += at->text();
    } else {
      out += sql(at->node());
    }
  }
  return out;
}

std::string Generator::func(std::string_view name, const SqlArgs& args, std::string_view prefix,
                            std::string_view suffix, bool normalize) {
  std::string head = normalize ? normalize_func(name) : std::string(name);
  head += prefix;
  // The arguments are the longer part: the name goes in front of them.
  return enclose(head, format_args(args), suffix);
}

std::string Generator::function_fallback_sql(Expr* expression) {
  std::string_view name = expression->cls()->sql_name();
  if (dialect_.preserve_original_names) {
    if (const MetaValue* original = expression->meta("name")) {
      if (const auto* text = std::get_if<std::string>(original); text && !text->empty()) {
        name = *text;
      }
    }
  }
  // Each argument in order: a node, or (with a null node) a text.
  auto each_arg = [&](auto&& use) {
    for (const ArgType& type : expression->cls()->arg_types()) {
      Arg value = expression->arg(type.key);
      if (value.is_list()) {
        for (Expr* item : value.list()) {
          if (item != nullptr) use(item, std::string_view());
        }
      } else if (value.is_node()) {
        use(value.node(), std::string_view());
      } else if (value.is_text()) {
        use(nullptr, value.text());
      }
    }
  };
  if (options_.pretty) {
    SqlArgs args;
    args.reserve(expression->cls()->arg_types().size());
    each_arg([&args](Expr* node, std::string_view text) {
      node != nullptr ? args.emplace_back(node) : args.emplace_back(text);
    });
    return func(name, args);
  }
  // On one line the arguments are only joined, so they are rendered straight into the text.
  std::string out = normalize_func(name);
  out += '(';
  bool first = true;
  each_arg([&](Expr* node, std::string_view text) {
    if (!first) out += ", ";
    first = false;
    if (node != nullptr) {
      out += sql(node);
    } else {
      out += text;
    }
  });
  out += ')';
  return out;
}

// --- operators

namespace {

// `this op expression`, the text of the left operand grown in place.
std::string operands_around(Generator& g, Expr* expression, std::string_view op) {
  std::string out = g.sql(expression->this_());
  std::string right_sql = g.sql(expression->expression());
  out.reserve(out.size() + op.size() + right_sql.size() + 2);
  out += ' ';
  out += op;
  out += ' ';
  out += right_sql;
  return out;
}

}  // namespace

std::string Generator::binary_operands(Expr* expression, std::string_view op) {
  std::string op_text;
  if (std::string op_func = sql(expression, key::operator_); !op_func.empty()) {
    op_text = "OPERATOR(" + op_func + ")";
    op = op_text;
  }
  if (options_.comments && expression->has_comments()) {
    op_text = maybe_comment(std::string(op), expression->comments());
    op = op_text;
  }
  return operands_around(*this, expression, op);
}

std::string Generator::binary(Expr* expression, std::string_view op) {
  const NodeClass* binary_type = expression->cls();
  Expr* left = expression->this_();
  Expr* right = expression->expression();
  // No operand of the same type to flatten: the common case needs no stack.
  if (!(left && left->cls() == binary_type) && !(right && right->cls() == binary_type)) {
    return binary_operands(expression, op);
  }

  // The chain's operands and operators in order. An operator is usually `op` itself; one with
  // its own function or comments is rendered when its node is reached, as the reference does,
  // and kept aside. A function, once seen, applies to the operators after it too.
  struct Entry {
    Expr* node;  // an operand, when `text` is kOperand
    int text;    // kOperand, kPlainOp, or an index into `texts`
  };
  constexpr int kOperand = -1;
  constexpr int kPlainOp = -2;
  std::vector<Entry> stack;
  stack.reserve(8);
  stack.push_back({expression, kOperand});
  std::vector<std::string> texts;
  std::string op_text;  // the operator function's text, once one is seen
  std::string out;
  while (!stack.empty()) {
    Entry entry = stack.back();
    stack.pop_back();
    if (entry.text == kPlainOp) {
      out += ' ';
      out += op;
      out += ' ';
      continue;
    }
    if (entry.text >= 0) {
      out += texts[entry.text];
      continue;
    }
    Expr* node = entry.node;
    if (node == nullptr || node->cls() != binary_type) {
      out += sql(node);
      continue;
    }
    if (std::string op_func = sql(node, key::operator_); !op_func.empty()) {
      op_text = "OPERATOR(" + op_func + ")";
    }
    stack.push_back({node->expression(), kOperand});
    if (op_text.empty() && !(options_.comments && node->has_comments())) {
      stack.push_back({nullptr, kPlainOp});
    } else {
      std::string_view current = op_text.empty() ? op : std::string_view(op_text);
      texts.push_back(" " + maybe_comment(std::string(current), node->comments()) + " ");
      stack.push_back({nullptr, static_cast<int>(texts.size() - 1)});
    }
    stack.push_back({node->this_(), kOperand});
  }
  return out;
}

namespace {
std::string_view connector_op(const Expr* node) {
  if (node->is(exp::And)) return "AND";
  if (node->is(exp::Or)) return "OR";
  return "XOR";
}
}  // namespace

std::string Generator::connector_operands(Expr* expression) {
  std::string_view op = connector_op(expression);
  std::string commented;
  if (expression->has_comments() && options_.comments) {
    commented = maybe_comment(std::string(op), expression->comments());
    op = commented;
  }
  return operands_around(*this, expression, op);
}

std::string Generator::one_line_connector(Expr* expression) {
  // The chain's operands and operators in order, each joined to the text by a space. An entry
  // is a node to render, or (with `op`) a connector whose operator comes next.
  struct Entry {
    Expr* node;
    bool op;
  };
  std::vector<Entry> stack;
  stack.reserve(8);
  stack.push_back({expression, false});
  std::string out;
  bool first = true;
  while (!stack.empty()) {
    Entry entry = stack.back();
    stack.pop_back();
    Expr* node = entry.node;
    std::string s;
    if (entry.op) {
      s = connector_op(node);
      if (node->has_comments() && options_.comments) {
        s = maybe_comment(std::move(s), node->comments());
      }
    } else if (node != nullptr && node->is(exp::Connector)) {
      if (node->expressions().empty()) {
        stack.push_back({node->expression(), false});
        stack.push_back({node, true});
        stack.push_back({node->this_(), false});
        continue;
      }
      std::string sep = " " + std::string(connector_op(node)) + " ";
      ExpressionsOptions o;
      o.sep = sep;
      s = expressions(node, o);
    } else {
      s = sql(node);
    }
    if (first) {
      out = std::move(s);
      first = false;
    } else {
      out += ' ';
      out += s;
    }
  }
  return out;
}

std::string Generator::connector_sql(Expr* expression, std::string_view) {
  if (!options_.pretty) {
    Expr* left = expression->this_();
    Expr* right = expression->expression();
    // Two plain operands: no stack is needed to flatten the chain.
    if (expression->expressions().empty() && !(left && left->is(exp::Connector)) &&
        !(right && right->is(exp::Connector))) {
      return connector_operands(expression);
    }
    return one_line_connector(expression);
  }

  // Pretty: an operator is merged into the operand after it, and the pieces go on separate lines
  // when they are too wide for one.
  using Item = std::variant<Expr*, std::string>;
  std::vector<Item> stack = {expression};
  std::vector<std::string> sqls;
  std::vector<std::string> ops;
  while (!stack.empty()) {
    Item item = std::move(stack.back());
    stack.pop_back();
    Expr* node = std::holds_alternative<Expr*>(item) ? std::get<Expr*>(item) : nullptr;
    if (node != nullptr && node->is(exp::Connector)) {
      std::string op(connector_op(node));
      if (!node->expressions().empty()) {
        std::string sep = " " + op + " ";
        ExpressionsOptions o;
        o.sep = sep;
        stack.emplace_back(expressions(node, o));
      } else {
        stack.emplace_back(node->expression());
        if (node->has_comments() && options_.comments) op = maybe_comment(op, node->comments());
        stack.emplace_back(op);
        stack.emplace_back(node->this_());
      }
      ops.push_back(op);
      continue;
    }
    std::string s;
    if (node != nullptr) {
      s = sql(node);
    } else if (auto* text = std::get_if<std::string>(&item)) {
      s = std::move(*text);
    }
    if (!sqls.empty() && std::find(ops.begin(), ops.end(), sqls.back()) != ops.end()) {
      sqls.back() += " " + s;
    } else {
      sqls.push_back(std::move(s));
    }
  }
  return join(sqls, too_wide(sqls) ? "\n" : " ");
}

// --- shared pieces

std::string Generator::naked_property(Expr* expression) {
  const auto& names = cached_tables().property_to_name;
  auto it = names.find(expression->cls());
  std::string name;
  if (it == names.end()) {
    unsupported("Unsupported property " + std::string(expression->cls()->name()));
    name = "None";
  } else {
    name = it->second;
  }
  return name + " " + sql(expression, key::this_);
}

std::string Generator::token_sql(std::string_view token_type_name) {
  if (const std::string* mapped = cached_tables().token_mapping.get(token_type_name))
    return *mapped;
  return std::string(token_type_name);
}

std::string Generator::escape_str(std::string_view text, bool escape_backslash,
                                  std::optional<std::string> delimiter,
                                  std::optional<std::string> escaped_delimiter,
                                  bool is_byte_string) {
  bool supports = is_byte_string ? dialect_.byte_strings_support_escaped_sequences
                                 : dialect_.strings_support_escaped_sequences;
  std::string out;
  if (supports) {
    // With single-byte ASCII keys (the usual case) only the bytes that start a key can change, so
    // the runs between them are copied whole: an ASCII byte is always a character of its own.
    const std::optional<std::string>& starts = dialect_.escaped_sequence_starts;
    bool ascii_keys = starts.has_value();
    size_t offset = 0;
    while (offset < text.size()) {
      if (ascii_keys) {
        size_t next = std::min(text.find_first_of(*starts, offset), text.size());
        out += text.substr(offset, next - offset);
        offset = next;
        if (offset == text.size()) break;
      }
      size_t begin = offset;
      unicode::next_code_point(text, offset);
      std::string_view ch = text.substr(begin, offset - begin);
      const std::string* mapped = dialect_.escaped_sequences.get(ch);
      if (mapped && (escape_backslash || ch != "\\")) {
        out += *mapped;
      } else {
        out += ch;
      }
    }
  } else {
    out = std::string(text);
  }
  std::string_view d = delimiter && !delimiter->empty() ? *delimiter : dialect_.quote_end;
  if (options_.pretty) out = replace_line_breaks(out);
  if (out.find(d) != std::string::npos) {
    out = replace_all(out, d,
                      escaped_delimiter && !escaped_delimiter->empty() ? *escaped_delimiter
                                                                       : escaped_quote_end());
  }
  return out;
}

bool Generator::escapes_nothing(std::string_view text) const {
  if (dialect_.strings_support_escaped_sequences) {
    const std::optional<std::string>& starts = dialect_.escaped_sequence_starts;
    if (!starts || text.find_first_of(*starts) != text.npos) return false;
  }
  if (options_.pretty && text.find('\n') != text.npos) return false;
  return text.find(dialect_.quote_end) == text.npos;
}

// The escapes come from the subclass's tables, which its constructor cannot see yet.
std::string Generator::escaped_quote_end() const {
  return cached_tables().string_escape + dialect_.quote_end;
}

std::string Generator::escaped_byte_quote_end() const {
  return dialect_.byte_end ? cached_tables().string_escape + *dialect_.byte_end : std::string();
}

std::optional<std::string> Generator::format_time(Expr* expression) {
  std::string fmt = sql(expression, key::format);
  if (fmt.empty()) return std::nullopt;
  return convert_time_format(fmt, dialect_.inverse_time_mapping);
}

std::string Generator::prepend_ctes(Expr* expression, std::string s) {
  std::string with = sql(expression, key::with_);
  if (!with.empty()) return concat({with, sep(), s});
  return s;
}

}  // namespace sqlkit

namespace sqlkit {

const DialectSettings& default_dialect_settings() {
  // Kept for the process, as the dialects' settings are.
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = base_settings();
    derive_settings(s, Tokenizer::for_dialect(""), /*is_generic_dialect=*/true);
    return s;
  }());
  return settings;
}

std::string generate_sql(const Expr* expression, const DialectSettings& dialect,
                         const GeneratorOptions& options) {
  Generator generator(dialect, options);
  return generator.generate(expression);
}

}  // namespace sqlkit
