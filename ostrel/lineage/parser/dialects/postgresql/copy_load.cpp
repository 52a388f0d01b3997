// COPY and LOAD. File locations and parameters are read as plain token runs, so that psql's
// variable references, bare option words and a stray backslash cannot stall the parse. The
// locations are data only: nothing here opens a file or runs a PROGRAM text.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/custom_parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

// The closing parenthesis is listed although no list has been opened, so an unmatched one also
// ends a location. WITH and the opening parenthesis mark the options, and the comma separates one
// location from the next.
bool ends_file_location(TT type) {
  return type == TT::R_PAREN || type == TT::L_PAREN || type == TT::WITH || type == TT::SEMICOLON ||
         type == TT::COMMA;
}

// A token outside these types, such as a comma, is no value, so the name before it becomes a
// parameter that stands alone.
bool is_parameter_value(TT type) {
  return type == TT::NUMBER || type == TT::STRING || type == TT::VAR || type == TT::TRUE ||
         type == TT::FALSE;
}

}  // namespace

// sqlkit reads the statement first and its tree is kept unless it is a Command, its unparsed
// fallback. In that case the same tokens are read again from `start` with the looser readers
// below.
Expr* CustomPostgresParser::_parse_copy() {
  int64_t start = _index;
  Expr* library_result = PostgresParser::_parse_copy();
  if (library_result == nullptr || !library_result->is(exp::Command)) return library_result;
  int64_t library_end = _index;

  _retreat(start);
  _match(TT::COPY);
  _match(TT::INTO);
  // The parenthesis is tested without being consumed, because _parse_select reads it as part of
  // the query.
  Expr* source =
      _match(TT::L_PAREN, false) ? _parse_select(true, false, false) : _parse_table(true);
  // With neither FROM nor TO the kind stays true, as for FROM.
  bool from = true;
  if (_match(TT::FROM)) {
    from = true;
  } else if (_match_text_seq("TO")) {
    from = false;
  }
  Exprs files = _parse_csv([&] { return _parse_file_location(); });
  Expr* credentials = _parse_credentials();
  _match_text_seq("WITH");
  Exprs params = _parse_wrapped([&] { return _parse_copy_parameters(); }, true);

  // A token left over means this reading did not cover the statement. The cursor then goes back to
  // where sqlkit stopped, so that it agrees with the Command returned.
  if (present(_curr)) {
    _retreat(library_end);
    return library_result;
  }
  return build(exp::Copy, {{key::this_, source},
                           {key::kind, from},
                           {key::credentials, credentials},
                           {key::files, files},
                           {key::params, params}});
}

// Joins the token texts with one blank, so STDIN followed by CSV gives the single location "STDIN
// CSV". Returns null when an ending token or the end of input comes first.
Expr* CustomPostgresParser::_parse_file_location() {
  std::vector<std::string> words;
  while (present(_curr) && !ends_file_location(_curr->token_type)) {
    words.push_back(_curr->text);
    _advance();
  }
  if (words.empty()) return nullptr;
  return string_literal(text::join(words, " "));
}

// Stops before the closing parenthesis, which is left for _parse_wrapped. Each pass consumes at
// least one token, so the loop ends on any input. The tokens VAR NUMBER COMMA VAR give two
// parameters: the first with a value, the second without.
Exprs CustomPostgresParser::_parse_copy_parameters() {
  Exprs params;
  while (present(_curr) && _curr->token_type != TT::R_PAREN) {
    if (_curr->token_type != TT::VAR && _curr->token_type != TT::STRING) {
      _advance();
      continue;
    }
    Expr* name = string_literal(_curr->text);
    _advance();
    if (present(_curr) && is_parameter_value(_curr->token_type)) {
      Expr* value = string_literal(_curr->text);
      _advance();
      params.push_back(make(exp::CopyParameter, {{key::this_, name}, {key::expression, value}}));
    } else {
      params.push_back(make(exp::CopyParameter, {{key::this_, name}}));
    }
  }
  return params;
}

// The operand is skipped, so the node carries the kind and no name.
Expr* CustomPostgresParser::_parse_load() {
  skip_to_statement_end();
  return build(exp::Create, {{key::kind, "LOAD"}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
