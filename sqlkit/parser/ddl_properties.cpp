// DDL properties: the property loop of CREATE and the rules behind PROPERTY_PARSERS (storage,
// partitioning, row formats, security, dictionaries, Teradata's table options, ...).
#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// The generic SQL of an identifier, as the reference's str() of one gives it.
std::string identifier_sql(const Expr* node) {
  if (!node->is(exp::Identifier) || !node->arg(key::quoted).boolean()) {
    return std::string(node->name());
  }
  std::string out = "\"";
  for (char c : node->name()) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// The parts of a Column from catalog down to the column name.
Exprs column_parts(const Expr* column) {
  Exprs parts;
  for (ArgKey k : {key::catalog, key::db, key::table, key::this_}) {
    if (Expr* part = column->arg(k).node()) parts.push_back(part);
  }
  return parts;
}

// The keyword arguments a property rule takes before the reference's rule refuses them; a rule
// not listed takes none.
bool accepts_property_args(const std::string& name, const PropertyArgs& kwargs) {
  bool has_no = kwargs.no.value_or(false);
  bool has_default = kwargs.default_.value_or(false);
  bool has_min = kwargs.minimum.value_or(false);
  bool has_max = kwargs.maximum.value_or(false);
  bool has_other = kwargs.dual.value_or(false) || kwargs.before.value_or(false) ||
                   kwargs.after.value_or(false) || kwargs.local.has_value();
  bool any = has_no || has_default || has_min || has_max || has_other;
  if (name == "COLLATE" || name == "JOURNAL") return true;
  if (name == "CHARSET" || name == "CHARACTER SET") {
    return !(has_no || has_min || has_max || has_other);
  }
  if (name == "DATABLOCKSIZE") return !(has_no || has_other);
  if (name == "FALLBACK" || name == "LOG") return !(has_default || has_min || has_max || has_other);
  if (name == "MERGEBLOCKRATIO") return !(has_min || has_max || has_other);
  return !any;
}

}  // namespace

Parsed Parser::_parse_property_before() {
  // Only Teradata puts properties before the schema.
  _match(TT::COMMA);

  PropertyArgs kwargs;
  if (_match_text_seq("NO")) kwargs.no = true;
  if (_match_text_seq("DUAL")) kwargs.dual = true;
  if (_match_text_seq("BEFORE")) kwargs.before = true;
  if (_match_text_seq("DEFAULT")) kwargs.default_ = true;
  if (_match_text_seq("LOCAL")) {
    kwargs.local = "LOCAL";
  } else if (_match_text_seq({"NOT", "LOCAL"})) {
    kwargs.local = "NOT LOCAL";
  }
  if (_match_text_seq("AFTER")) kwargs.after = true;
  if (_match_texts({"MIN", "MINIMUM"})) kwargs.minimum = true;
  if (_match_texts({"MAX", "MAXIMUM"})) kwargs.maximum = true;

  if (_match_texts(tables_->property_parsers)) {
    std::string name = upper(_prev->text);
    if (!accepts_property_args(name, kwargs)) {
      raise_error("Cannot parse property '" + _prev->text + "'");
      return {};
    }
    return tables_->property_parsers.at(name)(*this, kwargs);
  }
  return {};
}

Exprs Parser::_parse_wrapped_properties() {
  return _parse_wrapped([&] {
    Exprs items;
    auto add = [&](const Parsed& parsed) {
      for (Expr* node : parsed.nodes()) items.push_back(node);
    };
    Parsed last = _parse_property();
    add(last);
    while (_match(TT::COMMA)) {
      // Comments after a comma go to the property before it.
      if (!last.is_list) _add_comments(last.node);
      last = _parse_property();
      add(last);
    }
    return items;
  });
}

Parsed Parser::_parse_property() {
  const auto& parsers = tables_->property_parsers;
  if (_match_texts(parsers)) return parsers.at(upper(_prev->text))(*this, {});

  if (_match(TT::DEFAULT) && _match_texts(parsers)) {
    PropertyArgs kwargs;
    kwargs.default_ = true;
    return parsers.at(upper(_prev->text))(*this, kwargs);
  }

  if (_match_text_seq({"COMPOUND", "SORTKEY"})) return _parse_sortkey(true);

  if (_match_text_seq({"PARAMETER", "STYLE", "PANDAS"})) {
    return build(exp::ParameterStyleProperty, {{key::this_, "PANDAS"}});
  }

  int64_t index = _index;
  if (Expr* seq_props = _parse_sequence_properties()) return seq_props;

  _retreat(index);
  Expr* prop_key = _parse_column();
  if (!_match(TT::EQ)) {
    _retreat(index);
    return {};
  }

  // A dotted key becomes a Dot, a plain one a Var.
  if (prop_key != nullptr && prop_key->is(exp::Column)) {
    Exprs parts = column_parts(prop_key);
    if (parts.size() > 1) {
      Exprs copies;
      for (Expr* part : parts) copies.push_back(part->copy());
      prop_key = Dot::build(arena(), copies);
    } else {
      prop_key = var(prop_key->name());
    }
  }

  Expr* value = _parse_bitwise();
  if (value == nullptr) value = _parse_var(true);
  // A bare name as the value is a Var, not a column.
  if (value != nullptr && value->is(exp::Column)) value = var(value->name());

  return build(exp::Property, {{key::this_, prop_key}, {key::value, value}});
}

Expr* Parser::_parse_stored() {
  if (_match_text_seq("BY")) {
    return build(exp::StorageHandlerProperty, {{key::this_, _parse_var_or_string()}});
  }

  _match(TT::ALIAS);
  Expr* input_format = _match_text_seq("INPUTFORMAT") ? _parse_string() : nullptr;
  Expr* output_format = _match_text_seq("OUTPUTFORMAT") ? _parse_string() : nullptr;

  Expr* this_;
  if (input_format != nullptr || output_format != nullptr) {
    this_ = build(exp::InputOutputFormat,
                  {{key::input_format, input_format}, {key::output_format, output_format}});
  } else {
    this_ = _parse_var_or_string();
    if (this_ == nullptr) this_ = _parse_number();
    if (this_ == nullptr) this_ = _parse_id_var();
  }
  return build(exp::FileFormatProperty, {{key::this_, this_}, {key::hive_format, true}});
}

Expr* Parser::_parse_unquoted_field() {
  Expr* field = _parse_field();
  if (field != nullptr && field->is(exp::Identifier) && !field->arg(key::quoted).boolean()) {
    field = sqlkit::var(arena(), field);
  }
  return field;
}

Expr* Parser::_parse_property_assignment(const NodeClass* exp_class, const PropertyArgs& kwargs) {
  _match(TT::EQ);
  _match(TT::ALIAS);

  Expr* node = make(exp_class, {{key::this_, _parse_unquoted_field()}});
  if (kwargs.no) node->set(key::no, *kwargs.no);
  if (kwargs.dual) node->set(key::dual, *kwargs.dual);
  if (kwargs.before) node->set(key::before, *kwargs.before);
  if (kwargs.default_) node->set(key::default_, *kwargs.default_);
  if (kwargs.local) node->set(key::local, *kwargs.local);
  if (kwargs.after) node->set(key::after, *kwargs.after);
  if (kwargs.minimum) node->set(key::minimum, *kwargs.minimum);
  if (kwargs.maximum) node->set(key::maximum, *kwargs.maximum);
  return expression(node);
}

Expr* Parser::_parse_properties(std::optional<bool> before) {
  Exprs properties;
  while (true) {
    Parsed prop = before.value_or(false) ? _parse_property_before() : _parse_property();
    if (prop.empty()) break;
    for (Expr* p : prop.nodes()) properties.push_back(p);
  }
  if (properties.empty()) return nullptr;
  return build(exp::Properties, {{key::expressions, properties}});
}

Expr* Parser::_parse_fallback(bool no) {
  bool protection = _match_text_seq("PROTECTION");
  return build(exp::FallbackProperty, {{key::no, no}, {key::protection, protection}});
}

Expr* Parser::_parse_sql_security() {
  bool found = _match_texts(tables_->security_property_keywords);
  std::string keyword = found ? upper(_prev->text) : std::string();
  return build(exp::SqlSecurityProperty, {{key::this_, found ? ValueRef(keyword) : Value(false)}});
}

Expr* Parser::_parse_settings_property() {
  Exprs expressions = _parse_csv([&] { return _parse_assignment(); });
  return build(exp::SettingsProperty, {{key::expressions, expressions}});
}

Expr* Parser::_parse_volatile_property() {
  const Token* pre_volatile_token = _index >= 2 ? &_tokens[_index - 2] : nullptr;
  if (pre_volatile_token != nullptr &&
      tables_->pre_volatile_tokens.contains(pre_volatile_token->token_type)) {
    return make(exp::VolatileProperty);
  }
  return build(exp::StabilityProperty, {{key::this_, string_literal("VOLATILE")}});
}

Expr* Parser::_parse_retention_period() {
  // T-SQL's HISTORY_RETENTION_PERIOD: {INFINITE | <number> DAY | DAYS | MONTH ...}.
  Expr* number = _parse_number();
  std::string number_str = number != nullptr ? std::string(number->name()) + " " : "";
  Expr* unit = _parse_var(true);
  return var(number_str + (unit != nullptr ? std::string(unit->name()) : "None"));
}

Expr* Parser::_parse_system_versioning_property(bool with_) {
  _match(TT::EQ);
  Expr* prop = build(exp::WithSystemVersioningProperty, {{key::on, true}, {key::with_, with_}});

  if (_match_text_seq("OFF")) {
    prop->set(key::on, false);
    return prop;
  }

  _match(TT::ON);
  if (_match(TT::L_PAREN)) {
    while (present(_curr) && !_match(TT::R_PAREN)) {
      // The reference loops forever on an item it does not know; stop there instead.
      const auto start = _index;
      if (_match_text_seq({"HISTORY_TABLE", "="})) {
        prop->set(key::this_, _parse_table_parts());
      } else if (_match_text_seq({"DATA_CONSISTENCY_CHECK", "="})) {
        const Token* token = _advance_any();
        prop->set(key::data_consistency, token != nullptr ? ValueRef(upper(_prev->text)) : Value());
      } else if (_match_text_seq({"HISTORY_RETENTION_PERIOD", "="})) {
        prop->set(key::retention_period, _parse_retention_period());
      }
      if (!_match(TT::COMMA) && _index == start) break;
    }
  }
  return prop;
}

Expr* Parser::_parse_data_deletion_property() {
  _match(TT::EQ);
  bool on = _match_text_seq("ON") || !_match_text_seq("OFF");
  Expr* prop = build(exp::DataDeletionProperty, {{key::on, on}});

  if (_match(TT::L_PAREN)) {
    while (present(_curr) && !_match(TT::R_PAREN)) {
      const auto start = _index;
      if (_match_text_seq({"FILTER_COLUMN", "="})) {
        prop->set(key::filter_column, _parse_column());
      } else if (_match_text_seq({"RETENTION_PERIOD", "="})) {
        prop->set(key::retention_period, _parse_retention_period());
      }
      if (!_match(TT::COMMA) && _index == start) break;
    }
  }
  return prop;
}

Expr* Parser::_parse_distributed_property() {
  std::string kind = "HASH";
  Value expressions;
  Exprs hash_columns;
  if (_match_text_seq({"BY", "HASH"})) {
    hash_columns = _parse_wrapped_csv([&] { return _parse_id_var(); });
    expressions = Value::list_in(arena(), hash_columns);
  } else if (_match_text_seq({"BY", "RANDOM"})) {
    kind = "RANDOM";
  }

  // Without BUCKETS the number of buckets is AUTO.
  Expr* buckets = nullptr;
  if (_match_text_seq("BUCKETS") && !_match_text_seq("AUTO")) buckets = _parse_number();

  Expr* order = _parse_order();
  return build(exp::DistributedByProperty, {{key::expressions, expressions},
                                            {key::kind, kind},
                                            {key::buckets, buckets},
                                            {key::order, order}});
}

Expr* Parser::_parse_composite_key_property(const NodeClass* expr_type) {
  _match_text_seq("KEY");
  Exprs expressions = _parse_wrapped_id_vars();
  return build(expr_type, {{key::expressions, expressions}});
}

Parsed Parser::_parse_with_property() {
  if (_match_text_seq({"(", "SYSTEM_VERSIONING"})) {
    Expr* prop = _parse_system_versioning_property(true);
    _match_r_paren();
    return prop;
  }

  if (_match(TT::L_PAREN, false)) return _parse_wrapped_properties();

  if (_match_text_seq("JOURNAL")) return _parse_withjournaltable();

  if (_match_texts(tables_->view_attributes)) {
    return build(exp::ViewAttributeProperty, {{key::this_, upper(_prev->text)}});
  }

  if (_match_text_seq("DATA")) return _parse_withdata(false);
  if (_match_text_seq({"NO", "DATA"})) return _parse_withdata(true);

  if (_match(TT::SERDE_PROPERTIES, false)) return _parse_serde_properties(true);

  if (_match(TT::SCHEMA)) {
    Expr* binding = _parse_var_from_options(tables_->schema_binding_options);
    return build(exp::WithSchemaBindingProperty, {{key::this_, binding}});
  }

  if (_match_texts(tables_->procedure_options, false)) {
    Exprs options = _parse_csv([&] { return _parse_procedure_option(); });
    return build(exp::WithProcedureOptions, {{key::expressions, options}});
  }

  if (!present(_next)) return {};

  return _parse_withisolatedloading();
}

Expr* Parser::_parse_procedure_option() {
  if (_match_text_seq({"EXECUTE", "AS"})) {
    Expr* this_ = _parse_var_from_options(tables_->execute_as_options, false);
    if (this_ == nullptr) this_ = _parse_string();
    return build(exp::ExecuteAsProperty, {{key::this_, this_}});
  }
  return _parse_var_from_options(tables_->procedure_options);
}

Expr* Parser::_parse_definer() {
  // MySQL's DEFINER = user@host.
  _match(TT::EQ);

  Expr* user = _parse_id_var();
  _match(TT::PARAMETER);
  std::string host;
  if (Expr* host_id = _parse_id_var()) {
    host = identifier_sql(host_id);
  } else if (_match(TT::MOD)) {
    host = _prev->text;
  }

  if (user == nullptr || host.empty()) return nullptr;
  return make(exp::DefinerProperty, {{key::this_, identifier_sql(user) + "@" + host}});
}

Expr* Parser::_parse_withjournaltable() {
  _match(TT::TABLE);
  _match(TT::EQ);
  return build(exp::WithJournalTableProperty, {{key::this_, _parse_table_parts()}});
}

Expr* Parser::_parse_log(bool no) { return build(exp::LogProperty, {{key::no, no}}); }

Expr* Parser::_parse_journal(const PropertyArgs& kwargs) {
  Expr* node = make(exp::JournalProperty);
  if (kwargs.no) node->set(key::no, *kwargs.no);
  if (kwargs.dual) node->set(key::dual, *kwargs.dual);
  if (kwargs.before) node->set(key::before, *kwargs.before);
  if (kwargs.default_) node->set(key::default_, *kwargs.default_);
  if (kwargs.local) node->set(key::local, *kwargs.local);
  if (kwargs.after) node->set(key::after, *kwargs.after);
  if (kwargs.minimum) node->set(key::minimum, *kwargs.minimum);
  if (kwargs.maximum) node->set(key::maximum, *kwargs.maximum);
  return expression(node);
}

Expr* Parser::_parse_checksum() {
  _match(TT::EQ);

  Value on;
  if (_match(TT::ON)) {
    on = true;
  } else if (_match_text_seq("OFF")) {
    on = false;
  }
  bool default_ = _match(TT::DEFAULT);
  return build(exp::ChecksumProperty, {{key::on, on}, {key::default_, default_}});
}

Expr* Parser::_parse_cluster(bool wrapped) {
  auto ordered = [&] { return _parse_ordered(); };
  Exprs expressions = wrapped ? _parse_wrapped_csv(ordered) : _parse_csv(ordered);
  return build(exp::Cluster, {{key::expressions, expressions}});
}

Expr* Parser::_parse_clustered_by() {
  _match_text_seq("BY");

  _match_l_paren();
  Exprs expressions = _parse_csv([&] { return _parse_column(); });
  _match_r_paren();

  Value sorted_by;
  Exprs sorted_items;
  if (_match_text_seq({"SORTED", "BY"})) {
    _match_l_paren();
    sorted_items = _parse_csv([&] { return _parse_ordered(); });
    _match_r_paren();
    sorted_by = Value::list_in(arena(), sorted_items);
  }

  _match(TT::INTO);
  Expr* buckets = _parse_number();
  _match_text_seq("BUCKETS");

  return build(
      exp::ClusteredByProperty,
      {{key::expressions, expressions}, {key::sorted_by, sorted_by}, {key::buckets, buckets}});
}

Expr* Parser::_parse_copy_property() {
  if (!_match_text_seq("GRANTS")) {
    _retreat(_index - 1);
    return nullptr;
  }
  return build(exp::CopyGrantsProperty);
}

Expr* Parser::_parse_freespace() {
  _match(TT::EQ);
  Expr* number = _parse_number();
  bool percent = _match(TT::PERCENT);
  return build(exp::FreespaceProperty, {{key::this_, number}, {key::percent, percent}});
}

Expr* Parser::_parse_mergeblockratio(bool no, bool default_) {
  if (_match(TT::EQ)) {
    Expr* number = _parse_number();
    bool percent = _match(TT::PERCENT);
    return build(exp::MergeBlockRatioProperty, {{key::this_, number}, {key::percent, percent}});
  }
  return build(exp::MergeBlockRatioProperty, {{key::no, no}, {key::default_, default_}});
}

Expr* Parser::_parse_datablocksize(std::optional<bool> default_, std::optional<bool> minimum,
                                   std::optional<bool> maximum) {
  _match(TT::EQ);
  Expr* size = _parse_number();

  Value units;
  if (_match_texts({"BYTES", "KBYTES", "KILOBYTES"})) units = Value::text_in(arena(), _prev->text);

  auto opt = [](std::optional<bool> v) { return v ? Value(*v) : Value(); };
  return build(exp::DataBlocksizeProperty, {{key::size, size},
                                            {key::units, units},
                                            {key::default_, opt(default_)},
                                            {key::minimum, opt(minimum)},
                                            {key::maximum, opt(maximum)}});
}

Expr* Parser::_parse_blockcompression() {
  _match(TT::EQ);
  bool always = _match_text_seq("ALWAYS");
  bool manual = _match_text_seq("MANUAL");
  bool never = _match_text_seq("NEVER");
  bool default_ = _match_text_seq("DEFAULT");

  Expr* autotemp = _match_text_seq("AUTOTEMP") ? _parse_schema() : nullptr;

  return build(exp::BlockCompressionProperty, {{key::always, always},
                                               {key::manual, manual},
                                               {key::never, never},
                                               {key::default_, default_},
                                               {key::autotemp, autotemp}});
}

Expr* Parser::_parse_withisolatedloading() {
  int64_t index = _index;
  bool no = _match_text_seq("NO");
  bool concurrent = _match_text_seq("CONCURRENT");

  if (!_match_text_seq({"ISOLATED", "LOADING"})) {
    _retreat(index);
    return nullptr;
  }

  Expr* target = _parse_var_from_options(tables_->isolated_loading_options, false);
  return build(exp::IsolatedLoadingProperty,
               {{key::no, no}, {key::concurrent, concurrent}, {key::target, target}});
}

Expr* Parser::_parse_locking() {
  std::string kind;
  if (_match(TT::TABLE)) {
    kind = "TABLE";
  } else if (_match(TT::VIEW)) {
    kind = "VIEW";
  } else if (_match(TT::ROW)) {
    kind = "ROW";
  } else if (_match_text_seq("DATABASE")) {
    kind = "DATABASE";
  }

  Expr* this_ =
      kind == "DATABASE" || kind == "TABLE" || kind == "VIEW" ? _parse_table_parts() : nullptr;

  std::string for_or_in;
  if (_match(TT::FOR)) {
    for_or_in = "FOR";
  } else if (_match(TT::IN)) {
    for_or_in = "IN";
  }

  std::string lock_type;
  if (_match_text_seq("ACCESS")) {
    lock_type = "ACCESS";
  } else if (_match_texts({"EXCL", "EXCLUSIVE"})) {
    lock_type = "EXCLUSIVE";
  } else if (_match_text_seq("SHARE")) {
    lock_type = "SHARE";
  } else if (_match_text_seq("READ")) {
    lock_type = "READ";
  } else if (_match_text_seq("WRITE")) {
    lock_type = "WRITE";
  } else if (_match_text_seq("CHECKSUM")) {
    lock_type = "CHECKSUM";
  }

  bool override_ = _match_text_seq("OVERRIDE");

  auto text = [](const std::string& s) { return s.empty() ? Value() : ValueRef(s); };
  return build(exp::LockingProperty, {{key::this_, this_},
                                      {key::kind, text(kind)},
                                      {key::for_or_in, text(for_or_in)},
                                      {key::lock_type, text(lock_type)},
                                      {key::override, override_}});
}

Exprs Parser::_parse_partition_by() {
  if (_match(TT::PARTITION_BY)) return _parse_csv([&] { return _parse_disjunction(); });
  return {};
}

Expr* Parser::_parse_partition_bound_spec() {
  auto parse_partition_bound_expr = [&]() -> Expr* {
    if (_match_text_seq("MINVALUE")) return var("MINVALUE");
    if (_match_text_seq("MAXVALUE")) return var("MAXVALUE");
    return _parse_bitwise();
  };

  Value this_;
  Exprs in_values;
  Expr* expression = nullptr;
  Value from_expressions;
  Value to_expressions;
  Exprs from_items;
  Exprs to_items;

  if (_match(TT::IN)) {
    in_values = _parse_wrapped_csv([&] { return _parse_bitwise(); });
    this_ = Value::list_in(arena(), in_values);
  } else if (_match(TT::FROM)) {
    from_items = _parse_wrapped_csv(parse_partition_bound_expr);
    from_expressions = Value::list_in(arena(), from_items);
    _match_text_seq("TO");
    to_items = _parse_wrapped_csv(parse_partition_bound_expr);
    to_expressions = Value::list_in(arena(), to_items);
  } else if (_match_text_seq({"WITH", "(", "MODULUS"})) {
    this_ = _parse_number();
    _match_text_seq({",", "REMAINDER"});
    expression = _parse_number();
    _match_r_paren();
  } else {
    raise_error("Failed to parse partition bound spec.");
  }

  return build(exp::PartitionBoundSpec, {{key::this_, this_},
                                         {key::expression, expression},
                                         {key::from_expressions, from_expressions},
                                         {key::to_expressions, to_expressions}});
}

Expr* Parser::_parse_partitioned_of() {
  // PostgreSQL's PARTITION OF parent FOR VALUES ... | DEFAULT.
  if (!_match_text_seq("OF")) {
    _retreat(_index - 1);
    return nullptr;
  }

  Expr* this_ = _parse_table(true);

  Expr* expression = nullptr;
  if (_match(TT::DEFAULT)) {
    expression = var("DEFAULT");
  } else if (_match_text_seq({"FOR", "VALUES"})) {
    expression = _parse_partition_bound_spec();
  } else {
    raise_error("Expecting either DEFAULT or FOR VALUES clause.");
  }
  return build(exp::PartitionedOfProperty, {{key::this_, this_}, {key::expression, expression}});
}

Expr* Parser::_parse_partitioned_by() {
  _match(TT::EQ);
  Expr* this_ = _parse_schema();
  if (this_ == nullptr) this_ = _parse_bracket(_parse_field());
  return build(exp::PartitionedByProperty, {{key::this_, this_}});
}

Expr* Parser::_parse_partitioned_by_bucket_or_truncate() {
  if (!_match(TT::L_PAREN, false)) {
    // Without parentheses BUCKET and TRUNCATE are plain names.
    _retreat(_index - 1);
    return nullptr;
  }

  const NodeClass* klass =
      upper(_prev->text) == "BUCKET" ? exp::PartitionedByBucket : exp::PartitionByTruncate;

  Exprs args = _parse_wrapped_csv([&] {
    Expr* arg = _parse_primary();
    return arg != nullptr ? arg : _parse_column();
  });
  Expr* this_ = args.size() > 0 ? args[0] : nullptr;
  Expr* expression = args.size() > 1 ? args[1] : nullptr;

  // Hive writes bucket(<number>, <column>), Trino the reverse; the column goes first.
  if (this_ != nullptr && this_->is(exp::Literal)) std::swap(this_, expression);

  return build(klass, {{key::this_, this_}, {key::expression, expression}});
}

Expr* Parser::_parse_withdata(bool no) {
  Value statistics;
  if (_match_text_seq({"AND", "STATISTICS"})) {
    statistics = true;
  } else if (_match_text_seq({"AND", "NO", "STATISTICS"})) {
    statistics = false;
  }
  return build(exp::WithDataProperty, {{key::no, no}, {key::statistics, statistics}});
}

Expr* Parser::_parse_contains_property() {
  if (_match_text_seq("SQL"))
    return build(exp::SqlReadWriteProperty, {{key::this_, "CONTAINS SQL"}});
  return nullptr;
}

Expr* Parser::_parse_modifies_property() {
  if (_match_text_seq({"SQL", "DATA"})) {
    return build(exp::SqlReadWriteProperty, {{key::this_, "MODIFIES SQL DATA"}});
  }
  return nullptr;
}

Expr* Parser::_parse_no_property() {
  if (_match_text_seq({"PRIMARY", "INDEX"})) return make(exp::NoPrimaryIndexProperty);
  if (_match_text_seq("SQL")) return build(exp::SqlReadWriteProperty, {{key::this_, "NO SQL"}});
  return nullptr;
}

Expr* Parser::_parse_on_property() {
  if (_match_text_seq({"COMMIT", "PRESERVE", "ROWS"})) return make(exp::OnCommitProperty);
  if (_match_text_seq({"COMMIT", "DELETE", "ROWS"})) {
    return make(exp::OnCommitProperty, {{key::delete_, true}});
  }
  return build(exp::OnProperty, {{key::this_, _parse_schema(_parse_id_var())}});
}

Expr* Parser::_parse_reads_property() {
  if (_match_text_seq({"SQL", "DATA"})) {
    return build(exp::SqlReadWriteProperty, {{key::this_, "READS SQL DATA"}});
  }
  return nullptr;
}

Expr* Parser::_parse_distkey() {
  Expr* this_ = _parse_wrapped([&] { return _parse_id_var(); });
  return build(exp::DistKeyProperty, {{key::this_, this_}});
}

Expr* Parser::_parse_create_like() {
  Expr* table = _parse_table(true);

  Exprs options;
  while (_match_texts({"INCLUDING", "EXCLUDING"})) {
    std::string this_ = upper(_prev->text);
    Expr* id_var = _parse_id_var();
    if (id_var == nullptr) return nullptr;
    options.push_back(
        build(exp::Property,
              {{key::this_, this_}, {key::value, var(upper(id_var->arg(key::this_).text()))}}));
  }
  return build(exp::LikeProperty, {{key::this_, table}, {key::expressions, options}});
}

Expr* Parser::_parse_sortkey(bool compound) {
  Exprs columns = _parse_wrapped_id_vars();
  return build(exp::SortKeyProperty, {{key::this_, columns}, {key::compound, compound}});
}

Expr* Parser::_parse_character_set(bool default_) {
  _match(TT::EQ);
  Expr* this_ = _parse_var_or_string();
  return build(exp::CharacterSetProperty, {{key::this_, this_}, {key::default_, default_}});
}

Expr* Parser::_parse_remote_with_connection() {
  _match_text_seq({"WITH", "CONNECTION"});
  return build(exp::RemoteWithConnectionModelProperty, {{key::this_, _parse_table_parts()}});
}

Expr* Parser::_parse_returns() {
  Expr* value = nullptr;
  Value null;
  bool is_table = _match(TT::TABLE);

  if (is_table) {
    if (_match(TT::LT)) {
      Exprs fields = _parse_csv([&] { return _parse_struct_types(); });
      value = build(exp::Schema, {{key::this_, "TABLE"}, {key::expressions, fields}});
      if (!_match(TT::GT)) raise_error("Expecting >");
    } else {
      value = _parse_schema(var("TABLE"));
    }
  } else if (_match_text_seq({"NULL", "ON", "NULL", "INPUT"})) {
    null = true;
  } else {
    value = _parse_types();
  }

  return build(exp::ReturnsProperty,
               {{key::this_, value}, {key::is_table, is_table}, {key::null, null}});
}

Expr* Parser::_parse_row() {
  if (!_match(TT::FORMAT)) return nullptr;
  return _parse_row_format();
}

Expr* Parser::_parse_serde_properties(bool with_) {
  int64_t index = _index;
  with_ = with_ || _match_text_seq("WITH");

  if (!_match(TT::SERDE_PROPERTIES)) {
    _retreat(index);
    return nullptr;
  }
  Exprs expressions = _parse_wrapped_properties();
  return build(exp::SerdeProperties, {{key::expressions, expressions}, {key::with_, with_}});
}

Expr* Parser::_parse_row_format(bool match_row) {
  if (match_row && !_match_pair(TT::ROW, TT::FORMAT)) return nullptr;

  if (_match_text_seq("SERDE")) {
    Expr* this_ = _parse_string();
    Expr* serde_properties = _parse_serde_properties();
    return build(exp::RowFormatSerdeProperty,
                 {{key::this_, this_}, {key::serde_properties, serde_properties}});
  }

  _match_text_seq("DELIMITED");

  Expr* node = make(exp::RowFormatDelimitedProperty);
  if (_match_text_seq({"FIELDS", "TERMINATED", "BY"})) {
    node->set(key::fields, _parse_string());
    if (_match_text_seq({"ESCAPED", "BY"})) node->set(key::escaped, _parse_string());
  }
  if (_match_text_seq({"COLLECTION", "ITEMS", "TERMINATED", "BY"})) {
    node->set(key::collection_items, _parse_string());
  }
  if (_match_text_seq({"MAP", "KEYS", "TERMINATED", "BY"}))
    node->set(key::map_keys, _parse_string());
  if (_match_text_seq({"LINES", "TERMINATED", "BY"})) node->set(key::lines, _parse_string());
  if (_match_text_seq({"NULL", "DEFINED", "AS"})) node->set(key::null, _parse_string());
  return expression(node);
}

Expr* Parser::_parse_dict_property(std::string_view this_) {
  Exprs settings;

  _match_l_paren();
  Expr* kind = _parse_id_var();

  if (_match(TT::L_PAREN)) {
    while (true) {
      Expr* setting = _parse_id_var();
      Expr* value = _parse_function();
      if (value == nullptr) value = _parse_primary_or_var();
      if (setting == nullptr && value == nullptr) break;
      settings.push_back(build(exp::DictSubProperty, {{key::this_, setting}, {key::value, value}}));
    }
    _match(TT::R_PAREN);
  }

  _match_r_paren();

  Value kind_text =
      kind != nullptr ? Value::text_in(arena(), kind->arg(key::this_).text()) : Value();
  return build(exp::DictProperty,
               {{key::this_, this_}, {key::kind, kind_text}, {key::settings, settings}});
}

Expr* Parser::_parse_dict_range(std::string_view this_) {
  _match_l_paren();
  Expr* min = nullptr;
  Expr* max = nullptr;
  if (_match_text_seq("MIN")) {
    min = _parse_var();
    if (min == nullptr) min = _parse_primary();
    _match_text_seq("MAX");
    max = _parse_var();
    if (max == nullptr) max = _parse_primary();
  } else {
    max = _parse_var();
    if (max == nullptr) max = _parse_primary();
    min = number_literal("0");
  }
  _match_r_paren();
  return build(exp::DictRange, {{key::this_, this_}, {key::min, min}, {key::max, max}});
}

}  // namespace sqlkit
