// CREATE MATERIALIZED VIEW and CREATE MATERIALIZED ZONEMAP: both are recorded as a view over
// their defining query, marked by a MaterializedProperty; the build, refresh and rewrite options
// between the name and the query carry no lineage and are skipped.
#include <string_view>

#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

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

bool CustomOracleParser::is_materialized_view(std::span<const Token> tokens, int64_t idx) {
  const int64_t i = after_materialized(tokens, idx);
  return i >= 0 && tokens[static_cast<size_t>(i)].token_type == TT::VIEW;
}

bool CustomOracleParser::is_materialized_zonemap(std::span<const Token> tokens, int64_t idx) {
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

Expr* CustomOracleParser::parse_materialized_view(const Token* start) {
  const bool replace = match_pair(TT::OR, TT::REPLACE) || match_pair(TT::OR, TT::ALTER);
  if (present(curr_token) && is_upper(*curr_token, "MATERIALIZED")) advance_cursor();
  if (!present(curr_token) || curr_token->token_type != TT::VIEW) return parse_as_command(start);
  advance_cursor();
  // A materialized view log has no query: it is no view named LOG.
  if (present(curr_token) && is_upper(*curr_token, "LOG") && next_token->token_type == TT::ON) {
    return parse_as_command(start);
  }
  Expr* name = parse_table(true);
  if (name == nullptr) return parse_as_command(start);

  while (present(curr_token)) {
    const TT tt = curr_token->token_type;
    if (tt == TT::SELECT || tt == TT::SEMICOLON) break;
    if (tt == TT::ALIAS && is_upper(*curr_token, "AS")) {
      advance_cursor();
      break;
    }
    if (mv_noise().contains(sqlkit::UpperKey(curr_token->text).view())) {
      advance_cursor();
    } else if (tt == TT::ON) {
      advance_cursor();
      if (match_text_seq({"PREBUILT", "TABLE"})) {
        if (!match_text_seq({"WITH", "REDUCED", "PRECISION"})) {
          match_text_seq({"WITHOUT", "REDUCED", "PRECISION"});
        }
      } else if (present(curr_token) && curr_token->token_type != TT::SELECT) {
        advance_cursor();  // ON COMMIT, ON DEMAND, ON STATEMENT
      }
    } else if (match_text_seq("NEXT") || match_token(TT::START_WITH)) {
      parse_conjunction();  // the refresh date
    } else if (tt == TT::WITH &&
               (next_token->token_type == TT::PRIMARY_KEY || is_upper(*next_token, "ROWID"))) {
      advance_cursor(2);  // REFRESH WITH PRIMARY KEY | ROWID
    } else {
      break;
    }
  }

  Expr* query = nullptr;
  if (present(curr_token) &&
      (curr_token->token_type == TT::SELECT || curr_token->token_type == TT::WITH ||
       curr_token->token_type == TT::L_PAREN)) {
    // AS (SELECT ...): the query in parentheses, as a nested one.
    query = parse_select(curr_token->token_type == TT::L_PAREN);
  }
  if (query == nullptr && present(curr_token) && curr_token->token_type == TT::SELECT)
    query = parse_select();
  return materialized_create(*this, name, replace, query);
}

Expr* CustomOracleParser::parse_materialized_zonemap(const Token* start) {
  const bool replace = match_pair(TT::OR, TT::REPLACE) || match_pair(TT::OR, TT::ALTER);
  if (present(curr_token) && is_upper(*curr_token, "MATERIALIZED")) advance_cursor();
  if (!present(curr_token) || !is_upper(*curr_token, "ZONEMAP")) return parse_as_command(start);
  advance_cursor();
  Expr* name = parse_table(true);
  if (name == nullptr) return parse_as_command(start);

  // ON the base table and its columns, refresh and pruning options alike are passed.
  while (present(curr_token)) {
    const TT tt = curr_token->token_type;
    if (tt == TT::SELECT || tt == TT::SEMICOLON) break;
    const bool as = tt == TT::ALIAS && is_upper(*curr_token, "AS");
    advance_cursor();
    if (as) break;
  }
  Expr* query =
      present(curr_token) && curr_token->token_type == TT::SELECT ? parse_select() : nullptr;
  return materialized_create(*this, name, replace, query);
}

}  // namespace ostrel::lineage::parser::dialects::oracle
