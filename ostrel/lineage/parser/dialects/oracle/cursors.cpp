// Explicit cursors and bulk binds: CURSOR c IS query, FETCH c [BULK COLLECT] INTO vars and
// FORALL over a data-changing statement.
#include <optional>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/parser.hpp"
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

Expr* CustomOracleParser::_parse_cursor() {
  const sqlkit::Token* start = _curr;
  _advance();
  if (!present(_curr)) return _parse_as_command(start);
  Expr* name = _parse_id_var();
  if (name == nullptr) return _parse_as_command(start);

  // A parameter list and a RETURN type stand between the name and IS; neither carries lineage.
  if (_match(TT::L_PAREN)) {
    for (int depth = 1; present(_curr) && depth > 0; _advance()) {
      if (_curr->token_type == TT::L_PAREN) ++depth;
      if (_curr->token_type == TT::R_PAREN) --depth;
    }
  }
  if (present(_curr) && _curr->token_type == TT::VAR && upper(_curr->text) == "RETURN") {
    while (present(_curr) && _curr->token_type != TT::IS) _advance();
  }
  _match(TT::IS);

  Expr* query = _parse_select();
  if (query == nullptr) return _parse_as_command(start);
  return build(procedural_nodes().CursorDef, {{key::this_, name}, {key::expression, query}});
}

Expr* CustomOracleParser::_parse_forall() {
  // The loop header (index, bounds, INDICES OF, VALUES OF, SAVE EXCEPTIONS) is dropped; the
  // statement it drives is resolved as if it stood alone.
  _advance();
  while (present(_curr) && !drives_data_change(_curr->token_type)) _advance();
  if (!present(_curr)) return nullptr;
  _advance();
  return tables_->statement_parsers[_prev->token_type](*this);
}

Expr* CustomOracleParser::_parse_fetch() {
  const sqlkit::Token* start = _prev;
  if (!present(_curr)) return _parse_as_command(start);
  std::string rest = _curr->text;
  _advance();

  std::optional<Match> match = fetch_pattern().match(rest);
  if (!match) return _parse_as_command(start);

  sqlkit::Exprs variables;
  for (const std::string& piece : text::split(match->group(2), ",")) {
    variables.push_back(make(exp::Parameter, {{key::this_, store(text::strip(piece))}}));
  }
  return build(procedural_nodes().CursorFetch,
               {{key::this_, sqlkit::to_identifier(arena(), match->group(1))},
                {procedural_keys::kVariables, variables}});
}

}  // namespace ostrel::lineage::parser::dialects::oracle
