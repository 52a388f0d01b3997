// TABLESPACE name, ENABLE | DISABLE ROW MOVEMENT (properties after the column list) and the
// table constraint PARTIAL CLUSTER KEY (columns) among the column definitions.
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;

sqlkit::Expr* GaussDBParser::parse_tablespace() {
  return build(gaussdb_nodes().TableSpaceProperty, {{key::this_, parse_id_var()}});
}

sqlkit::Expr* GaussDBParser::parse_row_movement(bool enable) {
  if (!match_text_seq({"ROW", "MOVEMENT"})) return nullptr;
  return build(gaussdb_nodes().RowMovementProperty, {{gaussdb_keys::kEnable, enable}});
}

sqlkit::Expr* GaussDBParser::parse_constraint() {
  if (curr_is("PARTIAL")) {
    int64_t pos = token_index;
    advance_cursor();
    if (curr_is("CLUSTER")) {
      advance_cursor();
      if (curr_is("KEY")) {
        advance_cursor();
        Exprs columns = parse_wrapped_csv([&] { return parse_id_var(); });
        return build(gaussdb_nodes().PartialClusterKey, {{key::expressions, columns}});
      }
    }
    retreat_to(pos);
  }
  return PostgresParser::parse_constraint();
}

}  // namespace ostrel::lineage::parser::dialects
