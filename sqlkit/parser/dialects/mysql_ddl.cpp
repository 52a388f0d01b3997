// MySQL's DDL: index constraints, ALTER ... MODIFY/CHANGE/ALTER INDEX/RENAME INDEX, generated
// columns, key prefixes and PARTITION BY RANGE/LIST.
#include "sqlkit/parser/dialects/mysql.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

}  // namespace

Expr* MySQLParser::_parse_alter_table_rename() {
  if (_match_texts({"INDEX", "KEY"})) {
    Expr* old_name = _parse_field(true);
    _match_text_seq("TO");
    Expr* new_name = _parse_field(true);
    return build(exp::RenameIndex, {{key::this_, old_name}, {key::to, new_name}});
  }
  return Parser::_parse_alter_table_rename();
}

Expr* MySQLParser::_parse_alter_drop_action() {
  if (_match_pair(TT::DROP, TT::PRIMARY_KEY)) return build(exp::DropPrimaryKey);
  return Parser::_parse_alter_drop_action();
}

// MODIFY [COLUMN] col definition, CHANGE [COLUMN] old new definition.
Expr* MySQLParser::_parse_alter_table_modify(bool rename) {
  _match(TT::COLUMN);
  Expr* column = _parse_field(true);
  if (column == nullptr) return nullptr;

  Expr* rename_from = nullptr;
  if (rename) {
    rename_from = column;
    column = _parse_field(true);
    if (column == nullptr) return nullptr;
  }

  Expr* column_def = _parse_column_def(column);
  if (column_def == nullptr || column_def->cls() != exp::ColumnDef) return nullptr;
  return build(exp::ModifyColumn, {{key::this_, column_def}, {key::rename_from, rename_from}});
}

Expr* MySQLParser::_parse_generated_as_identity() {
  Expr* this_ = Parser::_parse_generated_as_identity();
  if (_match_texts({"STORED", "VIRTUAL"})) {
    bool persisted = upper(_prev->text) == "STORED";
    if (this_->cls() == exp::ComputedColumnConstraint) {
      this_->set(key::persisted, persisted);
    } else if (this_->cls() == exp::GeneratedAsIdentityColumnConstraint) {
      this_ = build(exp::ComputedColumnConstraint,
                    {{key::this_, this_->expression()}, {key::persisted, persisted}});
    }
  }
  return this_;
}

// A key part may be a column prefix: col(10).
Expr* MySQLParser::_parse_primary_key_part() {
  Expr* this_ = _parse_id_var();
  if (!_match(TT::L_PAREN)) return this_;
  Expr* expression = _parse_number();
  _match_r_paren();
  return build(exp::ColumnPrefix, {{key::this_, this_}, {key::expression, expression}});
}

Expr* MySQLParser::_parse_primary_key(bool wrapped_optional, bool in_props, bool) {
  return Parser::_parse_primary_key(wrapped_optional, in_props, true);
}

Expr* MySQLParser::_parse_index_constraint(std::optional<std::string_view> kind) {
  if (kind) _match_texts({"INDEX", "KEY"});

  Expr* this_ = _parse_id_var(false);
  Value index_type;
  if (_match(TT::USING) && _advance_any() != nullptr)
    index_type = Value::text_in(arena(), _prev->text);
  Exprs expressions = _parse_wrapped_csv([&] { return _parse_ordered(); });

  Exprs options;
  while (true) {
    Expr* option = nullptr;
    if (_match_text_seq("KEY_BLOCK_SIZE")) {
      _match(TT::EQ);
      option = make(exp::IndexConstraintOption, {{key::key_block_size, _parse_number()}});
    } else if (_match(TT::USING)) {
      Value using_;
      if (_advance_any() != nullptr) using_ = Value::text_in(arena(), _prev->text);
      option = make(exp::IndexConstraintOption, {{key::using_, using_}});
    } else if (_match_text_seq({"WITH", "PARSER"})) {
      option = make(exp::IndexConstraintOption, {{key::parser, _parse_var(true)}});
    } else if (_match(TT::COMMENT)) {
      option = make(exp::IndexConstraintOption, {{key::comment, _parse_string()}});
    } else if (_match_text_seq("VISIBLE")) {
      option = make(exp::IndexConstraintOption, {{key::visible, true}});
    } else if (_match_text_seq("INVISIBLE")) {
      option = make(exp::IndexConstraintOption, {{key::visible, false}});
    } else if (_match_text_seq("ENGINE_ATTRIBUTE")) {
      _match(TT::EQ);
      option = make(exp::IndexConstraintOption, {{key::engine_attr, _parse_string()}});
    } else if (_match_text_seq("SECONDARY_ENGINE_ATTRIBUTE")) {
      _match(TT::EQ);
      option = make(exp::IndexConstraintOption, {{key::secondary_engine_attr, _parse_string()}});
    }
    if (option == nullptr) break;
    options.push_back(option);
  }

  return build(exp::IndexColumnConstraint, {{key::this_, this_},
                                            {key::expressions, expressions},
                                            {key::kind, kind ? ValueRef(*kind) : Value()},
                                            {key::index_type, index_type},
                                            {key::options, options}});
}

Expr* MySQLParser::_parse_alter_table_alter_index() {
  Expr* index = _parse_field(true);
  Value visible;
  if (_match_text_seq("VISIBLE")) {
    visible = true;
  } else if (_match_text_seq("INVISIBLE")) {
    visible = false;
  }
  return build(exp::AlterIndex, {{key::this_, index}, {key::visible, visible}});
}

Parsed MySQLParser::_parse_partition_property() {
  const NodeClass* partition_cls = nullptr;
  bool range = false;
  if (_match_text_seq("RANGE")) {
    partition_cls = exp::PartitionByRangeProperty;
    range = true;
  } else if (_match_text_seq("LIST")) {
    partition_cls = exp::PartitionByListProperty;
  }
  if (partition_cls == nullptr) return Parsed();

  Exprs partition_expressions = _parse_wrapped_csv([&] { return _parse_assignment(); });

  // Doris and StarRocks follow with their own partition definitions.
  if (!_match_text_seq({"(", "PARTITION"}, false)) return Parsed(partition_expressions);

  Exprs create_expressions = _parse_wrapped_csv(
      [&] { return range ? _parse_partition_range_value() : _parse_partition_list_value(); });
  return build(partition_cls, {{key::partition_expressions, partition_expressions},
                               {key::create_expressions, create_expressions}});
}

Expr* MySQLParser::_parse_partition_range_value() {
  _match_text_seq("PARTITION");
  Expr* name = _parse_id_var();
  if (!_match_text_seq({"VALUES", "LESS", "THAN"})) return name;

  Exprs values = _parse_wrapped_csv([&] { return _parse_expression(); });
  if (values.size() == 1 && values[0]->cls() == exp::Column &&
      upper(values[0]->name()) == "MAXVALUE") {
    values = {var("MAXVALUE")};
  }
  Expr* part_range = build(exp::PartitionRange, {{key::this_, name}, {key::expressions, values}});
  return build(exp::Partition, {{key::expressions, {part_range}}});
}

Expr* MySQLParser::_parse_partition_list_value() {
  _match_text_seq("PARTITION");
  Expr* name = _parse_id_var();
  _match_text_seq({"VALUES", "IN"});
  Exprs values = _parse_wrapped_csv([&] { return _parse_expression(); });
  Expr* part_list = build(exp::PartitionList, {{key::this_, name}, {key::expressions, values}});
  return build(exp::Partition, {{key::expressions, {part_list}}});
}

}  // namespace sqlkit
