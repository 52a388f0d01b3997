// INSERT forms of ClickHouse beyond sqlkit's:
//  - INSERT INTO t [(columns)] FROM INFILE 'file' [COMPRESSION 'c'] [SETTINGS ...] [FORMAT f]:
//    the file's rows go into t, read as INSERT INTO t SELECT * FROM the file;
//  - INSERT INTO t [(columns)] [SETTINGS ...] FORMAT f <data>: rows written inline, from no
//    column of the script.
#include <string>

#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

Expr* CustomClickHouseParser::parse_insert() {
  const int64_t start = token_index;
  if (match_token(TT::INTO)) {
    match_token(TT::TABLE);
    if (!match_token(TT::FUNCTION, false)) {
      Expr* target = parse_insert_table();
      if (target != nullptr && match_token(TT::FROM) && match_text_seq("INFILE") &&
          match_token(TT::STRING, false)) {
        Expr* file = identifier(curr_token->text, true);
        while (present(curr_token)) advance_cursor();
        Expr* table = make(exp::Table, {{key::this_, file}});
        Expr* rows = make(exp::Select, {{key::expressions, sqlkit::Exprs{make(exp::Star)}},
                                        {key::from_, make(exp::From, {{key::this_, table}})}});
        return build(exp::Insert, {{key::this_, target}, {key::expression, rows}});
      }
      retreat_to(start + 1);
      match_token(TT::TABLE);
      target = parse_insert_table();
      if (target != nullptr && match_text_seq("SETTINGS")) parse_settings_property();
      if (target != nullptr && match_token(TT::FORMAT)) {
        while (present(curr_token)) advance_cursor();
        return build(exp::Insert, {{key::this_, target}});
      }
    }
  }
  retreat_to(start);
  return ClickHouseParser::parse_insert();
}

}  // namespace ostrel::lineage::parser::dialects
