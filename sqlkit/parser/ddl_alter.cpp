// ALTER: the statement and its actions (add, drop, rename and alter columns, constraints and
// partitions, SET of table options); what it does not know falls back to a Command.
#include "sqlkit/parser/parser.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

}  // namespace

Expr* Parser::_parse_column_def_with_exists() {
  int64_t start = _index;
  _match(TT::COLUMN);

  bool exists_column = _parse_exists(true);
  Expr* expression = _parse_field_def();

  if (expression == nullptr || !expression->is(exp::ColumnDef)) {
    _retreat(start);
    return nullptr;
  }
  expression->set(key::exists, exists_column);
  return expression;
}

Expr* Parser::_parse_add_column() {
  if (upper(_prev->text) != "ADD") return nullptr;
  return _parse_column_def_with_exists();
}

Expr* Parser::_parse_drop_column() {
  Expr* drop = _match(TT::DROP) ? _parse_drop() : nullptr;
  if (drop != nullptr && !drop->is(exp::Command) && !drop->has_arg(key::kind)) {
    drop->set(key::kind, "COLUMN");
  }
  return drop;
}

Expr* Parser::_parse_alter_drop_action() { return _parse_drop_column(); }

Expr* Parser::_parse_drop_partition(std::optional<bool> exists) {
  Exprs expressions = _parse_csv([&] { return _parse_partition(); });
  return build(exp::DropPartition,
               {{key::expressions, expressions}, {key::exists, exists ? Value(*exists) : Value()}});
}

Exprs Parser::_parse_alter_table_add() {
  auto parse_add_alteration = [&]() -> Expr* {
    _match_text_seq("ADD");
    if (_match_set(tables_->add_constraint_tokens, false)) {
      Exprs constraints = _parse_csv([&] { return _parse_constraint(); });
      return build(exp::AddConstraint, {{key::expressions, constraints}});
    }

    Expr* column_def = _parse_add_column();
    if (column_def != nullptr && column_def->is(exp::ColumnDef)) return column_def;

    bool exists = _parse_exists(true);
    if (_match_pair(TT::PARTITION, TT::L_PAREN, false)) {
      Expr* this_ = _parse_field(true);
      Expr* location = nullptr;
      if (_match_text_seq("LOCATION", false)) location = _parse_property().node;
      return build(exp::AddPartition,
                   {{key::exists, exists}, {key::this_, this_}, {key::location, location}});
    }
    return nullptr;
  };

  if (!_match_set(tables_->add_constraint_tokens, false) &&
      (!dialect().alter_table_add_required_for_each_column || _match_text_seq("COLUMNS"))) {
    Expr* schema = _parse_schema();
    if (schema != nullptr) return {schema};
    return _parse_csv([&] { return _parse_column_def_with_exists(); });
  }
  return _parse_csv(parse_add_alteration);
}

Expr* Parser::_parse_alter_table_alter() {
  if (_match_texts(tables_->alter_alter_parsers)) {
    return tables_->alter_alter_parsers.at(upper(_prev->text))(*this);
  }

  // Many dialects take ALTER [COLUMN] without a keyword after ALTER.
  _match(TT::COLUMN);
  Expr* column = _parse_field(true);

  if (_match_pair(TT::DROP, TT::DEFAULT)) {
    return build(exp::AlterColumn, {{key::this_, column}, {key::drop, true}});
  }
  if (_match_pair(TT::SET, TT::DEFAULT)) {
    return build(exp::AlterColumn, {{key::this_, column}, {key::default_, _parse_disjunction()}});
  }
  if (_match(TT::COMMENT)) {
    return build(exp::AlterColumn, {{key::this_, column}, {key::comment, _parse_string()}});
  }
  if (_match_text_seq({"DROP", "NOT", "NULL"})) {
    return build(exp::AlterColumn,
                 {{key::this_, column}, {key::drop, true}, {key::allow_null, true}});
  }
  if (_match_text_seq({"SET", "NOT", "NULL"})) {
    return build(exp::AlterColumn, {{key::this_, column}, {key::allow_null, false}});
  }
  if (_match_text_seq({"SET", "VISIBLE"})) {
    return build(exp::AlterColumn, {{key::this_, column}, {key::visible, "VISIBLE"}});
  }
  if (_match_text_seq({"SET", "INVISIBLE"})) {
    return build(exp::AlterColumn, {{key::this_, column}, {key::visible, "INVISIBLE"}});
  }

  _match_text_seq({"SET", "DATA"});
  _match_text_seq("TYPE");
  Expr* dtype = _parse_types();
  Expr* collate = _match(TT::COLLATE) ? _parse_term() : nullptr;
  Expr* using_ = _match(TT::USING) ? _parse_disjunction() : nullptr;
  return build(
      exp::AlterColumn,
      {{key::this_, column}, {key::dtype, dtype}, {key::collate, collate}, {key::using_, using_}});
}

Expr* Parser::_parse_alter_diststyle() {
  if (_match_texts({"ALL", "EVEN", "AUTO"})) {
    return build(exp::AlterDistStyle, {{key::this_, var(upper(_prev->text))}});
  }
  _match_text_seq({"KEY", "DISTKEY"});
  return build(exp::AlterDistStyle, {{key::this_, _parse_column()}});
}

Expr* Parser::_parse_alter_sortkey(std::optional<bool> compound) {
  Value compound_value = compound ? Value(*compound) : Value();
  if (compound.value_or(false)) _match_text_seq("SORTKEY");

  if (_match(TT::L_PAREN, false)) {
    Exprs columns = _parse_wrapped_id_vars();
    return build(exp::AlterSortKey, {{key::expressions, columns}, {key::compound, compound_value}});
  }

  _match_texts({"AUTO", "NONE"});
  return build(exp::AlterSortKey,
               {{key::this_, var(upper(_prev->text))}, {key::compound, compound_value}});
}

Exprs Parser::_parse_alter_table_drop() {
  int64_t index = _index - 1;

  bool partition_exists = _parse_exists();
  if (_match(TT::PARTITION, false)) {
    std::optional<bool> exists;
    if (partition_exists) exists = true;
    return _parse_csv([&] { return _parse_drop_partition(exists); });
  }

  _retreat(index);
  return _parse_csv([&] { return _parse_alter_drop_action(); });
}

Expr* Parser::_parse_alter_table_rename() {
  if (_match(TT::COLUMN) ||
      (!tables_->alter_rename_requires_column && !_match_text_seq("TO", false))) {
    bool exists = _parse_exists();
    Expr* old_column = _parse_column();
    bool to = _match_text_seq("TO");
    Expr* new_column = _parse_column();

    if (old_column == nullptr || !to || new_column == nullptr) return nullptr;

    return build(exp::RenameColumn,
                 {{key::this_, old_column}, {key::to, new_column}, {key::exists, exists}});
  }

  _match_text_seq("TO");
  return build(exp::AlterRename, {{key::this_, _parse_table(true)}});
}

Expr* Parser::_parse_alter_table_set() {
  Expr* alter_set = build(exp::AlterSet);

  if (_match(TT::L_PAREN, false) || _match_text_seq({"TABLE", "PROPERTIES"})) {
    alter_set->set(key::expressions, _parse_wrapped_csv([&] { return _parse_assignment(); }));
  } else if (_match_text_seq("FILESTREAM_ON", false)) {
    alter_set->set(key::expressions, Exprs{_parse_assignment()});
  } else if (_match_texts({"LOGGED", "UNLOGGED"})) {
    alter_set->set(key::option, var(upper(_prev->text)));
  } else if (_match_text_seq("WITHOUT") && _match_texts({"CLUSTER", "OIDS"})) {
    alter_set->set(key::option, var("WITHOUT " + upper(_prev->text)));
  } else if (_match_text_seq("LOCATION")) {
    alter_set->set(key::location, _parse_field());
  } else if (_match_text_seq({"ACCESS", "METHOD"})) {
    alter_set->set(key::access_method, _parse_field());
  } else if (_match_text_seq("TABLESPACE")) {
    alter_set->set(key::tablespace, _parse_field());
  } else if (_match_text_seq({"FILE", "FORMAT"}) || _match_text_seq("FILEFORMAT")) {
    alter_set->set(key::file_format, Exprs{_parse_field()});
  } else if (_match_text_seq("STAGE_FILE_FORMAT")) {
    alter_set->set(key::file_format, _parse_wrapped_options());
  } else if (_match_text_seq("STAGE_COPY_OPTIONS")) {
    alter_set->set(key::copy_options, _parse_wrapped_options());
  } else if (_match_text_seq("TAG") || _match_text_seq("TAGS")) {
    alter_set->set(key::tag, _parse_csv([&] { return _parse_assignment(); }));
  } else {
    if (_match_text_seq("SERDE")) alter_set->set(key::serde, _parse_field());

    Expr* properties = _parse_wrapped([&] { return _parse_properties(); }, true);
    alter_set->set(key::expressions, Exprs{properties});
  }
  return alter_set;
}

Expr* Parser::_parse_alter_session() {
  if (_match(TT::SET)) {
    Exprs expressions = _parse_csv([&] { return _parse_set_item_assignment(); });
    return build(exp::AlterSession, {{key::expressions, expressions}, {key::unset, false}});
  }

  _match_text_seq("UNSET");
  Exprs expressions = _parse_csv([&] {
    return build(exp::SetItem, {{key::this_, _parse_id_var(true)}});
  });
  return build(exp::AlterSession, {{key::expressions, expressions}, {key::unset, true}});
}

Expr* Parser::_parse_alter() {
  const Token* start = _prev;

  bool iceberg = _match_text_seq("ICEBERG");

  const Token* alter_token = _match_set(tables_->alterables) ? _prev : nullptr;
  if (alter_token == nullptr) return _parse_as_command(start);
  if (iceberg && alter_token->token_type != TT::TABLE) return _parse_as_command(start);

  bool exists = _parse_exists();
  bool only = _match_text_seq("ONLY");

  Expr* this_ = nullptr;
  bool check = false;
  Expr* cluster = nullptr;
  if (alter_token->token_type != TT::SESSION) {
    this_ = _parse_table(true, false, nullptr, false, false, tables_->alter_table_partitions);
    check = _match_text_seq({"WITH", "CHECK"});
    cluster = _match(TT::ON) ? _parse_on_property() : nullptr;

    if (present(_next)) _advance();
  }

  const auto& parsers = tables_->alter_parsers;
  auto it = present(_prev) ? parsers.find(upper(_prev->text)) : parsers.end();
  if (it != parsers.end()) {
    Exprs actions = it->second(*this).nodes();
    bool not_valid = _match_text_seq({"NOT", "VALID"});

    Exprs options;
    auto add_option = [&](const Parsed& parsed) {
      for (Expr* node : parsed.nodes()) options.push_back(node);
    };
    Parsed last = _parse_property();
    add_option(last);
    while (_match(TT::COMMA)) {
      if (!last.is_list) _add_comments(last.node);
      last = _parse_property();
      add_option(last);
    }

    bool cascade = dialect().alter_table_supports_cascade && _match_text_seq("CASCADE");

    if (!present(_curr) && !actions.empty()) {
      return build(exp::Alter, {{key::this_, this_},
                                {key::kind, upper(alter_token->text)},
                                {key::exists, exists},
                                {key::actions, actions},
                                {key::only, only},
                                {key::options, options},
                                {key::cluster, cluster},
                                {key::not_valid, not_valid},
                                {key::check, check},
                                {key::cascade, cascade},
                                {key::iceberg, iceberg}});
    }
  }

  return _parse_as_command(start);
}

}  // namespace sqlkit
