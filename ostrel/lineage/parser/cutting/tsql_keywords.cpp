#include "ostrel/lineage/parser/cutting/tsql_keywords.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "ostrel/lineage/parser/cutting/block_nesting.hpp"
#include "ostrel/lineage/parser/cutting/words.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::cutting {
namespace {

using sqlkit::Token;
using TT = sqlkit::TokenType;

constexpr std::array kStatementTokens = {TT::DECLARE, TT::SELECT,   TT::INSERT,  TT::UPDATE,
                                         TT::DELETE,  TT::MERGE,    TT::CREATE,  TT::ALTER,
                                         TT::DROP,    TT::TRUNCATE, TT::EXECUTE, TT::FETCH};
constexpr std::size_t kCursorLookahead = 11;

bool is_cursor_word(const Token& token) {
  return token.token_type == TT::VAR &&
         (upper_equals(token.text, "OPEN") || upper_equals(token.text, "CLOSE") ||
          upper_equals(token.text, "DEALLOCATE"));
}

// IF and WHILE begin control flow, except as an ELSE's statement (ELSE IF) and in DROP TABLE IF
// EXISTS and the like.
bool opens_control_flow(std::span<const Token> tokens, std::size_t i) {
  const Token& token = tokens[i];
  if (token.token_type != TT::VAR ||
      (!upper_equals(token.text, "IF") && !upper_equals(token.text, "WHILE"))) {
    return false;
  }
  if (i == 0) return true;
  const Token& before = tokens[i - 1];
  static constexpr std::array<std::string_view, 12> kNamedKinds = {
      "ELSE",     "DROP",   "TABLE",    "VIEW",    "INDEX", "PROCEDURE",
      "FUNCTION", "SCHEMA", "DATABASE", "TRIGGER", "TYPE",  "SEQUENCE"};
  return std::none_of(kNamedKinds.begin(), kNamedKinds.end(),
                      [&](std::string_view word) { return upper_equals(before.text, word); });
}

// Messages and errors, which move no data but end the statement before them all the same.
bool is_message_word(const Token& token) {
  return (token.token_type == TT::VAR || token.token_type == TT::COMMAND) &&
         (upper_equals(token.text, "PRINT") || upper_equals(token.text, "RAISERROR") ||
          upper_equals(token.text, "THROW"));
}

// ALTER COLUMN, DROP COLUMN, DROP CONSTRAINT: an action of the ALTER TABLE before it, which may
// stand on a line of its own. The next word is read from `text`: the tokens' own texts may have
// moved on to the statements cut from them.
bool is_table_action(std::string_view text, std::span<const Token> tokens, std::size_t i) {
  const TT type = tokens[i].token_type;
  if ((type != TT::ALTER && type != TT::DROP) || i + 1 >= tokens.size()) return false;
  const Token& next_token = tokens[i + 1];
  const auto start = static_cast<std::size_t>(next_token.start);
  const auto end = static_cast<std::size_t>(next_token.end) + 1;
  if (end > text.size() || start >= end) return false;
  const std::string_view next = text.substr(start, end - start);
  return upper_equals(next, "COLUMN") || upper_equals(next, "CONSTRAINT") ||
         upper_equals(next, "PERIOD");
}

bool is_statement_keyword(std::string_view text, std::span<const Token> tokens, std::size_t i) {
  const Token& token = tokens[i];
  if (is_table_action(text, tokens, i)) return false;
  return std::find(kStatementTokens.begin(), kStatementTokens.end(), token.token_type) !=
             kStatementTokens.end() ||
         is_cursor_word(token) || is_message_word(token) || token.token_type == TT::SET ||
         opens_control_flow(tokens, i);
}

// The statements whose own SET clause follows them.
bool takes_set(TT type) { return type == TT::UPDATE || type == TT::MERGE || type == TT::ALTER; }

bool ends_cursor_body(const Token& token) {
  return token.token_type == TT::FETCH || token.token_type == TT::DECLARE ||
         token.token_type == TT::CREATE || is_cursor_word(token);
}

// CREATE [OR ALTER] | ALTER PROC|PROCEDURE|FUNCTION|TRIGGER at `i`: a routine whose body runs
// on without semicolons.
bool opens_routine(std::span<const Token> tokens, std::size_t i) {
  if (tokens[i].token_type != TT::CREATE && tokens[i].token_type != TT::ALTER) return false;
  std::size_t kind = i + 1;
  if (tokens[i].token_type == TT::CREATE && kind + 1 < tokens.size() &&
      tokens[kind].token_type == TT::OR && tokens[kind + 1].token_type == TT::ALTER) {
    kind += 2;
  }
  if (kind >= tokens.size()) return false;
  const std::string_view word = tokens[kind].text;
  return upper_equals(word, "PROC") || upper_equals(word, "PROCEDURE") ||
         upper_equals(word, "FUNCTION") || upper_equals(word, "TRIGGER");
}

// DECLARE name CURSOR ...: its query runs on until the next cursor statement.
bool opens_cursor(std::span<const Token> tokens, std::size_t i) {
  const std::size_t last = std::min(tokens.size(), i + 1 + kCursorLookahead);
  for (std::size_t j = i + 1; j < last; ++j) {
    if (tokens[j].token_type == TT::DECLARE) return false;
    if (tokens[j].token_type == TT::VAR && upper_equals(tokens[j].text, "CURSOR")) {
      return true;
    }
  }
  return false;
}

// WITH name [(columns)] AS (: a common table expression, whose statement follows it.
bool opens_cte(std::span<const Token> tokens, std::size_t i) {
  std::size_t j = i + 1;
  if (j >= tokens.size() ||
      (tokens[j].token_type != TT::VAR && tokens[j].token_type != TT::IDENTIFIER)) {
    return false;
  }
  ++j;
  if (j < tokens.size() && tokens[j].token_type == TT::L_PAREN) {
    while (j < tokens.size() && tokens[j].token_type != TT::R_PAREN) ++j;
    ++j;
  }
  return j + 1 < tokens.size() && tokens[j].token_type == TT::ALIAS &&
         tokens[j + 1].token_type == TT::L_PAREN;
}

bool is_cte_statement(TT type) {
  return type == TT::SELECT || type == TT::INSERT || type == TT::UPDATE || type == TT::DELETE ||
         type == TT::MERGE;
}

bool is_set_operator(TT type) {
  return type == TT::UNION || type == TT::EXCEPT || type == TT::INTERSECT;
}

// A query keyword that carries on the statement before it: the query of a CREATE VIEW ... AS,
// the second query of a set operation, or a MERGE action after THEN.
bool continues_previous(std::span<const Token> tokens, std::size_t i) {
  if (i == 0) return false;
  const TT before = tokens[i - 1].token_type;
  const TT type = tokens[i].token_type;
  if (type == TT::SELECT) {
    if (before == TT::ALIAS || is_set_operator(before)) return true;
    if ((before == TT::ALL || before == TT::DISTINCT) && i >= 2 &&
        is_set_operator(tokens[i - 2].token_type)) {
      return true;
    }
  }
  return before == TT::THEN && (type == TT::UPDATE || type == TT::DELETE || type == TT::INSERT);
}

}  // namespace

std::vector<std::size_t> tsql_keyword_starts(std::string_view text, std::span<const Token> tokens) {
  BlockNesting nesting;
  std::size_t paren_depth = 0;
  enum class Body { NONE, CURSOR, ROUTINE } body = Body::NONE;
  // An INSERT whose rows have not come yet: its SELECT or EXEC on a later line belongs to it.
  bool insert_awaits_rows = false;
  // A WITH clause whose statement has not come yet: that statement belongs to it.
  bool cte_awaits_statement = false;
  // An UPDATE, MERGE or ALTER whose SET has not come yet: that SET belongs to it.
  bool set_awaited = false;
  std::vector<std::size_t> positions;
  auto mark = [&](const Token& token) {
    if (begins_line(token, text.data())) {
      positions.push_back(static_cast<std::size_t>(token.start));
    }
  };

  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    const TT type = token.token_type;
    if (type == TT::L_PAREN) {
      ++paren_depth;
    } else if (type == TT::R_PAREN) {
      paren_depth -= paren_depth > 0 ? 1 : 0;
    } else {
      nesting.feed(token, i + 1 < tokens.size() ? &tokens[i + 1] : nullptr);
    }
    const bool top_level = paren_depth == 0 && !nesting.inside_block();

    if (body == Body::CURSOR) {
      if (!top_level || !ends_cursor_body(token)) continue;
      body = Body::NONE;
    } else if (body == Body::ROUTINE) {
      const bool next_routine = type == TT::CREATE || opens_routine(tokens, i);
      if (!top_level || !next_routine || !begins_line(token, text.data())) continue;
      body = Body::NONE;
    }

    if (top_level && opens_routine(tokens, i)) {
      body = Body::ROUTINE;
      mark(token);
      continue;
    }
    if (top_level && type == TT::DECLARE && opens_cursor(tokens, i)) {
      body = Body::CURSOR;
      mark(token);
      continue;
    }
    if (nesting.inside_block() || paren_depth > 0) continue;

    if (type == TT::WITH && opens_cte(tokens, i)) {
      const TT before = i > 0 ? tokens[i - 1].token_type : TT::SEMICOLON;
      if (before != TT::ALIAS) mark(token);
      cte_awaits_statement = true;
      insert_awaits_rows = false;
      continue;
    }
    if (cte_awaits_statement && is_cte_statement(type)) {
      cte_awaits_statement = false;
      insert_awaits_rows = type == TT::INSERT;
      set_awaited = takes_set(type);
      continue;
    }
    if (type == TT::SET && set_awaited) {
      set_awaited = false;
      continue;
    }
    const bool rows_of_insert = insert_awaits_rows && (type == TT::SELECT || type == TT::EXECUTE ||
                                                       type == TT::VALUES || type == TT::DEFAULT);
    if (rows_of_insert) {
      insert_awaits_rows = false;
      continue;
    }
    if (!is_statement_keyword(text, tokens, i)) continue;
    insert_awaits_rows = type == TT::INSERT;
    set_awaited = takes_set(type);
    if (!continues_previous(tokens, i)) mark(token);
  }

  return positions;
}

std::vector<std::string> tsql_keyword_statements(std::string_view stripped,
                                                 const std::vector<Token>& tokens) {
  std::vector<std::size_t> positions = tsql_keyword_starts(stripped, tokens);
  if (positions.empty()) return {std::string(stripped)};
  positions.insert(positions.begin(), 0);
  std::vector<std::string> pieces;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const std::size_t end = k + 1 < positions.size() ? positions[k + 1] : stripped.size();
    std::string piece = strip(stripped.substr(positions[k], end - positions[k]));
    if (!piece.empty()) pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace ostrel::lineage::parser::cutting
