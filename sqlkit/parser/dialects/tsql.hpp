#pragma once
// T-SQL's grammar over the base parser: DECLARE and EXEC statements, #temp and ##global names,
// `alias = expr` projections, OPTION(...) and FOR XML/JSON/BROWSE clauses, IF ... BEGIN blocks,
// CONVERT with styles, DATEPART, `::` scope resolution, procedures with their options and
// transactions with TRAN/MARK/DELAYED_DURABILITY. The system's T-SQL grammar derives from it.
#include <optional>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

class TSQLParser : public Parser {
 public:
  using Parser::Parser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  // OPTIONS: the query hints OPTION(...) accepts.
  static const Options& query_options();
  // FOR_XML_OPTIONS and FOR_JSON_OPTIONS.
  static const Options& for_xml_options();
  static const Options& for_json_options();
  // COLUMN_DEFINITION_MODES: the words after a parameter's definition (OUTPUT, READONLY, ...).
  static const TextSet& column_definition_modes();
  // RETURNS_TABLE_TOKENS: the tokens that may name a returned table variable.
  static const TokenSet& returns_table_tokens();

  // --- T-SQL statements and clauses
  virtual Expr* parse_execute();
  virtual Expr* parse_datepart();
  virtual Exprs parse_options();
  // OPTIMIZE FOR (@v = value | @v UNKNOWN, ...): the values a plan is compiled for.
  virtual Expr* parse_optimize_for_values();
  virtual Expr* parse_key_value_option();
  virtual Expr* parse_for_clause_option(const Options& options);
  virtual Expr* parse_for();

  // --- overrides
  Expr* parse_alter_table_set() override;
  Expr* parse_wrapped_select(bool table = false) override;
  Expr* parse_dcolon() override;
  Projections parse_projections() override;
  Expr* parse_commit_or_rollback() override;
  Expr* parse_transaction() override;
  Expr* parse_returns() override;
  Expr* parse_convert(bool strict, std::optional<bool> safe = std::nullopt) override;
  Expr* parse_column_def(Expr* this_, bool computed_column = true) override;
  Expr* parse_user_defined_function(std::optional<TokenType> kind = std::nullopt) override;
  Expr* parse_into_clause() override;
  Expr* parse_id_var(bool any_token = true, const TokenSet* tokens = nullptr) override;
  Expr* parse_table_parts(bool schema = false, bool is_db_reference = false, bool wildcard = false,
                          bool fast = false) override;
  Expr* parse_create() override;
  Expr* parse_if() override;
  Expr* parse_unique() override;
  Expr* parse_update() override;
  Expr* parse_partition_list() override;
  Expr* parse_alter_table_alter() override;
  Expr* parse_primary_key_part() override;
};

}  // namespace sqlkit
