// LOAD DATA and LOAD XML as a copy from the file into the table, with the column list and the SET
// assignments; other LOAD statements are held as text.
#include <string>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"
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
  while (sqlkit::Parser::present(p.curr_token)) {
    std::string word = CustomMySQLParser::word(p.curr_token);
    if (word == "PARTITION") {
      p.advance_cursor();
      if (p.curr_token->token_type == TT::L_PAREN) p.parse_wrapped_id_vars();
    } else if (word == "CHARACTER SET" || word == "CHARSET") {
      p.advance_cursor(2);
    } else if (word == "FIELDS" || word == "COLUMNS" || word == "LINES") {
      p.advance_cursor();
      while (true) {
        std::string option = CustomMySQLParser::word(p.curr_token);
        if (option == "OPTIONALLY") {
          p.advance_cursor();
        } else if (kFormatWords.contains(option)) {
          p.advance_cursor(3);
        } else {
          break;
        }
      }
    } else if (word == "IGNORE") {
      p.advance_cursor(3);
    } else if (word == "ROWS" && CustomMySQLParser::word(p.next_token) == "IDENTIFIED") {
      p.advance_cursor(4);
    } else {
      return;
    }
  }
}

}  // namespace

Expr* CustomMySQLParser::parse_load_mysql() {
  const sqlkit::Token* load = curr_token;
  int64_t saved = token_index;
  match_text_seq("LOAD");
  if (!match_text_seq("XML") && !match_text_seq("DATA")) {
    retreat_to(saved);
    return parse_generic_ddl({});
  }
  match_texts({"LOW_PRIORITY", "CONCURRENT"});
  match_text_seq("LOCAL");
  match_text_seq("INFILE");

  std::string path;
  if (curr_token->token_type == TT::STRING) {
    path = text::strip(curr_token->text, "'\"");
  } else if (curr_token->token_type == TT::VAR) {
    path = curr_token->text;
  } else {
    retreat_to(saved);
    return parse_generic_ddl({});
  }
  advance_cursor();

  // REPLACE or IGNORE.
  while (present(curr_token) && curr_token->token_type != TT::SEMICOLON &&
         curr_token->token_type != TT::INTO && word(curr_token) != "INTO") {
    advance_cursor();
  }
  match_text_seq("INTO");
  match_text_seq("TABLE");
  Expr* table = present(curr_token) ? parse_table_parts(true) : nullptr;

  auto parse_columns = [&] {
    return parse_wrapped_csv(
        [&] { return curr_token->token_type == TT::PARAMETER ? parse_var(true) : parse_id_var(); });
  };
  // MySQL writes the column list after the format options; a list right after the table is
  // read as well.
  Exprs columns;
  if (curr_token->token_type == TT::L_PAREN) columns = parse_columns();
  skip_load_options(*this);
  if (columns.empty() && curr_token->token_type == TT::L_PAREN) columns = parse_columns();

  Exprs assignments;
  if (present(curr_token) && word(curr_token) == "SET") {
    advance_cursor();
    while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) {
      Expr* target = parse_column();
      match_token(TT::EQ);
      Expr* value = parse_expression();
      assignments.push_back(make(exp::EQ, {{key::this_, target}, {key::expression, value}}));
      if (!match_token(TT::COMMA)) break;
    }
  }
  match_token(TT::SEMICOLON);

  if (table == nullptr || path.empty()) return parse_as_command(load);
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
