#pragma once
// DuckDB's grammar over the base parser: prefix aliases (`alias: expr`, `FROM alias: table`),
// Python-style lambdas (`LAMBDA x: x + 1`), `**`/`^` powers, `#n` positional columns, MAP
// literals, ATTACH/DETACH, INSTALL, SHOW TABLES and DuckDB's function names (LIST_*, STRPTIME,
// EPOCH_MS, RANGE, ...).
#include <string>
#include <vector>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

class DuckDBParser : public Parser {
 public:
  using Parser::Parser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  virtual Expr* parse_map();
  virtual Expr* parse_attach_detach(bool is_attach = true);
  virtual Expr* parse_show_duckdb(std::string_view this_);
  virtual Expr* parse_force();
  virtual Expr* parse_install(bool force = false);

  // --- overrides
  Expr* parse_function_properties() override;
  Expr* parse_lambda(bool alias = false) override;
  Expr* parse_expression() override;
  bool select_may_start_expression() const override;
  Expr* parse_table(bool schema = false, bool joins = false, const TokenSet* alias_tokens = nullptr,
                    bool parse_bracket = false, bool is_db_reference = false,
                    bool parse_partition = false, bool consume_pipe = false) override;
  Expr* parse_table_sample(bool as_modifier = false) override;
  Expr* parse_brackets(Expr* this_ = nullptr) override;
  Expr* parse_struct_types(bool type_required = false) override;
  Expr* parse_primary() override;
  Expr* do_to_json_path(Expr* path) override;
  std::vector<std::string> pivot_column_names(const Exprs& aggregations) override;
};

}  // namespace sqlkit
