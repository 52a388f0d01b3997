// LOAD DATA and LOAD XML as a copy from the file into the table, with the column list and the SET
// assignments; other LOAD statements are held as text.
#include <string>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

// The clauses between the table and the column list: PARTITION (...), CHARACTER SET cs,
// FIELDS/COLUMNS and LINES options, IGNORE n LINES, and LOAD XML's ROWS IDENTIFIED BY.
void skip_load_options(CustomMySQLParser& p) {
  static const std::unordered_set<std::string> kFormatWords = {"TERMINATED", "ENCLOSED", "ESCAPED",
                                                               "STARTING"};
  while (sqlkit::Parser::present(p._curr)) {
    std::string word = CustomMySQLParser::word(p._curr);
    if (word == "PARTITION") {
      p._advance();
      if (p._curr->token_type == TT::L_PAREN) p._parse_wrapped_id_vars();
    } else if (word == "CHARACTER SET" || word == "CHARSET") {
      p._advance(2);
    } else if (word == "FIELDS" || word == "COLUMNS" || word == "LINES") {
      p._advance();
      while (true) {
        std::string option = CustomMySQLParser::word(p._curr);
        if (option == "OPTIONALLY") {
          p._advance();
        } else if (kFormatWords.contains(option)) {
          p._advance(3);
        } else {
          break;
        }
      }
    } else if (word == "IGNORE") {
      p._advance(3);
    } else if (word == "ROWS" && CustomMySQLParser::word(p._next) == "IDENTIFIED") {
      p._advance(4);
    } else {
      return;
    }
  }
}

}  // namespace

Expr* CustomMySQLParser::_parse_load_mysql() {
  const sqlkit::Token* load = _curr;
  int64_t saved = _index;
  _match_text_seq("LOAD");
  if (!_match_text_seq("XML") && !_match_text_seq("DATA")) {
    _retreat(saved);
    return _parse_generic_ddl({});
  }
  _match_texts({"LOW_PRIORITY", "CONCURRENT"});
  _match_text_seq("LOCAL");
  _match_text_seq("INFILE");

  std::string path;
  if (_curr->token_type == TT::STRING) {
    path = text::strip(_curr->text, "'\"");
  } else if (_curr->token_type == TT::VAR) {
    path = _curr->text;
  } else {
    _retreat(saved);
    return _parse_generic_ddl({});
  }
  _advance();

  // REPLACE or IGNORE.
  while (present(_curr) && _curr->token_type != TT::SEMICOLON && _curr->token_type != TT::INTO &&
         word(_curr) != "INTO") {
    _advance();
  }
  _match_text_seq("INTO");
  _match_text_seq("TABLE");
  Expr* table = present(_curr) ? _parse_table_parts(true) : nullptr;

  auto parse_columns = [&] {
    return _parse_wrapped_csv(
        [&] { return _curr->token_type == TT::PARAMETER ? _parse_var(true) : _parse_id_var(); });
  };
  // MySQL writes the column list after the format options; a list right after the table is
  // read as well.
  Exprs columns;
  if (_curr->token_type == TT::L_PAREN) columns = parse_columns();
  skip_load_options(*this);
  if (columns.empty() && _curr->token_type == TT::L_PAREN) columns = parse_columns();

  Exprs assignments;
  if (present(_curr) && word(_curr) == "SET") {
    _advance();
    while (present(_curr) && _curr->token_type != TT::SEMICOLON) {
      Expr* target = _parse_column();
      _match(TT::EQ);
      Expr* value = _parse_expression();
      assignments.push_back(make(exp::EQ, {{key::this_, target}, {key::expression, value}}));
      if (!_match(TT::COMMA)) break;
    }
  }
  _match(TT::SEMICOLON);

  if (table == nullptr || path.empty()) return _parse_as_command(load);
  Expr* file = make(exp::Literal, {{key::this_, path}, {key::is_string, true}});
  Expr* copy = build(
      exp::Copy, {{key::this_, table},
                  {key::kind, "LOAD"},
                  {key::files, {file}},
                  {key::params, columns.empty() ? sqlkit::Value() : sqlkit::ValueRef(columns)}});
  if (!assignments.empty()) copy->set(mysql_keys::kSetItems, assignments);
  return copy;
}

}  // namespace ostrel::lineage::parser::dialects
