// CREATE MATERIALIZED VIEW and CREATE MATERIALIZED ZONEMAP: both are recorded as a view over
// their defining query, marked by a MaterializedProperty; the build, refresh and rewrite options
// between the name and the query carry no lineage and are skipped.
#include <string_view>

#include "ostrel/lineage/parser/dialects/oracle/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Token;
using TT = sqlkit::TokenType;

// Option words that stand alone between a materialized view's name and its query.
const sqlkit::TextSet& mv_noise() {
  static const sqlkit::TextSet words = {"ENABLE",   "BUILD",   "QUERY",     "FORCE",
                                        "DISABLE",  "REWRITE", "IMMEDIATE", "REFRESH",
                                        "COMPLETE", "FAST",    "DEFERRED"};
  return words;
}

bool is_upper(const Token& token, std::string_view word) {
  return sqlkit::UpperKey(token.text).view() == word;
}

// The position of the word after [CREATE] [OR REPLACE | OR ALTER] MATERIALIZED, or -1.
int64_t after_materialized(std::span<const Token> tokens, int64_t idx) {
  const auto n = static_cast<int64_t>(tokens.size());
  if (idx + 2 >= n) return -1;
  int64_t i = idx;
  auto at = [&](int64_t k) -> const Token& { return tokens[static_cast<size_t>(k)]; };
  if (at(i).token_type == TT::CREATE && is_upper(at(i), "CREATE")) ++i;
  if (i + 1 < n && at(i).token_type == TT::OR &&
      (is_upper(at(i + 1), "REPLACE") || is_upper(at(i + 1), "ALTER"))) {
    i += 2;
  }
  if (i + 1 >= n || !is_upper(at(i), "MATERIALIZED")) return -1;
  return i + 1;
}

}  // namespace

bool CustomOracleParser::_is_materialized_view(std::span<const Token> tokens, int64_t idx) {
  const int64_t i = after_materialized(tokens, idx);
  return i >= 0 && tokens[static_cast<size_t>(i)].token_type == TT::VIEW;
}

bool CustomOracleParser::_is_materialized_zonemap(std::span<const Token> tokens, int64_t idx) {
  const int64_t i = after_materialized(tokens, idx);
  if (i < 0) return false;
  const Token& token = tokens[static_cast<size_t>(i)];
  return token.token_type == TT::VAR && is_upper(token, "ZONEMAP");
}

namespace {

Expr* materialized_create(sqlkit::Parser& p, Expr* name, bool replace, Expr* query) {
  Expr* properties = p.make(exp::Properties,
                            {{key::expressions, sqlkit::Exprs{p.make(exp::MaterializedProperty)}}});
  return p.build(exp::Create, {{key::this_, name},
                               {key::kind, "VIEW"},
                               {key::replace, replace},
                               {key::expression, query},
                               {key::properties, properties}});
}

}  // namespace

Expr* CustomOracleParser::_parse_materialized_view(const Token* start) {
  const bool replace = _match_pair(TT::OR, TT::REPLACE) || _match_pair(TT::OR, TT::ALTER);
  if (present(_curr) && is_upper(*_curr, "MATERIALIZED")) _advance();
  if (!present(_curr) || _curr->token_type != TT::VIEW) return _parse_as_command(start);
  _advance();
  // A materialized view log has no query: it is no view named LOG.
  if (present(_curr) && is_upper(*_curr, "LOG") && _next->token_type == TT::ON) {
    return _parse_as_command(start);
  }
  Expr* name = _parse_table(true);
  if (name == nullptr) return _parse_as_command(start);

  while (present(_curr)) {
    const TT tt = _curr->token_type;
    if (tt == TT::SELECT || tt == TT::SEMICOLON) break;
    if (tt == TT::ALIAS && is_upper(*_curr, "AS")) {
      _advance();
      break;
    }
    if (mv_noise().contains(sqlkit::UpperKey(_curr->text).view())) {
      _advance();
    } else if (tt == TT::ON) {
      _advance();
      if (_match_text_seq({"PREBUILT", "TABLE"})) {
        if (!_match_text_seq({"WITH", "REDUCED", "PRECISION"})) {
          _match_text_seq({"WITHOUT", "REDUCED", "PRECISION"});
        }
      } else if (present(_curr) && _curr->token_type != TT::SELECT) {
        _advance();  // ON COMMIT, ON DEMAND, ON STATEMENT
      }
    } else if (_match_text_seq("NEXT") || _match(TT::START_WITH)) {
      _parse_conjunction();  // the refresh date
    } else if (tt == TT::WITH &&
               (_next->token_type == TT::PRIMARY_KEY || is_upper(*_next, "ROWID"))) {
      _advance(2);  // REFRESH WITH PRIMARY KEY | ROWID
    } else {
      break;
    }
  }

  Expr* query = nullptr;
  if (present(_curr) && (_curr->token_type == TT::SELECT || _curr->token_type == TT::WITH ||
                         _curr->token_type == TT::L_PAREN)) {
    query = _parse_select();
  }
  if (query == nullptr && present(_curr) && _curr->token_type == TT::SELECT)
    query = _parse_select();
  return materialized_create(*this, name, replace, query);
}

Expr* CustomOracleParser::_parse_materialized_zonemap(const Token* start) {
  const bool replace = _match_pair(TT::OR, TT::REPLACE) || _match_pair(TT::OR, TT::ALTER);
  if (present(_curr) && is_upper(*_curr, "MATERIALIZED")) _advance();
  if (!present(_curr) || !is_upper(*_curr, "ZONEMAP")) return _parse_as_command(start);
  _advance();
  Expr* name = _parse_table(true);
  if (name == nullptr) return _parse_as_command(start);

  // ON the base table and its columns, refresh and pruning options alike are passed.
  while (present(_curr)) {
    const TT tt = _curr->token_type;
    if (tt == TT::SELECT || tt == TT::SEMICOLON) break;
    const bool as = tt == TT::ALIAS && is_upper(*_curr, "AS");
    _advance();
    if (as) break;
  }
  Expr* query = present(_curr) && _curr->token_type == TT::SELECT ? _parse_select() : nullptr;
  return materialized_create(*this, name, replace, query);
}

}  // namespace ostrel::lineage::parser::dialects::oracle
