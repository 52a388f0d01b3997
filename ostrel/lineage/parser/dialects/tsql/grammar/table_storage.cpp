// How a table's rows are stored and spread over partitions (WITH (CLUSTERED COLUMNSTORE INDEX,
// DISTRIBUTION = HASH(a), PARTITION (a RANGE RIGHT FOR VALUES (...)))): none of it changes
// what the table's columns hold, so each option is kept only as a property.
#include "ostrel/lineage/parser/dialects/tsql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::tsql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomTSQLParser::parse_clustered_storage() {
  Expr* const on = make(exp::Boolean, {{key::this_, true}});
  // CLUSTERED INDEX is one token, so the parser entered after it; CLUSTERED COLUMNSTORE INDEX
  // is three.
  if (upper(prev_token->text) == "CLUSTERED INDEX") {
    parse_wrapped_csv([&] { return parse_ordered(); });
    return build(exp::Property, {{key::this_, "CLUSTERED INDEX"}, {key::value, on}});
  }
  if (!match_text_seq({"COLUMNSTORE", "INDEX"})) return nullptr;
  if (match_text_seq("ORDER")) parse_wrapped_id_vars();
  return build(exp::Property, {{key::this_, "CLUSTERED COLUMNSTORE INDEX"}, {key::value, on}});
}

Expr* CustomTSQLParser::parse_partition_ranges() {
  const int64_t start = token_index;
  if (!match_token(TT::L_PAREN)) return nullptr;
  Expr* column = parse_id_var(false);
  if (column == nullptr || !match_text_seq("RANGE")) {
    retreat_to(start);
    return nullptr;
  }
  if (!match_text_seq("LEFT")) match_text_seq("RIGHT");
  if (!match_text_seq({"FOR", "VALUES"}) || !match_token(TT::L_PAREN)) {
    retreat_to(start);
    return nullptr;
  }
  skip_to_closing_paren();
  match_r_paren();
  return build(exp::Property, {{key::this_, "PARTITION"}, {key::value, column}});
}

}  // namespace ostrel::lineage::parser::dialects::tsql
