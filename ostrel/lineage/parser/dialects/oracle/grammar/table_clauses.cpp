// NESTED TABLE storage clauses, FETCH APPROX / EXACT row limits, flashback queries and EXTERNAL
// MODIFY.
#include <string>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomOracleParser::parse_nested_table_property() {
  match_text_seq("TABLE");
  Expr* column = parse_column();
  // The storage table, its storage clause and the RETURN AS LOCATOR | VALUE option carry no
  // lineage. The storage table is read as a bare name: read as a table reference it would take
  // RETURN for its alias, and AS LOCATOR would then make a CREATE ... AS query.
  if (match_text_seq({"STORE", "AS"})) {
    parse_table_parts(true);
    if (match_token(TT::L_PAREN)) {
      for (int depth = 1; present(curr_token) && depth > 0; advance_cursor()) {
        if (curr_token->token_type == TT::L_PAREN) ++depth;
        if (curr_token->token_type == TT::R_PAREN) --depth;
      }
    }
  }
  if (match_text_seq({"RETURN", "AS"})) advance_cursor();
  return build(nested_table_property_class(), {{key::this_, column}});
}

void CustomOracleParser::skip_flashback_clause() {
  const int64_t start = token_index;
  if (match_token(TT::ALIAS) && match_text_seq("OF") && match_texts({"TIMESTAMP", "SCN"})) {
    parse_bitwise();
    return;
  }
  retreat_to(start);
  if (match_text_seq({"VERSIONS", "BETWEEN"}) && match_texts({"TIMESTAMP", "SCN"})) {
    parse_bitwise();
    if (match_token(TT::AND)) {
      parse_bitwise();
      return;
    }
  }
  retreat_to(start);
}

Expr* CustomOracleParser::parse_limit(Expr* this_, bool top, bool skip_limit_token) {
  if (!match_token(TT::FETCH)) return OracleParser::parse_limit(this_, top, skip_limit_token);

  match_texts({"APPROX", "EXACT"});
  std::string direction =
      match_set(sqlkit::TokenSet{TT::FIRST, TT::NEXT}) ? upper(prev_token->text) : "FIRST";
  Expr* count = parse_field(false, &tables_->fetch_tokens);
  if (match_text_seq({"PARTITIONS", "BY"})) parse_csv([&] { return parse_bitwise(); });
  Expr* limit_options = parse_limit_options();
  return build(
      exp::Fetch,
      {{key::direction, direction}, {key::count, count}, {key::limit_options, limit_options}});
}

Expr* CustomOracleParser::parse_table(bool schema, bool joins, const sqlkit::TokenSet* alias_tokens,
                                      bool parse_bracket, bool is_db_reference,
                                      bool parse_partition, bool consume_pipe) {
  Expr* table = OracleParser::parse_table(schema, joins, alias_tokens, parse_bracket,
                                          is_db_reference, parse_partition, consume_pipe);
  if (table == nullptr || !present(curr_token)) return table;
  if (!schema) skip_join_partition();
  if (!table->is(exp::Table) || !present(curr_token)) return table;
  // sqlkit has taken EXTERNAL for the table's alias.
  Expr* alias = table->arg(key::alias).node();
  if (alias == nullptr || alias->name().size() != 8 || upper(alias->name()) != "EXTERNAL" ||
      upper(curr_token->text) != "MODIFY") {
    return table;
  }
  table->set(key::alias, nullptr);
  match_text_seq("MODIFY");
  if (!match_token(TT::L_PAREN)) return table;

  bool location_pending = false;
  std::string path;
  for (int depth = 1; present(curr_token) && depth > 0; advance_cursor()) {
    const TT tt = curr_token->token_type;
    if (tt == TT::L_PAREN) ++depth;
    if (tt == TT::R_PAREN) --depth;
    if (depth > 0 && upper(curr_token->text) == "LOCATION") {
      location_pending = true;
    } else if (location_pending && tt == TT::STRING && path.empty()) {
      path = text::strip(curr_token->text, "'\"");
      location_pending = false;
    }
  }
  if (!path.empty()) table->set(oracle_keys::kExternalLocation, path);
  return table;
}

void CustomOracleParser::skip_join_partition() {
  const int64_t start = token_index;
  if (!match_token(TT::PARTITION_BY)) return;
  if (match_token(TT::L_PAREN, false)) {
    parse_wrapped_csv([&] { return parse_bitwise(); });
  } else {
    parse_csv([&] { return parse_bitwise(); });
  }
  // Only a join's side is partitioned so: anything else is another clause's PARTITION BY.
  const TT next = present(curr_token) ? curr_token->token_type : TT::SENTINEL;
  if (next != TT::ON && next != TT::USING && next != TT::JOIN &&
      !tables_->join_sides.contains(next) && !tables_->join_kinds.contains(next) &&
      !tables_->join_methods.contains(next)) {
    retreat_to(start);
  }
}

}  // namespace ostrel::lineage::parser::dialects::oracle
