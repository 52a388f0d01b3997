// ClickHouse's DDL rules: column definitions, INDEX/PROJECTION, partitions, ON CLUSTER, DETACH.
#include <string>

#include "sqlkit/parser/dialects/clickhouse.hpp"

namespace sqlkit {

using TT = TokenType;

Expr* ClickHouseParser::_parse_column_def(Expr* this_, bool computed_column) {
  if (_match(TT::DOT))
    return make(exp::Dot, {{key::this_, this_}, {key::expression, _parse_id_var()}});
  return Parser::_parse_column_def(this_, computed_column);
}

Expr* ClickHouseParser::_parse_primary_key(bool wrapped_optional, bool in_props,
                                           bool named_primary_key) {
  return Parser::_parse_primary_key(wrapped_optional || in_props, in_props, named_primary_key);
}

Expr* ClickHouseParser::_parse_on_property() {
  int64_t index = _index;
  if (_match_text_seq("CLUSTER")) {
    Expr* this_ = _parse_string();
    if (this_ == nullptr) this_ = _parse_id_var();
    if (this_ != nullptr) return build(exp::OnCluster, {{key::this_, this_}});
    _retreat(index);
  }
  return nullptr;
}

// INDEX name expr TYPE type(args) GRANULARITY value
Expr* ClickHouseParser::_parse_index_constraint() {
  Expr* this_ = _parse_id_var();
  Expr* expression = _parse_assignment();
  Expr* index_type = nullptr;
  if (_match_text_seq("TYPE")) {
    index_type = _parse_function();
    if (index_type == nullptr) index_type = _parse_var();
  }
  Expr* granularity = _match_text_seq("GRANULARITY") ? _parse_term() : nullptr;
  return build(exp::IndexColumnConstraint, {{key::this_, this_},
                                            {key::expression, expression},
                                            {key::index_type, index_type},
                                            {key::granularity, granularity}});
}

Expr* ClickHouseParser::_parse_partition() {
  if (!_match(TT::PARTITION)) return nullptr;
  Exprs expressions;
  if (_match_text_seq("ID")) {
    expressions.push_back(build(exp::PartitionId, {{key::this_, _parse_string()}}));
  } else {
    expressions = _parse_expressions();
  }
  return build(exp::Partition, {{key::expressions, expressions}});
}

Expr* ClickHouseParser::_parse_alter_table_replace() {
  Expr* partition = _parse_partition();
  if (partition == nullptr || !_match(TT::FROM)) return nullptr;
  return build(exp::ReplacePartition,
               {{key::expression, partition}, {key::source, _parse_table_parts()}});
}

Expr* ClickHouseParser::_parse_alter_table_modify() {
  if (Expr* properties = _parse_properties()) {
    Exprs items(properties->expressions().begin(), properties->expressions().end());
    return build(exp::AlterModifySqlSecurity, {{key::expressions, items}});
  }
  return nullptr;
}

Expr* ClickHouseParser::_parse_definer() {
  _match(TT::EQ);
  if (_match(TT::CURRENT_USER)) {
    return make(exp::DefinerProperty,
                {{key::this_, make(exp::Var, {{key::this_, store(upper(_prev->text))}})}});
  }
  return make(exp::DefinerProperty, {{key::this_, _parse_string()}});
}

Expr* ClickHouseParser::_parse_projection_def() {
  if (!_match_text_seq("PROJECTION")) return nullptr;
  Expr* this_ = _parse_id_var();
  Expr* expression = _parse_wrapped([&] { return _parse_statement(); });
  return build(exp::ProjectionDef, {{key::this_, this_}, {key::expression, expression}});
}

Expr* ClickHouseParser::_parse_constraint() {
  Expr* constraint = Parser::_parse_constraint();
  return constraint != nullptr ? constraint : _parse_projection_def();
}

Expr* ClickHouseParser::_parse_partitioned_by() {
  // Any expression may be the partition key.
  return build(exp::PartitionedByProperty, {{key::this_, _parse_assignment()}});
}

Expr* ClickHouseParser::_parse_detach() {
  Value kind;
  if (_match_set(tables_->db_creatables)) kind = Value::text_in(arena(), upper(_prev->text));
  bool exists = _parse_exists();
  Expr* this_ = _parse_table_parts();
  Expr* cluster = _match(TT::ON) ? _parse_on_property() : nullptr;
  bool permanent = _match_text_seq("PERMANENTLY");
  bool sync = _match_text_seq("SYNC");
  return build(exp::Detach, {{key::this_, this_},
                             {key::kind, kind},
                             {key::exists, exists},
                             {key::cluster, cluster},
                             {key::permanent, permanent},
                             {key::sync, sync}});
}

}  // namespace sqlkit
