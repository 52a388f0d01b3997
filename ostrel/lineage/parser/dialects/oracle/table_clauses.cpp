// NESTED TABLE storage clauses, FETCH APPROX / EXACT row limits and EXTERNAL MODIFY.
#include <string>

#include "ostrel/lineage/parser/dialects/oracle/oracle.hpp"
#include "ostrel/lineage/parser/dialects/oracle/parser.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomOracleParser::_parse_nested_table_property() {
  _match_text_seq("TABLE");
  Expr* column = _parse_column();
  // The storage table, its storage clause and the RETURN AS LOCATOR | VALUE option carry no
  // lineage. The storage table is read as a bare name: read as a table reference it would take
  // RETURN for its alias, and AS LOCATOR would then make a CREATE ... AS query.
  if (_match_text_seq({"STORE", "AS"})) {
    _parse_table_parts(true);
    if (_match(TT::L_PAREN)) {
      for (int depth = 1; present(_curr) && depth > 0; _advance()) {
        if (_curr->token_type == TT::L_PAREN) ++depth;
        if (_curr->token_type == TT::R_PAREN) --depth;
      }
    }
  }
  if (_match_text_seq({"RETURN", "AS"})) _advance();
  return build(nested_table_property_class(), {{key::this_, column}});
}

Expr* CustomOracleParser::_parse_limit(Expr* this_, bool top, bool skip_limit_token) {
  if (!_match(TT::FETCH)) return OracleParser::_parse_limit(this_, top, skip_limit_token);

  _match_texts({"APPROX", "EXACT"});
  std::string direction =
      _match_set(sqlkit::TokenSet{TT::FIRST, TT::NEXT}) ? upper(_prev->text) : "FIRST";
  Expr* count = _parse_field(false, &tables_->fetch_tokens);
  if (_match_text_seq({"PARTITIONS", "BY"})) _parse_csv([&] { return _parse_bitwise(); });
  Expr* limit_options = _parse_limit_options();
  return build(
      exp::Fetch,
      {{key::direction, direction}, {key::count, count}, {key::limit_options, limit_options}});
}

Expr* CustomOracleParser::_parse_table(bool schema, bool joins,
                                       const sqlkit::TokenSet* alias_tokens, bool parse_bracket,
                                       bool is_db_reference, bool parse_partition,
                                       bool consume_pipe) {
  Expr* table = OracleParser::_parse_table(schema, joins, alias_tokens, parse_bracket,
                                           is_db_reference, parse_partition, consume_pipe);
  if (table == nullptr || !table->is(exp::Table) || !present(_curr)) return table;
  // sqlkit has taken EXTERNAL for the table's alias.
  Expr* alias = table->arg(key::alias).node();
  if (alias == nullptr || alias->name().size() != 8 || upper(alias->name()) != "EXTERNAL" ||
      upper(_curr->text) != "MODIFY") {
    return table;
  }
  table->set(key::alias, nullptr);
  _match_text_seq("MODIFY");
  if (!_match(TT::L_PAREN)) return table;

  bool location_pending = false;
  std::string path;
  for (int depth = 1; present(_curr) && depth > 0; _advance()) {
    const TT tt = _curr->token_type;
    if (tt == TT::L_PAREN) ++depth;
    if (tt == TT::R_PAREN) --depth;
    if (depth > 0 && upper(_curr->text) == "LOCATION") {
      location_pending = true;
    } else if (location_pending && tt == TT::STRING && path.empty()) {
      path = text::strip(_curr->text, "'\"");
      location_pending = false;
    }
  }
  if (!path.empty()) table->set(oracle_keys::kExternalLocation, path);
  return table;
}

}  // namespace ostrel::lineage::parser::dialects::oracle
