// SELECT ... INTO OUTFILE 'file' [AND STDOUT] [APPEND | TRUNCATE] [COMPRESSION 'c' [LEVEL n]]
// after the query's clauses: the file is the query's target, as INTO OUTFILE is in MySQL. A
// FORMAT after it stays the query's own modifier.
#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

sqlkit::QueryModifier CustomClickHouseParser::parse_into_outfile() {
  if (!present(next_token) || upper(next_token->text) != "OUTFILE") return {key::into, {}};
  advance_cursor(2);
  sqlkit::Expr* file = parse_string();
  if (file == nullptr) return {key::into, {}};
  match_text_seq({"AND", "STDOUT"});
  if (!match_text_seq("APPEND")) match_text_seq("TRUNCATE");
  if (match_text_seq("COMPRESSION")) {
    parse_string();
    if (match_text_seq("LEVEL")) parse_number();
  }
  return {key::into, sqlkit::Parsed(build(exp::Into, {{key::this_, file}}))};
}

}  // namespace ostrel::lineage::parser::dialects
