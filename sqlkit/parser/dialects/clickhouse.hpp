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

  virtual Expr* _parse_query_parameter();
  virtual Expr* _parse_global_in(Expr* this_);
  virtual Expr* _parse_engine_property();
  virtual Expr* _parse_assume_constraint();
  virtual Expr* _parse_index_constraint();
  virtual Expr* _parse_projection_def();
  virtual Expr* _parse_alter_table_replace();
  virtual Expr* _parse_alter_table_modify();
  virtual Expr* _parse_detach();
  virtual Expr* _parse_quantile();
  virtual Expr* _parse_columns();
  // The second argument list of a parameterized aggregate: `f(params)(args)`.
  virtual bool _parse_func_params(Exprs& params, Expr* this_ = nullptr);
  Expr* _parse_wrapped_select_or_assignment();

  // --- overrides
  Expr* _parse_check_constraint() override;
  Expr* _parse_user_defined_function_expression() override;
  Expr* _parse_types(bool check_func = false, bool schema = false, bool allow_identifiers = true,
                     bool with_collation = false) override;
  Expr* _parse_extract() override;
  Expr* _parse_assignment() override;
  Expr* _parse_bracket(Expr* this_ = nullptr) override;
  Expr* _parse_table(bool schema = false, bool joins = false,
                     const TokenSet* alias_tokens = nullptr, bool parse_bracket = false,
                     bool is_db_reference = false, bool parse_partition = false,
                     bool consume_pipe = false) override;
  Expr* _parse_position(bool haystack_first = false) override;
  Expr* _parse_cte() override;
  JoinParts _parse_join_parts() override;
  Expr* _parse_join(bool skip_join_token = false, bool parse_bracket = false,
                    const TokenSet* alias_tokens = nullptr) override;
  Expr* _parse_function(const FunctionTable* functions = nullptr, bool anonymous = false,
                        bool optional_parens = true, bool any_token = false) override;
  Expr* _parse_group_concat() override;
  Exprs _parse_wrapped_id_vars(bool optional = false) override;
  Expr* _parse_column_def(Expr* this_, bool computed_column = true) override;
  Expr* _parse_primary_key(bool wrapped_optional = false, bool in_props = false,
                           bool named_primary_key = false) override;
  Expr* _parse_on_property() override;
  Expr* _parse_partition() override;
  Expr* _parse_definer() override;
  Expr* _parse_constraint() override;
  Expr* _parse_alias(Expr* this_, bool explicit_ = false) override;
  Expr* _parse_expression() override;
  Expr* _parse_value(bool values = true) override;
  Expr* _parse_partitioned_by() override;
};

}  // namespace sqlkit
