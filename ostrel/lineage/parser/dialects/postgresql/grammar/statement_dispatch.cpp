// Statement dispatch and the command words: procedural and utility statements get nodes of
// their own before sqlkit would keep them as opaque Commands.
#include <array>
#include <string_view>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "ostrel/util/regex.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

// The PL/pgSQL statement words that arrive as plain words. OPEN is taken before this list is
// asked.
constexpr std::array<std::string_view, 13> kPlCommandKeywords = {
    "ASSERT", "CONTINUE", "ELSIF",   "EXIT",  "GET",    "IF",   "LOOP",
    "MOVE",   "OPEN",     "PERFORM", "RAISE", "RETURN", "WHILE"};

// Command words whose statement is swallowed whole into a marker of the word.
constexpr std::array<std::string_view, 29> kSwallowedCommands = {
    "EXPLAIN", "FETCH",  "SHOW",     "RESET",    "VACUUM",    "REINDEX", "PREPARE", "DECLARE",
    "REFRESH", "LOAD",   "IF",       "ELSIF",    "ELSE",      "LOOP",    "WHILE",   "FOR",
    "RETURN",  "RAISE",  "EXIT",     "CONTINUE", "PERFORM",   "MOVE",    "ASSERT",  "CLOSE",
    "DISCARD", "LISTEN", "UNLISTEN", "NOTIFY",   "DEALLOCATE"};

// Command words whose marker leaves the rest of the statement in place.
constexpr std::array<std::string_view, 4> kInPlaceCommands = {"RENAME", "EXECUTE", "SET",
                                                              "COMMENT"};

template <size_t N>
bool one_of(const std::array<std::string_view, N>& words, std::string_view word) {
  for (std::string_view candidate : words) {
    if (candidate == word) return true;
  }
  return false;
}

// Only words starting with one of these letters can open a procedural statement (CALL, DO, OPEN,
// PREPARE, EXECUTE): most statements are ruled out without upper-casing anything.
bool may_start_procedural(std::string_view text) {
  if (text.empty()) return false;
  switch (text[0]) {
    case 'C':
    case 'c':
    case 'D':
    case 'd':
    case 'O':
    case 'o':
    case 'P':
    case 'p':
    case 'E':
    case 'e':
      return true;
    default:
      return false;
  }
}

}  // namespace

Expr* CustomPostgresParser::parse_statement() {
  if (!present(curr_token)) return PostgresParser::parse_statement();

  if (may_start_procedural(curr_token->text)) {
    sqlkit::UpperKey word(curr_token->text);
    if (word.view() == "CALL") return parse_pg_call();
    if (word.view() == "DO") return parse_pg_do();
    if (word.view() == "OPEN") return parse_pg_open();
    if (word.view() == "PREPARE") return parse_pg_prepare();
    if (word.view() == "EXECUTE") return parse_pg_execute();
    if (word.view() == "EXPLAIN") {
      if (Expr* explained = parse_explained_statement()) return explained;
    }
  }
  if (curr_token->token_type == TT::VAR &&
      one_of(kPlCommandKeywords, sqlkit::UpperKey(curr_token->text).view())) {
    advance_cursor();
    return parse_command();
  }
  return with_body_tree(PostgresParser::parse_statement());
}

Expr* CustomPostgresParser::parse_explained_statement() {
  // EXPLAIN is a command word: the rest of the statement arrives as one text.
  if (!present(next_token) || next_token->token_type != TT::STRING) return nullptr;
  std::string_view rest = next_token->text;
  const std::size_t begin = rest.find_first_not_of(" \t\r\n");
  rest.remove_prefix(begin == std::string_view::npos ? rest.size() : begin);
  if (rest.starts_with('(')) {
    const std::size_t close = rest.find(')');
    if (close == std::string_view::npos) return nullptr;
    rest.remove_prefix(close + 1);
  } else {
    static const Regex kOptions(R"((?:\s*\b(?:ANALYZE|ANALYSE|VERBOSE)\b)*)", RE_IGNORECASE);
    if (std::optional<Match> options = kOptions.match(rest)) rest.remove_prefix(options->end());
  }
  // The statements EXPLAIN takes.
  static const Regex kExplainable(
      R"(\s*(?:\(|(?:SELECT|WITH|INSERT|UPDATE|DELETE|MERGE|VALUES|TABLE|CREATE|EXECUTE)\b))",
      RE_IGNORECASE);
  if (!kExplainable.match(rest)) return nullptr;
  Expr* explained = reparse_one(rest);
  if (explained == nullptr) return nullptr;
  advance_cursor(2);
  return explained;
}

// The mode may also follow the name (b INOUT char(2)), as dialects of the family write it.
Expr* CustomPostgresParser::parse_parameter_with_mode_after_name() {
  const sqlkit::TokenSet& modes = arg_mode_tokens();
  const auto at = static_cast<std::size_t>(token_index);
  if (!present(curr_token) || modes.contains(curr_token->token_type) || !present(next_token) ||
      !modes.contains(next_token->token_type) || at + 2 >= token_list.size() ||
      token_list[at + 2].token_type == TT::COMMA || token_list[at + 2].token_type == TT::R_PAREN) {
    return nullptr;
  }
  Expr* name = parse_id_var();
  const TT mode = curr_token->token_type;
  advance_cursor();
  Expr* parameter = parse_column_def(name, false);
  if (parameter == nullptr) return nullptr;
  Exprs constraints{create_mode_constraint(mode)};
  for (Expr* constraint : parameter->arg(key::constraints).list()) {
    constraints.push_back(constraint);
  }
  parameter->set(key::constraints, constraints);
  return parameter;
}

Expr* CustomPostgresParser::parse_function_parameter() {
  const RoutineTypeScope routine_type(*this);
  Expr* parameter = parse_parameter_with_mode_after_name();
  if (parameter == nullptr) parameter = PostgresParser::parse_function_parameter();
  if (parameter == nullptr || !match_token(TT::EQ)) return parameter;
  Expr* fallback = build(exp::DefaultColumnConstraint, {{key::this_, parse_bitwise()}});
  Exprs constraints;
  for (Expr* constraint : parameter->arg(key::constraints).list())
    constraints.push_back(constraint);
  constraints.push_back(build(exp::ColumnConstraint, {{key::kind, fallback}}));
  parameter->set(key::constraints, constraints);
  return parameter;
}

Expr* CustomPostgresParser::parse_command() {
  std::string word = upper(prev_token->text);
  if (one_of(kSwallowedCommands, word)) {
    skip_to_statement_end();
    return build(exp::Create, {{key::kind, std::string_view(word)}});
  }
  if (one_of(kInPlaceCommands, word)) {
    if (word == "SET") {
      return build(exp::Create,
                   {{key::this_, sqlkit::to_identifier(arena(), "")}, {key::kind, "SET"}});
    }
    return build(exp::Create, {{key::kind, std::string_view(word)}});
  }
  return PostgresParser::parse_command();
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
