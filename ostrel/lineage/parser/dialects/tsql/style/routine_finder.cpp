// The routines of one batch, found on the T-SQL tokenizer's tokens (offsets are bytes).
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/tsql/style/tsql_parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles {

using sqlkit::Token;
using TT = sqlkit::TokenType;

namespace {

// The routine kind a CREATE at `i` starts, with `j` left on the kind token; "" for any other
// CREATE. CREATE OR REPLACE and CREATE OR ALTER both define a routine.
std::string routine_kind_at(std::span<const Token> tokens, std::size_t i, std::size_t& j) {
  j = i + 1;
  if (j < tokens.size() && tokens[j].token_type == TT::OR) {
    ++j;
    if (j < tokens.size() &&
        (tokens[j].token_type == TT::REPLACE || tokens[j].token_type == TT::ALTER)) {
      ++j;
    }
  }
  if (j >= tokens.size()) return "";
  std::string kind = text::upper(tokens[j].text);
  if (kind == "PROC" || kind == "PROCEDURE") return "PROCEDURE";
  if (kind == "FUNCTION" || kind == "TRIGGER") return kind;
  return "";
}

bool is_name_part(const Token& token) {
  return token.token_type == TT::VAR || token.token_type == TT::IDENTIFIER;
}

// The start of the next CREATE after `from` that begins a routine, or `fallback`.
std::size_t next_routine_start(std::span<const Token> tokens, std::size_t from,
                               std::size_t fallback) {
  for (std::size_t i = from; i < tokens.size(); ++i) {
    std::size_t j = 0;
    if (tokens[i].token_type == TT::CREATE && !routine_kind_at(tokens, i, j).empty()) {
      return static_cast<std::size_t>(tokens[i].start);
    }
  }
  return fallback;
}

}  // namespace

std::vector<TsqlRoutine> TsqlParser::find_procedures(std::string_view batch) {
  std::vector<Token> tokens;
  try {
    tokens = sqlkit::tokenize(batch, "tsql");
  } catch (const std::exception&) {
    return {};
  }
  return find_procedures(tokens, batch);
}

std::vector<TsqlRoutine> TsqlParser::find_procedures(std::span<const Token> tokens,
                                                     std::string_view batch) {
  std::vector<TsqlRoutine> routines;
  const std::size_t n = tokens.size();
  std::size_t i = 0;
  while (i < n) {
    if (tokens[i].token_type != TT::CREATE) {
      ++i;
      continue;
    }
    std::size_t j = 0;
    std::string kind = routine_kind_at(tokens, i, j);
    if (kind.empty()) {
      i = j + 1;
      continue;
    }
    // The name, possibly qualified and bracketed: [dbo].[usp_load] is dbo.usp_load.
    std::size_t k = j + 1;
    std::vector<std::string> parts;
    while (k < n && is_name_part(tokens[k])) {
      parts.push_back(tokens[k].text);
      if (k + 2 < n && tokens[k + 1].token_type == TT::DOT && is_name_part(tokens[k + 2])) {
        k += 2;
      } else {
        ++k;
        break;
      }
    }
    if (parts.empty()) {
      i = j + 1;
      continue;
    }
    std::size_t as = k;
    while (as < n &&
           !(tokens[as].token_type == TT::ALIAS && text::upper(tokens[as].text) == "AS")) {
      ++as;
    }
    TsqlRoutine routine{.start = static_cast<std::size_t>(tokens[i].start),
                        .name = text::join(parts, "."),
                        .kind = kind,
                        .params = parse_tsql_params(tokens.subspan(k, as - k))};
    if (as < n) {
      routine.end = next_routine_start(tokens, as + 1, batch.size());
      if (as + 1 < n) {
        std::size_t body_start = static_cast<std::size_t>(tokens[as].end) + 1;
        if (body_start < routine.end) {
          routine.body_sql = text::strip(batch.substr(body_start, routine.end - body_start));
        }
      }
      i = as + 1;
    } else {
      routine.end = batch.size();
      i = k;
    }
    routines.push_back(std::move(routine));
  }
  return routines;
}

}  // namespace ostrel::lineage::parser::styles
