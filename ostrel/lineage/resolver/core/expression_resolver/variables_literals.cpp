// Leaves that are no columns: bare words, literal constants, parameter placeholders and user or
// system variables. Each has one node per fqn in a run.
#include <utility>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/core/server_values.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;

namespace {

// Removes every leading sign, so `@@x` becomes `x`; a name made only of signs becomes empty.
std::string strip_leading_at(std::string_view name) {
  std::size_t at = name.find_first_not_of('@');
  return at == std::string_view::npos ? std::string() : std::string(name.substr(at));
}

// The default dialect's SQL of a plain literal, without running the generator (a dump has
// millions of them); nullopt where only the generator knows (comments, quotes to escape,
// surrounding spaces).
std::optional<std::string> plain_literal_sql(const sqlkit::Expr& lit) {
  // Anything that could make the generator write more than the bare text is left to it: attached
  // comments, or a class with its own renderer.
  if (!lit.is(sqlkit::exp::Literal) || lit.has_comments() || lit.cls()->renderer() != nullptr) {
    return std::nullopt;
  }
  std::string_view text = lit.text(sqlkit::key::this_);
  // The bytes are compared as unsigned, so a text that begins or ends with a UTF-8 character such
  // as é is not mistaken for one with a control character there.
  if (text.empty() || static_cast<unsigned char>(text.front()) <= ' ' ||
      static_cast<unsigned char>(text.back()) <= ' ') {
    return std::nullopt;
  }
  // Numbers are written as they stand, without quotes.
  if (!lit.is_string()) return std::string(text);
  // A quote inside the text needs escaping, which is the generator's work.
  if (text.find('\'') != std::string_view::npos) return std::nullopt;
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted += text;
  quoted += '\'';
  return quoted;
}

// Built as an object directly: a literal node is made for every new constant of a script.
Json literal_metadata(std::string literal_type) {
  Json metadata = Json::object();
  metadata["literal_type"] = std::move(literal_type);
  return metadata;
}

}  // namespace

// The fqn holds the SQL text, quotes included, so the number 42 (`__constants__.42`) and the
// string '42' (`__constants__.'42'`) are two nodes.
std::string ExpressionResolver::lit_fqn(std::string_view lit_name) {
  constexpr std::string_view kPrefix = "__constants__.";
  std::string fqn;
  fqn.reserve(kPrefix.size() + lit_name.size());
  fqn += kPrefix;
  fqn += lit_name;
  return fqn;
}

// Tries the scope with the bare name, then with a leading @, then the catalog's parameters and
// variables, and only then reads the word as a column. The first hit wins, so a local variable
// hides a column of the same name.
std::vector<ResolvedNode> ExpressionResolver::resolve_var(const sqlkit::Expr& expr, Scope& scope) {
  std::string name = detail::name_or_text(expr.arg(sqlkit::key::this_));
  if (name.empty()) return {};
  if (LineageNode* found = scope.lookup(name)) return detail::one(found);
  if (LineageNode* found = scope.lookup("@" + name)) return detail::one(found);
  // Only routine parameters and variables: a bare word never binds to a table or column.
  std::string lower = text::lower(name);
  for (LineageNode* node : catalog_.variables_named(graph_, variable_key(name))) {
    // The catalog may list other kinds of node under the same key, hence the check of the type.
    // The name is compared with and without its signs, so `low` finds `@low`.
    if (node->type != NodeType::PARAMETER && node->type != NodeType::VARIABLE) continue;
    std::string node_lower = text::lower(node->name);
    if (node_lower == lower || strip_leading_at(node_lower) == lower) return detail::one(node);
  }
  // The word is wrapped as an unqualified column so that the normal column rules apply. The new
  // nodes are made in the arena of `expr`, beside the tree they stand in for.
  sqlkit::Arena& arena = expr.arena();
  sqlkit::Expr* identifier = arena.make(sqlkit::exp::Identifier, {{sqlkit::key::this_, name}});
  sqlkit::Expr* column = arena.make(sqlkit::exp::Column, {{sqlkit::key::this_, identifier}});
  return resolve_column(*column, scope);
}

// Looks the constant up by fqn before adding a node, so a value repeated through a script leads
// back to one node. A literal whose text is blank yields no source at all.
std::vector<ResolvedNode> ExpressionResolver::resolve_literal(const sqlkit::Expr& lit) {
  if (lit.is(sqlkit::exp::Null)) {
    // Checked first so that the metadata object is not built for each further NULL.
    if (LineageNode* known = graph_.get_node_by_fqn(lit_fqn("NULL"))) {
      return detail::one(known);
    }
    return detail::one(&find_or_add({.type = NodeType::LITERAL,
                                     .name = "NULL",
                                     .fqn = lit_fqn("NULL"),
                                     .parent_id = "__constants__",
                                     .metadata = Json{{"literal_type", "null"}}}));
  }
  std::string literal_text;
  // A national string is named by its bare text, without quotes or prefix; an empty one falls
  // through to the generated SQL.
  if (lit.is(sqlkit::exp::National)) literal_text = std::string(lit.text(sqlkit::key::this_));
  if (literal_text.empty()) {
    std::optional<std::string> plain = plain_literal_sql(lit);
    literal_text = plain ? std::move(*plain) : expr_sql_text(lit);
  }
  // A text starting with a printable ASCII character is not blank; only others need the strip.
  bool printable_start = !literal_text.empty() &&
                         static_cast<unsigned char>(literal_text.front()) > ' ' &&
                         static_cast<unsigned char>(literal_text.front()) < 0x7F;
  if (!printable_start && text::strip(literal_text).empty()) return {};
  // Must come before the node is built, because the text is moved into the node's name there.
  std::string fqn = lit_fqn(literal_text);
  if (LineageNode* known = graph_.get_node_by_fqn(fqn)) return detail::one(known);
  return detail::one(&graph_.add_node({.type = NodeType::LITERAL,
                                       .name = std::move(literal_text),
                                       .fqn = std::move(fqn),
                                       .parent_id = "__constants__",
                                       .metadata = literal_metadata(infer_literal_type(lit))}));
}

// Searches from the nearest meaning outwards: the scope under several spellings, then a variable
// known to the whole run. If all fail, the variable is created, so a placeholder that was never
// declared still has a node.
std::vector<ResolvedNode> ExpressionResolver::resolve_parameter(const sqlkit::Expr& param,
                                                                Scope& scope) {
  // @@ROWCOUNT, @@ERROR and the like: a value of the server, read from no column or variable.
  if (is_server_value(param)) return {};
  std::string name(param.name());
  // The name may come with or without its sign, so both spellings are tried, the one with the sign
  // first.
  std::string lookup_name = name.starts_with('@') ? name : "@" + name;
  if (LineageNode* found = scope.lookup(lookup_name)) return detail::one(found);
  if (LineageNode* found = scope.lookup(name)) return detail::one(found);
  std::string prefix = strategy_.param_naming_convention();
  // Where the dialect's convention is a prefix such as `p_`, the placeholder `id` also finds
  // `p_id`. An empty prefix skips this step, since every name starts with it.
  if (!name.starts_with(prefix)) {
    if (LineageNode* found = scope.lookup(prefix + name)) return detail::one(found);
  }
  std::string bare = strip_leading_at(name);
  // Comes before the creation below, so a routine that reads a variable of the script shares that
  // node instead of getting its own.
  if (LineageNode* known = graph_.get_node_by_fqn("__variables__." + bare)) {
    return detail::one(known);
  }
  const std::string& routine = context_.current_subprogram;
  // The owner is part of the fqn: `@total` read inside routine `etl.load` becomes
  // `etl.load.total`, outside any routine `__variables__.total`. Variables of the same name in two
  // routines thus stay apart.
  std::string parent = routine.empty() ? "__variables__" : routine;
  LineageNode& variable = graph_.add_node({.type = NodeType::VARIABLE,
                                           .name = lookup_name,
                                           .fqn = parent + "." + bare,
                                           .parent_id = parent});
  // Later reads in this scope now succeed at the first lookup. Without it a routine's variable
  // would be added again, as the fqn lookup above covers only `__variables__`.
  scope.define_variable(lookup_name, &variable);
  return detail::one(&variable);
}

std::vector<ResolvedNode> ExpressionResolver::resolve_session_parameter(const sqlkit::Expr& sp,
                                                                        Scope& scope) {
  // Upper-cased so that `global` and `GLOBAL` lead to one node.
  std::string kind = text::upper(sp.text(sqlkit::key::kind));
  std::string name(sp.name());
  if (name.empty()) name = detail::name_or_text(sp.arg(sqlkit::key::this_));
  // With kind GLOBAL and name `sort_mode` the fqn is `__variables__.GLOBAL.sort_mode` and the
  // display name `@@GLOBAL.sort_mode`; without a kind they are `__variables__.sort_mode` and
  // `@sort_mode`.
  std::string fqn = kind.empty() ? "__variables__." + name : "__variables__." + kind + "." + name;
  std::string display = kind.empty() ? "@" + name : "@@" + kind + "." + name;
  // The new node is not defined in the scope, so this lookup is what finds it again on the next
  // read.
  if (LineageNode* known = graph_.get_node_by_fqn(fqn)) return detail::one(known);
  if (LineageNode* found = scope.lookup(name)) return detail::one(found);
  return detail::one(&graph_.add_node({.type = NodeType::VARIABLE,
                                       .name = display,
                                       .fqn = fqn,
                                       .parent_id = "__variables__",
                                       .direction = "LOCAL"}));
}

}  // namespace ostrel::lineage::resolver
