// TABLESPACE name, ENABLE | DISABLE ROW MOVEMENT (properties after the column list) and the
// table constraint PARTIAL CLUSTER KEY (columns) among the column definitions.
#include "ostrel/lineage/parser/dialects/gaussdb/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;

sqlkit::Expr* GaussDBParser::_parse_tablespace() {
  return build(gaussdb_nodes().TableSpaceProperty, {{key::this_, _parse_id_var()}});
}

sqlkit::Expr* GaussDBParser::_parse_row_movement(bool enable) {
  if (!_match_text_seq({"ROW", "MOVEMENT"})) return nullptr;
  return build(gaussdb_nodes().RowMovementProperty, {{gaussdb_keys::kEnable, enable}});
}

sqlkit::Expr* GaussDBParser::_parse_constraint() {
  if (_curr_is("PARTIAL")) {
    int64_t pos = _index;
    _advance();
    if (_curr_is("CLUSTER")) {
      _advance();
      if (_curr_is("KEY")) {
        _advance();
        Exprs columns = _parse_wrapped_csv([&] { return _parse_id_var(); });
        return build(gaussdb_nodes().PartialClusterKey, {{key::expressions, columns}});
      }
    }
    _retreat(pos);
  }
  return PostgresParser::_parse_constraint();
}

}  // namespace ostrel::lineage::parser::dialects
