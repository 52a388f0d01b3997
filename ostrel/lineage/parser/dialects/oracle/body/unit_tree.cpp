/*
 * Turns a unit found by the reader into CREATE trees. unit_trees hands each routine, package
 * member or anonymous block to routine_tree, which parses or makes the CREATE, has BlockBuilder
 * build the body in the same arena, corrects two misreadings in that body and attaches it. The
 * token offsets index the script text, so text, tokens and unit must come from the same script.
 * Failure is all or nothing: one part that cannot be read gives nullopt for the whole unit.
 */
#include "ostrel/lineage/parser/dialects/oracle/body/unit_tree.hpp"

#include <array>
#include <set>

#include "ostrel/lineage/parser/blocks/block_builder.hpp"
#include "ostrel/lineage/parser/blocks/body_tokenizer.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::plsql_body {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

// A token's end is the offset of its last character, hence the + 1: tokens at 0 to 5 and 7 to 15
// give the 16 characters from 0. The first token must not come after the last, or the unsigned
// length wraps. The result is a view into text.
std::string_view text_between(std::string_view text, const sqlkit::Token& first,
                              const sqlkit::Token& last) {
  const auto begin = static_cast<std::size_t>(first.start);
  const auto end = static_cast<std::size_t>(last.end) + 1;
  return text.substr(begin, end - begin);
}

// The routine's header, up to its IS or AS, as a CREATE without a body; a package's member
// (PROCEDURE p ...) is read as the CREATE it stands for.
sqlkit::ParseResult parse_header(std::string_view text, std::span<const sqlkit::Token> tokens,
                                 const Unit& unit, const sqlkit::Dialect& dialect,
                                 std::string_view lead) {
  // The text stops at the token before header_end and a fixed IS is added, so a header written
  // with AS ends the same way. With the lead "CREATE ", a member's PROCEDURE q becomes CREATE
  // PROCEDURE q IS.
  const std::string header =
      std::string(lead) +
      std::string(text_between(text, tokens[unit.first], tokens[unit.header_end - 1])) + " IS";
  std::vector<std::string> diagnostics;
  return sqlkit::parse(header, dialect, sqlkit::ErrorLevel::WARN, &diagnostics,
                       sqlkit::ErrorLogging::ONCE);
}

// A bare name alone is a call of a procedure to the grammar (p;): where a value stands (what
// RETURN gives, a declaration's default, a condition), it is the name's variable or column.
void read_names_as_values(sqlkit::Expr& body, sqlkit::Arena& arena) {
  static const std::array<std::pair<const sqlkit::NodeClass*, sqlkit::ArgKey>, 4> values = {{
      {exp::Return, key::this_},
      {exp::DeclareItem, key::default_},
      {exp::IfBlock, key::this_},
      {exp::WhileBlock, key::this_},
  }};
  // Only a call without arguments counts as a bare name; f(1) stays a call.
  const auto bare = [](const sqlkit::Expr* value) {
    return value != nullptr && value->is(exp::Anonymous) && value->expressions().empty();
  };
  // Gathered first and changed after the walk, so that dfs never steps through a tree being
  // altered.
  std::vector<std::pair<sqlkit::Expr*, sqlkit::ArgKey>> named;
  for (sqlkit::Expr* node : body.dfs()) {
    for (const auto& [cls, value_key] : values) {
      if (!node->is(cls)) continue;
      sqlkit::Expr* value = node->find_arg(value_key).node();
      if (bare(value)) named.emplace_back(node, value_key);
      // A CASE's selector, compared with each WHEN's value.
      if (cls == exp::IfBlock && value != nullptr && value->is(exp::EQ) && bare(value->this_())) {
        // CASE v WHEN 1 gives an IfBlock on v = 1, so the node to change is the EQ and the name is
        // its left side.
        named.emplace_back(value, key::this_);
      }
    }
  }
  for (const auto& [node, value_key] : named) {
    // The name is copied out before set replaces the node it is read from.
    const std::string name(node->find_arg(value_key).node()->text(key::this_));
    node->set(value_key, sqlkit::to_column(arena, name));
  }
}

// A cursor's attribute (c%NOTFOUND, SQL%ROWCOUNT), which the grammar reads as a remainder of two
// columns, reads no data: it stands as a placeholder, which reads nothing.
void read_cursor_attributes_as_placeholders(sqlkit::Expr& body, sqlkit::Arena& arena) {
  // Held in upper case, so the name is upper-cased before the lookup and c%notfound matches too.
  static const std::set<std::string, std::less<>> attributes = {
      "FOUND", "NOTFOUND", "ISOPEN", "ROWCOUNT", "BULK_ROWCOUNT", "BULK_EXCEPTIONS"};
  // Both sides must be unquoted columns: a quoted "FOUND" is an ordinary column, and its remainder
  // is kept.
  const auto unquoted_column = [](const sqlkit::Expr* node) {
    return node != nullptr && node->is(exp::Column) && node->this_() != nullptr &&
           !node->this_()->arg(key::quoted).truthy();
  };
  std::vector<sqlkit::Expr*> read;
  for (sqlkit::Expr* node : body.dfs()) {
    if (!node->is(exp::Mod) || !unquoted_column(node->this_())) continue;
    const sqlkit::Expr* attribute = node->expression();
    if (unquoted_column(attribute) && attributes.contains(text::upper(attribute->name()))) {
      read.push_back(node);
    }
  }
  // Each attribute gets a placeholder of its own. As both sides of a gathered Mod are columns,
  // none of these nodes lies inside another.
  for (sqlkit::Expr* node : read) node->replace(arena.make(exp::Placeholder, {}));
}

// A member of a package is named in it: pkg.member, schema.pkg.member.
bool name_in_package(sqlkit::Expr& create, std::span<const sqlkit::Token> tokens,
                     blocks::TokenSpan package, sqlkit::Arena& arena) {
  // The name is either the Table itself or one level down, inside the node that holds the
  // routine's parameters. A name that already has a db part is refused, not overwritten.
  sqlkit::Expr* name = create.this_();
  if (name != nullptr && !name->is(exp::Table)) name = name->this_();
  if (name == nullptr || !name->is(exp::Table) || name->arg(key::db).node() != nullptr) {
    return false;
  }
  std::vector<sqlkit::Expr*> parts;
  // Steps by two to pass over the dots: hr . k gives the parts hr and k, so a member q becomes
  // hr.k.q with k as db and hr as catalog.
  for (std::size_t i = package.first; i < package.last; i += 2) {
    parts.push_back(sqlkit::to_identifier(arena, tokens[i].text,
                                          tokens[i].token_type == sqlkit::TokenType::IDENTIFIER));
  }
  // Only db and catalog are there to fill, so more than two parts are refused before the tree is
  // touched.
  if (parts.empty() || parts.size() > 2) return false;
  name->set(key::db, parts.back());
  if (parts.size() == 2) name->set(key::catalog, parts.front());
  return true;
}

std::optional<sqlkit::ParseResult> routine_tree(std::string_view text,
                                                std::span<const sqlkit::Token> tokens,
                                                const Unit& unit, const sqlkit::Dialect& dialect,
                                                const std::string& anonymous_name,
                                                const Unit* package) {
  // An empty result is still a success: a quiet anonymous block returns it with no statements,
  // while nullopt refuses the unit. A routine with a quiet body still gets its CREATE.
  sqlkit::ParseResult parsed;
  // A block of nothing gives nothing.
  if (unit.kind == Unit::Kind::AnonymousBlock && all_quiet(unit.body.children)) return parsed;
  sqlkit::Expr* create = nullptr;
  try {
    if (unit.kind == Unit::Kind::Routine) {
      parsed = parse_header(text, tokens, unit, dialect, package != nullptr ? "CREATE " : "");
      if (parsed.statements.size() != 1 || parsed.statements[0] == nullptr ||
          !parsed.statements[0]->is(exp::Create)) {
        return std::nullopt;
      }
      create = parsed.statements[0];
      if (package != nullptr &&
          !name_in_package(*create, tokens, package->package_name, *parsed.arena)) {
        return std::nullopt;
      }
    } else {
      // An anonymous block has no header to parse, so its arena and CREATE are made here.
      parsed = sqlkit::ParseResult{.arena = sqlkit::Arena::create(),
                                   .statements = {},
                                   .log_ends = {},
                                   .statement_starts = {}};
      create = parsed.arena->make(
          exp::Create, {{key::this_, sqlkit::to_identifier(*parsed.arena, anonymous_name)},
                        {key::kind, "PROCEDURE"}});
      parsed.statements.push_back(create);
    }
  } catch (const sqlkit::SqlkitError&) {
    return std::nullopt;
  }
  std::vector<std::string> diagnostics;
  // The builder allocates in the header's arena, so the body lives as long as the CREATE it is
  // attached to. A single message in diagnostics makes the unit fail below.
  blocks::BlockBuilder builder({.text = text, .tokens = tokens}, dialect, *parsed.arena,
                               diagnostics);
  try {
    sqlkit::Expr* body = builder.block(unit.body.children);
    read_names_as_values(*body, *parsed.arena);
    read_cursor_attributes_as_placeholders(*body, *parsed.arena);
    create->set(key::expression, body);
  } catch (const blocks::TooDeep&) {
    return std::nullopt;
  }
  // A statement the grammar reads only in part is read with the warnings of the statement-by-
  // statement reading.
  if (!diagnostics.empty() || create->find(exp::Command) != nullptr) return std::nullopt;
  return parsed;
}

}  // namespace

std::vector<sqlkit::Token> body_tokens(std::string_view text, const sqlkit::Dialect& dialect) {
  return blocks::body_tokenizer(dialect).tokenize(text);
}

std::optional<std::vector<sqlkit::ParseResult>> unit_trees(std::string_view text,
                                                           std::span<const sqlkit::Token> tokens,
                                                           const Unit& unit,
                                                           const sqlkit::Dialect& dialect,
                                                           const std::string& anonymous_name) {
  if (!unit.covered) return std::nullopt;
  std::vector<sqlkit::ParseResult> trees;
  if (unit.kind != Unit::Kind::PackageBody) {
    std::optional<sqlkit::ParseResult> tree =
        routine_tree(text, tokens, unit, dialect, anonymous_name, nullptr);
    if (!tree) return std::nullopt;
    trees.push_back(std::move(*tree));
    return trees;
  }
  // One member that fails discards the trees already built for the others. A package body without
  // members gives an empty list, not nullopt.
  for (const Unit& member : unit.members) {
    std::optional<sqlkit::ParseResult> tree =
        routine_tree(text, tokens, member, dialect, anonymous_name, &unit);
    if (!tree) return std::nullopt;
    trees.push_back(std::move(*tree));
  }
  return trees;
}

}  // namespace ostrel::lineage::parser::plsql_body
