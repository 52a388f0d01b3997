// Explicit cursors and bulk binds: CURSOR c IS query, FETCH c [BULK COLLECT] INTO vars and
// FORALL over a data-changing statement.
#include <optional>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

// cursor [BULK COLLECT] INTO a, rec.field, ...: a target may be a record field.
const Regex& fetch_pattern() {
  static const Regex pattern(
      R"((\w+)\s+(?:BULK\s+COLLECT\s+)?INTO\s+(\w+(?:\.\w+)*(?:\s*,\s*\w+(?:\.\w+)*)*))",
      RE_IGNORECASE);
  return pattern;
}

bool drives_data_change(TT type) {
  return type == TT::INSERT || type == TT::UPDATE || type == TT::DELETE || type == TT::MERGE;
}

}  // namespace

Expr* CustomOracleParser::parse_cursor() {
  const sqlkit::Token* start = curr_token;
  advance_cursor();
  if (!present(curr_token)) return parse_as_command(start);
  Expr* name = parse_id_var();
  if (name == nullptr) return parse_as_command(start);

  // A parameter list and a RETURN type stand between the name and IS; neither carries lineage.
  if (match_token(TT::L_PAREN)) {
    for (int depth = 1; present(curr_token) && depth > 0; advance_cursor()) {
      if (curr_token->token_type == TT::L_PAREN) ++depth;
      if (curr_token->token_type == TT::R_PAREN) --depth;
    }
  }
  if (present(curr_token) && curr_token->token_type == TT::VAR &&
      upper(curr_token->text) == "RETURN") {
    while (present(curr_token) && curr_token->token_type != TT::IS) advance_cursor();
  }
  match_token(TT::IS);

  Expr* query = parse_select();
  if (query == nullptr) return parse_as_command(start);
  return build(procedural_nodes().CursorDef, {{key::this_, name}, {key::expression, query}});
}

Expr* CustomOracleParser::parse_forall() {
  // The loop header (index, bounds, INDICES OF, VALUES OF, SAVE EXCEPTIONS) is dropped; the
  // statement it drives is resolved as if it stood alone.
  advance_cursor();
  while (present(curr_token) && !drives_data_change(curr_token->token_type)) advance_cursor();
  if (!present(curr_token)) return nullptr;
  advance_cursor();
  return tables_->statement_parsers[prev_token->token_type](*this);
}

Expr* CustomOracleParser::parse_fetch() {
  const sqlkit::Token* start = prev_token;
  if (!present(curr_token)) return parse_as_command(start);
  std::string rest = curr_token->text;
  advance_cursor();

  std::optional<Match> match = fetch_pattern().match(rest);
  if (!match) return parse_as_command(start);

  sqlkit::Exprs variables;
  for (const std::string& piece : text::split(match->group(2), ",")) {
    variables.push_back(make(exp::Parameter, {{key::this_, store(text::strip(piece))}}));
  }
  return build(procedural_nodes().CursorFetch,
               {{key::this_, sqlkit::to_identifier(arena(), match->group(1))},
                {procedural_keys::kVariables, variables}});
}

}  // namespace ostrel::lineage::parser::dialects::oracle
