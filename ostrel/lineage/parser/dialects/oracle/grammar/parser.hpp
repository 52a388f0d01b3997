#pragma once
// The parser of the system's Oracle dialect, shared by the files of this folder (one file per
// construct family). Not for use outside the grammar: parse through the dialect name.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/parser/dialects/oracle.hpp"

namespace ostrel::lineage::parser::dialects::oracle {

class CustomOracleParser : public sqlkit::OracleParser {
 public:
  using sqlkit::OracleParser::OracleParser;

  static const sqlkit::ParserTables& class_tables();
  const sqlkit::ParserTables& tables() const override { return class_tables(); }

  // statements.cpp: PL/SQL statement words, guards and the WITH query restriction.
  sqlkit::Expr* parse_statement() override;
  std::vector<sqlkit::Expr*> parse_batch_statements(StatementMethod parse_method,
                                                    bool sep_first_statement = true) override;
  sqlkit::QueryModifier parse_with_query_modifier();

  // cursors.cpp
  sqlkit::Expr* parse_cursor();
  sqlkit::Expr* parse_forall();
  // Entered with FETCH consumed; the rest of the statement is one string token.
  sqlkit::Expr* parse_fetch();

  // returning.cpp
  sqlkit::Expr* parse_returning() override;

  // procedure_calls.cpp: a statement that is a call of a procedure (pkg.p(x), p) or of a
  // collection method (v.EXTEND).
  bool is_procedure_call_statement() const;
  sqlkit::Expr* parse_procedure_call_statement();

  // function_args.cpp
  sqlkit::Expr* parse_function_consume_rest(std::string_view name);
  // TRANSLATE(x USING NCHAR_CS | CHAR_CS) converts x to a character set, naming no column;
  // TRANSLATE(x, from, to) is sqlkit's.
  sqlkit::Expr* parse_translate();
  sqlkit::Exprs parse_function_args(bool alias = false) override;
  bool is_on_conversion_error_ahead() const;

  // model_clause.cpp
  bool is_model_clause_start() const;
  sqlkit::Expr* parse_table_alias(const sqlkit::TokenSet* alias_tokens = nullptr) override;
  // table_clauses.cpp: AS OF {TIMESTAMP | SCN} expr and VERSIONS BETWEEN {TIMESTAMP | SCN} x AND
  // y read the table as it was, with the same columns: passed over before the alias.
  void skip_flashback_clause();
  sqlkit::Expr* parse_query_modifiers(sqlkit::Expr* this_) override;

  // physical_attributes.cpp: entered after an attribute's leading word.
  static std::span<const std::string_view> physical_attribute_words();
  sqlkit::Expr* parse_physical_attribute();

  // constraint_states.cpp: a constraint's state (ENABLE | DISABLE, VALIDATE | NOVALIDATE,
  // RELY | NORELY) and its index (USING INDEX [name | (CREATE INDEX ...) | attributes]) only say
  // how it is checked.
  sqlkit::Expr* parse_constraint() override;
  sqlkit::Expr* parse_column_constraint() override;
  void skip_constraint_state();
  sqlkit::Expr* parse_index_params() override;

  // identity.cpp: GENERATED ... AS IDENTITY with Oracle's sequence options (NOCACHE, ORDER,
  // KEEP, ...) in any order.
  sqlkit::Expr* parse_generated_as_identity() override;

  // table_clauses.cpp: NESTED TABLE, FETCH APPROX/EXACT, EXTERNAL MODIFY, and a side of a
  // partitioned outer join (t PARTITION BY (t.k) RIGHT OUTER JOIN u ...), whose partition
  // columns only say which rows the join fills in.
  sqlkit::Expr* parse_nested_table_property();
  sqlkit::Expr* parse_limit(sqlkit::Expr* this_ = nullptr, bool top = false,
                            bool skip_limit_token = false) override;
  sqlkit::Expr* parse_table(bool schema = false, bool joins = false,
                            const sqlkit::TokenSet* alias_tokens = nullptr,
                            bool parse_bracket = false, bool is_db_reference = false,
                            bool parse_partition = false, bool consume_pipe = false) override;
  void skip_join_partition();

  // merge_delete.cpp: MERGE ... WHEN MATCHED THEN UPDATE SET ... [WHERE ...] DELETE WHERE ...
  sqlkit::Expr* parse_where(bool skip_where_token = false) override;

  // create.cpp: the CREATE dispatch and routine headers (CREATE PROCEDURE p (...) IS).
  sqlkit::Expr* parse_create() override;
  sqlkit::Expr* parse_routine_header(const sqlkit::Token* start);
  // triggers.cpp: entered before [OR REPLACE] TRIGGER; the whole header is read, up to the
  // end of the text it is given.
  sqlkit::Expr* parse_trigger_header(const sqlkit::Token* start);

  // materialized.cpp
  static bool is_materialized_view(std::span<const sqlkit::Token> tokens, int64_t idx);
  static bool is_materialized_zonemap(std::span<const sqlkit::Token> tokens, int64_t idx);
  sqlkit::Expr* parse_materialized_view(const sqlkit::Token* start);
  sqlkit::Expr* parse_materialized_zonemap(const sqlkit::Token* start);

  // types.cpp: CREATE TYPE, DOMAIN, object tables and REF columns.
  static bool is_object_table(std::span<const sqlkit::Token> tokens, int64_t idx);
  sqlkit::Expr* parse_create_type(const sqlkit::Token* start);
  // An object type's (attribute, ..., method, ...): the attributes, as a table's columns.
  sqlkit::Expr* parse_object_attributes();
  sqlkit::Expr* parse_create_domain(const sqlkit::Token* start);
  sqlkit::Expr* parse_object_table();
  sqlkit::Expr* parse_column_def(sqlkit::Expr* this_, bool computed_column = true) override;

  // One item of a MEASURES list: a measure with a name (a new measure) or a bare expression.
  struct ModelMeasure {
    sqlkit::Expr* expression = nullptr;
    std::optional<std::string> name;
  };
  std::vector<ModelMeasure> consume_model_clause();
  std::optional<ModelMeasure> parse_model_measure();
  void inject_model_measures(sqlkit::Expr* this_, const std::vector<ModelMeasure>& measures);

  // A possibly dotted name (s.typ) read as one text; empty when no identifier stands here.
  std::string parse_dotted_name();

  // collections.cpp: nested-table operators and the interval types with precisions.
  // a MULTISET UNION | INTERSECT | EXCEPT [ALL | DISTINCT] b: a collection made of both.
  sqlkit::Expr* parse_assignment() override;
  // UPDATE's SET c = a MULTISET UNION b, whose items are equalities: the operator joins the
  // value's side.
  sqlkit::Expr* parse_equality() override;
  bool at_multiset_operator() const;
  sqlkit::Expr* parse_multiset_operators(sqlkit::Expr* left);
  // INTERVAL YEAR(p) TO MONTH, INTERVAL DAY(p) TO SECOND(s): the interval of those units.
  sqlkit::Expr* parse_types(bool check_func = false, bool schema = false,
                            bool allow_identifiers = true, bool with_collation = false) override;

  // alter_modify.cpp: ALTER TABLE t MODIFY (column ..., ...) and MODIFY column ...: the new
  // definitions of the columns; other MODIFY clauses are not read here.
  sqlkit::Parsed parse_alter_modify();
};

}  // namespace ostrel::lineage::parser::dialects::oracle
