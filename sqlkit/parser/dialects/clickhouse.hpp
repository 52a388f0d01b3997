#pragma once
// ClickHouse's grammar over the base parser: aggregate combinators (sumIf, quantile(0.5)(x)),
// query parameters ({name: Type}), GLOBAL IN / GLOBAL joins, ARRAY JOIN, FINAL, SETTINGS and
// FORMAT modifiers, scalar CTEs (WITH expr AS name), the ternary `?:` and its DDL (ENGINE, CODEC,
// INDEX ... TYPE ... GRANULARITY, PROJECTION, ON CLUSTER, DETACH).
#include <string>
#include <vector>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

class ClickHouseParser : public Parser {
 public:
  using Parser::Parser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  // An aggregate name split into its base function and its combinator suffixes, outermost
  // last ("sumIfMerge" -> sum, [If, Merge]); false when the name is no aggregate.
  static bool resolve_aggregate(std::string_view name, std::string& base,
                                std::vector<std::string>& suffixes);

  virtual Expr* parse_query_parameter();
  virtual Expr* parse_global_in(Expr* this_);
  virtual Expr* parse_engine_property();
  virtual Expr* parse_assume_constraint();
  virtual Expr* parse_index_constraint();
  virtual Expr* parse_projection_def();
  virtual Expr* parse_alter_table_replace();
  virtual Expr* parse_alter_table_modify();
  virtual Expr* parse_detach();
  virtual Expr* parse_quantile();
  virtual Expr* parse_columns();
  // The second argument list of a parameterized aggregate: `f(params)(args)`.
  virtual bool parse_func_params(Exprs& params, Expr* this_ = nullptr);
  Expr* parse_wrapped_select_or_assignment();

  // --- overrides
  Expr* parse_check_constraint() override;
  Expr* parse_user_defined_function_expression() override;
  Expr* parse_types(bool check_func = false, bool schema = false, bool allow_identifiers = true,
                    bool with_collation = false) override;
  Expr* parse_extract() override;
  Expr* parse_assignment() override;
  Expr* parse_brackets(Expr* this_ = nullptr) override;
  Expr* parse_table(bool schema = false, bool joins = false, const TokenSet* alias_tokens = nullptr,
                    bool parse_bracket = false, bool is_db_reference = false,
                    bool parse_partition = false, bool consume_pipe = false) override;
  Expr* parse_position(bool haystack_first = false) override;
  Expr* parse_cte() override;
  JoinParts parse_join_parts() override;
  Expr* parse_join(bool skip_join_token = false, bool parse_bracket = false,
                   const TokenSet* alias_tokens = nullptr) override;
  Expr* parse_function(const FunctionTable* functions = nullptr, bool anonymous = false,
                       bool optional_parens = true, bool any_token = false) override;
  Expr* parse_group_concat() override;
  Exprs parse_wrapped_id_vars(bool optional = false) override;
  Expr* parse_column_def(Expr* this_, bool computed_column = true) override;
  Expr* parse_primary_key(bool wrapped_optional = false, bool in_props = false,
                          bool named_primary_key = false) override;
  Expr* parse_on_property() override;
  Expr* parse_partition_list() override;
  Expr* parse_definer() override;
  Expr* parse_constraint() override;
  Expr* parse_optional_alias(Expr* this_, bool explicit_ = false) override;
  Expr* parse_expression() override;
  Expr* parse_value(bool values = true) override;
  Expr* parse_partitioned_by() override;
};

}  // namespace sqlkit
