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
  virtual Expr* _parse_execute();
  virtual Expr* _parse_datepart();
  virtual Exprs _parse_options();
  virtual Expr* _parse_key_value_option();
  virtual Expr* _parse_for_clause_option(const Options& options);
  virtual Expr* _parse_for();

  // --- overrides
  Expr* _parse_alter_table_set() override;
  Expr* _parse_wrapped_select(bool table = false) override;
  Expr* _parse_dcolon() override;
  Projections _parse_projections() override;
  Expr* _parse_commit_or_rollback() override;
  Expr* _parse_transaction() override;
  Expr* _parse_returns() override;
  Expr* _parse_convert(bool strict, std::optional<bool> safe = std::nullopt) override;
  Expr* _parse_column_def(Expr* this_, bool computed_column = true) override;
  Expr* _parse_user_defined_function(std::optional<TokenType> kind = std::nullopt) override;
  Expr* _parse_into() override;
  Expr* _parse_id_var(bool any_token = true, const TokenSet* tokens = nullptr) override;
  Expr* _parse_table_parts(bool schema = false, bool is_db_reference = false, bool wildcard = false,
                           bool fast = false) override;
  Expr* _parse_create() override;
  Expr* _parse_if() override;
  Expr* _parse_unique() override;
  Expr* _parse_update() override;
  Expr* _parse_partition() override;
  Expr* _parse_alter_table_alter() override;
  Expr* _parse_primary_key_part() override;
};

}  // namespace sqlkit
