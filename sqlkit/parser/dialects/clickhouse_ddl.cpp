// ClickHouse's DDL rules: column definitions, INDEX/PROJECTION, partitions, ON CLUSTER, DETACH.
#include <string>

#include "sqlkit/parser/dialects/clickhouse.hpp"

namespace sqlkit {

using TT = TokenType;

// Reads ClickHouse's table definition and ALTER clauses from the token stream and builds their
// nodes. Some methods are reached through the entries set in build_tables, others by overriding a
// base parser rule and falling back on it. They share the parser's cursor, so each one matches its
// keywords in the order the syntax fixes. Several return null when their clause is absent, which
// lets a caller such as parse_constraint try another rule.
Expr* ClickHouseParser::parse_column_def(Expr* this_, bool computed_column) {
  // A dot after the name means a nested column such as n.a, so the result is just the dotted name,
  // with no type or constraints read.
  if (match_token(TT::DOT))
    return make(exp::Dot, {{key::this_, this_}, {key::expression, parse_id_var()}});
  return Parser::parse_column_def(this_, computed_column);
}

Expr* ClickHouseParser::parse_primary_key(bool wrapped_optional, bool in_props,
                                          bool named_primary_key) {
  // In table properties the key may be written without parentheses, as in PRIMARY KEY id;
  // elsewhere the caller's choice stands.
  return Parser::parse_primary_key(wrapped_optional || in_props, in_props, named_primary_key);
}

// Expects ON to be consumed already, as parse_detach does. If no name follows CLUSTER, the cursor
// goes back to where it started.
Expr* ClickHouseParser::parse_on_property() {
  int64_t index = token_index;
  if (match_text_seq("CLUSTER")) {
    Expr* this_ = parse_string();
    if (this_ == nullptr) this_ = parse_id_var();
    if (this_ != nullptr) return build(exp::OnCluster, {{key::this_, this_}});
    retreat_to(index);
  }
  return nullptr;
}

// INDEX name expr TYPE type(args) GRANULARITY value
Expr* ClickHouseParser::parse_index_constraint() {
  Expr* this_ = parse_id_var();
  Expr* expression = parse_assignment();
  Expr* index_type = nullptr;
  if (match_text_seq("TYPE")) {
    // A type with arguments, such as set(100), parses as a function; a bare word such as minmax
    // falls through to parse_var.
    index_type = parse_function();
    if (index_type == nullptr) index_type = parse_var();
  }
  Expr* granularity = match_text_seq("GRANULARITY") ? parse_term() : nullptr;
  return build(exp::IndexColumnConstraint, {{key::this_, this_},
                                            {key::expression, expression},
                                            {key::index_type, index_type},
                                            {key::granularity, granularity}});
}

Expr* ClickHouseParser::parse_partition_list() {
  if (!match_token(TT::PARTITION)) return nullptr;
  Exprs expressions;
  // ID is tested first, because parse_expressions could take it for a column name. PARTITION ID
  // 'x' gives a PartitionId, PARTITION 2024 a plain expression.
  if (match_text_seq("ID")) {
    expressions.push_back(build(exp::PartitionId, {{key::this_, parse_string()}}));
  } else {
    expressions = parse_expressions();
  }
  return build(exp::Partition, {{key::expressions, expressions}});
}

Expr* ClickHouseParser::parse_alter_table_replace() {
  Expr* partition = parse_partition_list();
  if (partition == nullptr || !match_token(TT::FROM)) return nullptr;
  return build(exp::ReplacePartition,
               {{key::expression, partition}, {key::source, parse_table_parts()}});
}

Expr* ClickHouseParser::parse_alter_table_modify() {
  if (Expr* properties = parse_properties()) {
    // The items are copied into the new node, so the Properties wrapper does not end up in the
    // tree.
    Exprs items(properties->expressions().begin(), properties->expressions().end());
    return build(exp::AlterModifySqlSecurity, {{key::expressions, items}});
  }
  return nullptr;
}

Expr* ClickHouseParser::parse_definer() {
  // The equals sign is optional, and its absence is not an error.
  match_token(TT::EQ);
  if (match_token(TT::CURRENT_USER)) {
    return make(exp::DefinerProperty,
                {{key::this_, make(exp::Var, {{key::this_, store(upper(prev_token->text))}})}});
  }
  return make(exp::DefinerProperty, {{key::this_, parse_string()}});
}

Expr* ClickHouseParser::parse_projection_def() {
  // Returning null before anything is consumed makes this usable as the fallback in
  // parse_constraint.
  if (!match_text_seq("PROJECTION")) return nullptr;
  Expr* this_ = parse_id_var();
  Expr* expression = parse_wrapped([&] { return parse_statement(); });
  return build(exp::ProjectionDef, {{key::this_, this_}, {key::expression, expression}});
}

Expr* ClickHouseParser::parse_constraint() {
  Expr* constraint = Parser::parse_constraint();
  return constraint != nullptr ? constraint : parse_projection_def();
}

Expr* ClickHouseParser::parse_partitioned_by() {
  // Any expression may be the partition key.
  return build(exp::PartitionedByProperty, {{key::this_, parse_assignment()}});
}

Expr* ClickHouseParser::parse_detach() {
  // The kind stays unset if no object keyword follows.
  Value kind;
  if (match_set(tables_->db_creatables)) kind = Value::text_in(arena(), upper(prev_token->text));
  bool exists = parse_exists();
  Expr* this_ = parse_table_parts();
  Expr* cluster = match_token(TT::ON) ? parse_on_property() : nullptr;
  // PERMANENTLY is only recognized before SYNC, so these two matches must keep their order.
  bool permanent = match_text_seq("PERMANENTLY");
  bool sync = match_text_seq("SYNC");
  return build(exp::Detach, {{key::this_, this_},
                             {key::kind, kind},
                             {key::exists, exists},
                             {key::cluster, cluster},
                             {key::permanent, permanent},
                             {key::sync, sync}});
}

}  // namespace sqlkit
