// COPY and LOAD. File locations and parameters are read as plain token runs, so that psql's
// variable references, bare option words and a stray backslash cannot stall the parse. The
// locations are data only: nothing here opens a file or runs a PROGRAM text.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

// CSV and HEADER are not in this set, so without WITH they join the location: 'f.csv' CSV HEADER
// reads as one text.
bool ends_file_location(TT type) {
  return type == TT::R_PAREN || type == TT::L_PAREN || type == TT::WITH || type == TT::SEMICOLON ||
         type == TT::COMMA;
}

bool is_parameter_value(TT type) {
  return type == TT::NUMBER || type == TT::STRING || type == TT::VAR || type == TT::TRUE ||
         type == TT::FALSE;
}

}  // namespace

// sqlkit reads the statement first, and only its Command fallback leads to the second reading
// below, from the same start.
Expr* CustomPostgresParser::parse_copy() {
  int64_t start = token_index;
  Expr* library_result = PostgresParser::parse_copy();
  if (library_result == nullptr || !library_result->is(exp::Command)) return library_result;
  // Kept so that the fallback can be returned with the cursor where sqlkit left it.
  int64_t library_end = token_index;

  retreat_to(start);
  match_token(TT::COPY);
  match_token(TT::INTO);
  // The false leaves the parenthesis in place for parse_select to read.
  Expr* source =
      match_token(TT::L_PAREN, false) ? parse_select(true, false, false) : parse_table(true);
  // With neither FROM nor TO, the statement counts as a load into the source.
  bool from = true;
  if (match_token(TT::FROM)) {
    from = true;
  } else if (match_text_seq("TO")) {
    from = false;
  }
  Exprs files = parse_csv([&] { return parse_file_location(); });
  Expr* credentials = parse_credentials();
  match_text_seq("WITH");
  // The true makes the parentheses optional, which lets WITH CSV HEADER through as the parameter
  // CSV with the value HEADER.
  Exprs params = parse_wrapped([&] { return parse_copy_parameters(); }, true);

  // A token left over means this reading did not cover the statement, so its result is dropped for
  // sqlkit's.
  if (present(curr_token)) {
    retreat_to(library_end);
    return library_result;
  }
  return build(exp::Copy, {{key::this_, source},
                           {key::kind, from},
                           {key::credentials, credentials},
                           {key::files, files},
                           {key::params, params}});
}

// Token texts are joined by single spaces, so :'datafile' becomes ": datafile". No words give
// null.
Expr* CustomPostgresParser::parse_file_location() {
  std::vector<std::string> words;
  while (present(curr_token) && !ends_file_location(curr_token->token_type)) {
    words.push_back(curr_token->text);
    advance_cursor();
  }
  if (words.empty()) return nullptr;
  return string_literal(text::join(words, " "));
}

// A name takes the next token as its value if that is a value token: (a b c) gives a with b, then
// c alone. In (HEADER, FREEZE true) the comma keeps HEADER without one.
Exprs CustomPostgresParser::parse_copy_parameters() {
  Exprs params;
  while (present(curr_token) && curr_token->token_type != TT::R_PAREN) {
    // A parameter's column list (FORCE_QUOTE (a, b), FORCE_NULL (a)) names no parameter.
    if (curr_token->token_type == TT::L_PAREN) {
      // The break skips the loop's own advance, so the cursor rests on the closing parenthesis
      // until the check below steps over it. An unclosed list runs out of tokens instead.
      for (int depth = 0; present(curr_token); advance_cursor()) {
        if (curr_token->token_type == TT::L_PAREN) ++depth;
        if (curr_token->token_type == TT::R_PAREN && --depth == 0) break;
      }
      if (present(curr_token)) advance_cursor();
      continue;
    }
    if (curr_token->token_type != TT::VAR && curr_token->token_type != TT::STRING) {
      advance_cursor();
      continue;
    }
    Expr* name = string_literal(curr_token->text);
    advance_cursor();
    if (present(curr_token) && is_parameter_value(curr_token->token_type)) {
      Expr* value = string_literal(curr_token->text);
      advance_cursor();
      params.push_back(make(exp::CopyParameter, {{key::this_, name}, {key::expression, value}}));
    } else {
      params.push_back(make(exp::CopyParameter, {{key::this_, name}}));
    }
  }
  return params;
}

// The library's name is skipped, not kept.
Expr* CustomPostgresParser::parse_load() {
  skip_to_statement_end();
  return build(exp::Create, {{key::kind, "LOAD"}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
