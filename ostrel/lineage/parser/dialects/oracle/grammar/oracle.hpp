#pragma once
// The system's Oracle dialect: sqlkit's Oracle with the PL/SQL fragments and Oracle DDL that
// lineage needs read into trees instead of Commands:
//  - IF / ELSIF / EXIT WHEN guards become Condition nodes; block words (END, ELSE, EXCEPTION,
//    WHEN, THEN, EXECUTE IMMEDIATE) yield no statement;
//  - CURSOR c IS query -> CursorDef, FETCH c [BULK COLLECT] INTO vars -> CursorFetch, FORALL
//    yields the data-changing statement it drives;
//  - JSON_QUERY / JSON_VALUE / VALIDATE_CONVERSION, model-scoring USING lists and DEFAULT ... ON
//    CONVERSION ERROR keep their column arguments;
//  - the MODEL clause is consumed, its new measures added to the FROM subquery's select list;
//  - NESTED TABLE storage, FETCH APPROX, EXTERNAL MODIFY (LOCATION ...);
//  - CREATE of routine headers, materialized views and zonemaps, TYPE, DOMAIN, object tables
//    and REF columns.
// Registered under "customoracle".
#include <memory>

#include "sqlkit/dialects/oracle.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::dialects {

// The grammar's own argument keys, interned once.
namespace oracle_keys {
inline const sqlkit::ArgKey kExternalLocation = sqlkit::ArgKey::intern("external_location");
}  // namespace oracle_keys

class CustomOracle : public sqlkit::Oracle {
 public:
  CustomOracle();
  static const sqlkit::DialectSettings& class_settings();
  // sqlkit's Oracle tokenizer with PL/SQL's exponent operator "**".
  static const sqlkit::Tokenizer& class_tokenizer();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
  std::unique_ptr<sqlkit::Generator> make_generator(
      const sqlkit::GeneratorOptions& options = {}) const override;
};

// NESTED TABLE col STORE AS storage: a table property that carries no lineage and is left out
// of generated SQL. Arguments: this* (the nested column), expressions.
const sqlkit::NodeClass* nested_table_property_class();

// Registers "customoracle" with sqlkit's dialect registry (and the procedural node classes),
// once per process; safe from any thread.
void register_oracle_dialect();

}  // namespace ostrel::lineage::parser::dialects
