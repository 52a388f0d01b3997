/*
 * Adapts the generic SQL parser to DB2 at two points, the function table and the end of a query's
 * modifiers, and leaves the rest to the base class. Once registered, the dialect hands its
 * settings and tokenizer to each parser it makes, and that parser finds its functions through the
 * table built here.
 */
#include "ostrel/lineage/parser/dialects/db2/grammar.hpp"

#include <array>
#include <mutex>
#include <string_view>
#include <unordered_set>

namespace ostrel::lineage::parser::dialects {
namespace {

using sqlkit::Expr;
using sqlkit::Exprs;
using sqlkit::NodeClass;
using sqlkit::Parser;

// DB2 functions that the lineage engine treats as opaque calls of their upper-case name.
constexpr std::array<std::string_view, 4> kAnonymousFunctions = {
    "RAISE_ERROR", "GENERATE_UNIQUE", "IDENTITY_VAL_LOCAL", "XMLELEMENT"};

// The table entry holds a plain function with no parameter for the name, so the index is a
// template argument: index 0 always builds RAISE_ERROR, however the call was written.
template <size_t I>
Expr* build_anonymous(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(sqlkit::exp::Anonymous,
                {{sqlkit::key::this_, kAnonymousFunctions[I]}, {sqlkit::key::expressions, args}});
}

// Expands to one assignment per index, 0 to 3 for the present array. Assignment also replaces an
// entry already stored under the same name.
template <size_t... I>
void add_anonymous_functions(sqlkit::FunctionTable& functions, std::index_sequence<I...>) {
  ((functions[std::string(kAnonymousFunctions[I])] = {&build_anonymous<I>, nullptr}), ...);
}

bool is_isolation_word(std::string_view text) {
  static const std::unordered_set<std::string> kIsolationHints = {"UR", "CS", "RS", "RR", "NC"};
  return kIsolationHints.contains(Parser::upper(text));
}

const sqlkit::Tokenizer& db2_tokenizer() { return sqlkit::Tokenizer::for_dialect(""); }

}  // namespace

const sqlkit::ParserTables& DB2Parser::class_tables() {
  static const sqlkit::ParserTables tables = [] {
    // Works on a copy, so the generic parser's own table is unchanged.
    sqlkit::ParserTables t = Parser::class_tables();
    // VALUE is DB2's COALESCE: the very node a COALESCE call builds.
    // Copied out first: inserting VALUE may move the entry being read.
    auto coalesce = t.functions.at("COALESCE");
    t.functions["VALUE"] = std::move(coalesce);
    add_anonymous_functions(t.functions, std::make_index_sequence<kAnonymousFunctions.size()>());
    return t;
  }();
  return tables;
}

Expr* DB2Parser::parse_query_modifiers(Expr* this_) {
  Expr* result = Parser::parse_query_modifiers(this_);
  // The base has already taken the modifiers it knows, so a WITH still here trails the query. Both
  // tokens are checked before either is consumed; with any other word the cursor stays on WITH.
  if (curr_token != nullptr && present(curr_token) &&
      curr_token->token_type == sqlkit::TokenType::WITH && next_token != nullptr &&
      present(next_token) && is_isolation_word(next_token->text)) {
    advance_cursor();
    advance_cursor();
  }
  return result;
}

const sqlkit::DialectSettings& DB2::class_settings() {
  static const sqlkit::DialectSettings settings =
      finish_settings(Dialect::class_settings(), db2_tokenizer());
  return settings;
}

DB2::DB2() : Dialect("db2", class_settings(), db2_tokenizer()) {}

std::unique_ptr<sqlkit::Parser> DB2::make_parser(sqlkit::ErrorLevel error_level,
                                                 int error_message_context, int max_errors) const {
  return std::make_unique<DB2Parser>(settings(), error_level, error_message_context, max_errors,
                                     &tokenizer());
}

void register_db2_dialect() {
  static std::once_flag once;
  // Later calls do nothing, so dialect references obtained earlier are not disturbed by a new
  // registration.
  std::call_once(once, [] { sqlkit::Dialect::register_dialect<DB2>("db2"); });
}

}  // namespace ostrel::lineage::parser::dialects
