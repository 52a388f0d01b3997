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
  // Only DEFAULT is accepted here, as in DEFAULT CHARACTER SET.
  if (name == "CHARSET" || name == "CHARACTER SET") {
    return !(has_no || has_min || has_max || has_other);
  }
  if (name == "DATABLOCKSIZE") return !(has_no || has_other);
  if (name == "FALLBACK" || name == "LOG") return !(has_default || has_min || has_max || has_other);
  if (name == "MERGEBLOCKRATIO") return !(has_min || has_max || has_other);
  return !any;
}

}  // namespace

// Reads the modifiers first and the property name after them, then hands the collected modifiers
// to the rule found under that name. An empty result tells parse_properties to stop.
Parsed Parser::parse_property_before() {
  // Only Teradata puts properties before the schema.
  match_token(TT::COMMA);

  // Each modifier stays unset unless its word is read, so a rule can tell "not written" from
  // false. The words are tried once each in this fixed order, which means NO DUAL AFTER is read in
  // full, while words in another order are not.
  PropertyArgs kwargs;
  if (match_text_seq("NO")) kwargs.no = true;
  if (match_text_seq("DUAL")) kwargs.dual = true;
  if (match_text_seq("BEFORE")) kwargs.before = true;
  if (match_text_seq("DEFAULT")) kwargs.default_ = true;
  if (match_text_seq("LOCAL")) {
    kwargs.local = "LOCAL";
  } else if (match_text_seq({"NOT", "LOCAL"})) {
    kwargs.local = "NOT LOCAL";
  }
  if (match_text_seq("AFTER")) kwargs.after = true;
  if (match_texts({"MIN", "MINIMUM"})) kwargs.minimum = true;
  if (match_texts({"MAX", "MAXIMUM"})) kwargs.maximum = true;

  if (match_texts(tables_->property_parsers)) {
    // The token keeps the spelling of the source, and both the argument check and the table lookup
    // need the upper-case name.
    std::string name = upper(prev_token->text);
    // The check comes before the call because every rule has the same signature and would
    // otherwise receive modifiers that do not apply to it. For instance, MINIMUM fits
    // DATABLOCKSIZE but not FALLBACK.
    if (!accepts_property_args(name, kwargs)) {
      raise_error("Cannot parse property '" + prev_token->text + "'");
      return {};
    }
    return tables_->property_parsers.at(name)(*this, kwargs);
  }
  return {};
}

// One rule may yield several nodes, so each result is flattened into a single list. The latest
// result is kept in a variable because comments found after the following comma belong to it.
Exprs Parser::parse_wrapped_properties() {
  return parse_wrapped([&] {
    Exprs items;
    auto add = [&](const Parsed& parsed) {
      for (Expr* node : parsed.nodes()) items.push_back(node);
    };
    Parsed last = parse_property();
    add(last);
    while (match_token(TT::COMMA)) {
      // Comments after a comma go to the property before it.
      if (!last.is_list) add_comments(last.node);
      last = parse_property();
      add(last);
    }
    return items;
  });
}

// Tries the registered keywords first, then the multi-word forms, then sequence options, and last
// a generic key = value pair. The generic form has to come last, since it would accept many of the
// names that the earlier branches treat specially. An empty result means no property starts here.
Parsed Parser::parse_property() {
  const auto& parsers = tables_->property_parsers;
  if (match_texts(parsers)) return parsers.at(upper(prev_token->text))(*this, {});

  // DEFAULT in front of a registered name becomes a modifier for that rule, so DEFAULT CHARSET = x
  // reaches the CHARSET rule with default_ set to true.
  if (match_token(TT::DEFAULT) && match_texts(parsers)) {
    PropertyArgs kwargs;
    kwargs.default_ = true;
    return parsers.at(upper(prev_token->text))(*this, kwargs);
  }

  if (match_text_seq({"COMPOUND", "SORTKEY"})) return parse_sortkey(true);

  if (match_text_seq({"PARAMETER", "STYLE", "PANDAS"})) {
    return build(exp::ParameterStyleProperty, {{key::this_, "PANDAS"}});
  }

  // Both the sequence attempt and the generic attempt may consume tokens before they give up, so
  // each failure goes back to this position. Without that, the caller would resume in the middle
  // of a clause that is not a property.
  int64_t index = token_index;
  if (Expr* seq_props = parse_sequence_properties()) return seq_props;

  retreat_to(index);
  Expr* prop_key = parse_column();
  // The equals sign is what makes this a property. A name without one is given back, and the empty
  // result ends the loop in parse_properties.
  if (!match_token(TT::EQ)) {
    retreat_to(index);
    return {};
  }

  // A dotted key becomes a Dot, a plain one a Var.
  if (prop_key != nullptr && prop_key->is(exp::Column)) {
    // For a.b = 1 there are two parts and the key is Dot(a, b); for b = 1 there is one part and
    // the key is Var b. The parts still hang under the Column, so the Dot is built from copies.
    Exprs parts = column_parts(prop_key);
    if (parts.size() > 1) {
      Exprs copies;
      for (Expr* part : parts) copies.push_back(part->copy());
      prop_key = Dot::build(arena(), copies);
    } else {
      prop_key = var(prop_key->name());
    }
  }

  Expr* value = parse_bitwise();
  // Second attempt for a value that does not parse as an expression, such as a word that has a
  // token type of its own.
  if (value == nullptr) value = parse_var(true);
  // A bare name as the value is a Var, not a column.
  if (value != nullptr && value->is(exp::Column)) value = var(value->name());

  return build(exp::Property, {{key::this_, prop_key}, {key::value, value}});
}

// Handles what follows STORED. BY names a storage handler, and everything else is a file format
// with an optional AS before it.
Expr* Parser::parse_stored() {
  if (match_text_seq("BY")) {
    return build(exp::StorageHandlerProperty, {{key::this_, parse_var_or_string()}});
  }

  match_token(TT::ALIAS);
  Expr* input_format = match_text_seq("INPUTFORMAT") ? parse_string() : nullptr;
  Expr* output_format = match_text_seq("OUTPUTFORMAT") ? parse_string() : nullptr;

  Expr* this_;
  // One of the two clauses is enough to choose this form, and the other then stays null. With
  // neither, the format is a single name, string or number, tried in the order below until one
  // matches.
  if (input_format != nullptr || output_format != nullptr) {
    this_ = build(exp::InputOutputFormat,
                  {{key::input_format, input_format}, {key::output_format, output_format}});
  } else {
    this_ = parse_var_or_string();
    if (this_ == nullptr) this_ = parse_number();
    if (this_ == nullptr) this_ = parse_id_var();
  }
  return build(exp::FileFormatProperty, {{key::this_, this_}, {key::hive_format, true}});
}

// Turns an unquoted identifier into a Var, so that a word such as ORC is kept as a keyword-like
// value and not as a reference. A quoted identifier and all other kinds of field pass through
// unchanged.
Expr* Parser::parse_unquoted_field() {
  Expr* field = parse_field();
  if (field != nullptr && field->is(exp::Identifier) && !field->arg(key::quoted).boolean()) {
    // The qualified name picks the free function that takes the arena and a node; plain var would
    // find the member function, which hides it.
    field = sqlkit::var(arena(), field);
  }
  return field;
}

// Shared rule for properties of the shape NAME = value, NAME AS value or NAME value; the caller
// supplies the node class. Both separators are optional.
Expr* Parser::parse_property_assignment(const NodeClass* exp_class, const PropertyArgs& kwargs) {
  match_token(TT::EQ);
  match_token(TT::ALIAS);

  Expr* node = make(exp_class, {{key::this_, parse_unquoted_field()}});
  // Only modifiers that were given are copied, so an argument missing from the node means the word
  // was not written. expression() is called last, when the node has all its arguments.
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

// Collects properties until one attempt returns nothing. An unset argument counts as false and
// selects parse_property. When nothing was found the result is null, not an empty Properties node,
// so a caller can test it directly.
Expr* Parser::parse_properties(std::optional<bool> before) {
  Exprs properties;
  while (true) {
    Parsed prop = before.value_or(false) ? parse_property_before() : parse_property();
    if (prop.empty()) break;
    for (Expr* p : prop.nodes()) properties.push_back(p);
  }
  if (properties.empty()) return nullptr;
  return build(exp::Properties, {{key::expressions, properties}});
}

Expr* Parser::parse_fallback(bool no) {
  bool protection = match_text_seq("PROTECTION");
  return build(exp::FallbackProperty, {{key::no, no}, {key::protection, protection}});
}

// When none of the keywords follows, the argument is set to false and not left unset, so the node
// still shows that the clause was present without a known value.
Expr* Parser::parse_sql_security() {
  bool found = match_texts(tables_->security_property_keywords);
  std::string keyword = found ? upper(prev_token->text) : std::string();
  return build(exp::SqlSecurityProperty, {{key::this_, found ? ValueRef(keyword) : Value(false)}});
}

Expr* Parser::parse_settings_property() {
  Exprs expressions = parse_csv([&] { return parse_assignment(); });
  return build(exp::SettingsProperty, {{key::expressions, expressions}});
}

// VOLATILE has two meanings, and the token before it decides. The keyword itself is already
// consumed and sits at token_index - 1, so the token before it is at token_index - 2; the bound
// check covers a statement that begins with VOLATILE.
Expr* Parser::parse_volatile_property() {
  const Token* pre_volatile_token = token_index >= 2 ? &token_list[token_index - 2] : nullptr;
  if (pre_volatile_token != nullptr &&
      tables_->pre_volatile_tokens.contains(pre_volatile_token->token_type)) {
    return make(exp::VolatileProperty);
  }
  return build(exp::StabilityProperty, {{key::this_, string_literal("VOLATILE")}});
}

// The whole period becomes one Var. For 6 MONTHS the number gives "6 " and the result is 6 MONTHS;
// for INFINITE there is no number, the prefix is empty and the result is INFINITE.
Expr* Parser::parse_retention_period() {
  // T-SQL's HISTORY_RETENTION_PERIOD: {INFINITE | <number> DAY | DAYS | MONTH ...}.
  Expr* number = parse_number();
  std::string number_str = number != nullptr ? std::string(number->name()) + " " : "";
  Expr* unit = parse_var(true);
  return var(number_str + (unit != nullptr ? std::string(unit->name()) : "None"));
}

// The with_ flag records whether the property was written inside WITH (...). In that case the
// outer parenthesis belongs to parse_with_property, which closes it; this method handles only the
// inner option list.
Expr* Parser::parse_system_versioning_property(bool with_) {
  match_token(TT::EQ);
  // The property starts as on, so both a bare clause and an explicit ON keep that value. OFF
  // changes it and returns at once, because no option list is read after it.
  Expr* prop = build(exp::WithSystemVersioningProperty, {{key::on, true}, {key::with_, with_}});

  if (match_text_seq("OFF")) {
    prop->set(key::on, false);
    return prop;
  }

  match_token(TT::ON);
  if (match_token(TT::L_PAREN)) {
    // The closing parenthesis is consumed by the loop condition itself. Options may come in any
    // order, and the comma between them is optional.
    while (present(curr_token) && !match_token(TT::R_PAREN)) {
      // The reference loops forever on an item it does not know; stop there instead.
      const auto start = token_index;
      if (match_text_seq({"HISTORY_TABLE", "="})) {
        prop->set(key::this_, parse_table_parts());
      } else if (match_text_seq({"DATA_CONSISTENCY_CHECK", "="})) {
        // Any token is accepted as the value. After a successful advance it is the previous token,
        // which is why the text is read from prev_token.
        const Token* token = advance_any();
        prop->set(key::data_consistency,
                  token != nullptr ? ValueRef(upper(prev_token->text)) : Value());
      } else if (match_text_seq({"HISTORY_RETENTION_PERIOD", "="})) {
        prop->set(key::retention_period, parse_retention_period());
      }
      if (!match_token(TT::COMMA) && token_index == start) break;
    }
  }
  return prop;
}

Expr* Parser::parse_data_deletion_property() {
  match_token(TT::EQ);
  // ON and a missing keyword both give true; only OFF gives false. The second match runs just when
  // ON was not found.
  bool on = match_text_seq("ON") || !match_text_seq("OFF");
  Expr* prop = build(exp::DataDeletionProperty, {{key::on, on}});

  if (match_token(TT::L_PAREN)) {
    while (present(curr_token) && !match_token(TT::R_PAREN)) {
      const auto start = token_index;
      if (match_text_seq({"FILTER_COLUMN", "="})) {
        prop->set(key::filter_column, parse_column());
      } else if (match_text_seq({"RETENTION_PERIOD", "="})) {
        prop->set(key::retention_period, parse_retention_period());
      }
      // Ends the loop when a pass has read neither an option nor a comma. Without this check an
      // unknown word would be looked at again and again with no progress.
      if (!match_token(TT::COMMA) && token_index == start) break;
    }
  }
  return prop;
}

// HASH is the kind unless BY RANDOM is read. The column list is set only for BY HASH (...), so BY
// HASH (a, b) BUCKETS 10 gives kind HASH, two expressions and buckets 10.
Expr* Parser::parse_distributed_property() {
  std::string kind = "HASH";
  Value expressions;
  Exprs hash_columns;
  if (match_text_seq({"BY", "HASH"})) {
    hash_columns = parse_wrapped_csv([&] { return parse_id_var(); });
    expressions = Value::list_in(arena(), hash_columns);
  } else if (match_text_seq({"BY", "RANDOM"})) {
    kind = "RANDOM";
  }

  // Without BUCKETS the number of buckets is AUTO.
  Expr* buckets = nullptr;
  // BUCKETS AUTO is consumed but leaves buckets null, the same result as leaving the clause out.
  if (match_text_seq("BUCKETS") && !match_text_seq("AUTO")) buckets = parse_number();

  Expr* order = parse_order();
  return build(exp::DistributedByProperty, {{key::expressions, expressions},
                                            {key::kind, kind},
                                            {key::buckets, buckets},
                                            {key::order, order}});
}

// One rule for several key properties that differ only in node class. KEY is optional here, and
// the column names must be in parentheses.
Expr* Parser::parse_composite_key_property(const NodeClass* expr_type) {
  match_text_seq("KEY");
  Exprs expressions = parse_wrapped_id_vars();
  return build(expr_type, {{key::expressions, expressions}});
}

// WITH introduces many unrelated properties, so the branches run from specific to general. The
// order matters where two forms share a first token, as explained at the branches below.
Parsed Parser::parse_with_property() {
  // This must precede the test for a plain parenthesis, which would send SYSTEM_VERSIONING to the
  // generic property list. The opening parenthesis is consumed here, hence the explicit close
  // after the call.
  if (match_text_seq({"(", "SYSTEM_VERSIONING"})) {
    Expr* prop = parse_system_versioning_property(true);
    match_r_paren();
    return prop;
  }

  // Only looks at the parenthesis without consuming it, since parse_wrapped_properties expects to
  // read it. The tests for SERDE_PROPERTIES and the procedure options below peek for the same
  // reason.
  if (match_token(TT::L_PAREN, false)) return parse_wrapped_properties();

  if (match_text_seq("JOURNAL")) return parse_withjournaltable();

  if (match_texts(tables_->view_attributes)) {
    return build(exp::ViewAttributeProperty, {{key::this_, upper(prev_token->text)}});
  }

  if (match_text_seq("DATA")) return parse_withdata(false);
  // Both this form and isolated loading can start with NO. NO followed by DATA is settled here,
  // and NO CONCURRENT ISOLATED LOADING falls through to the last call.
  if (match_text_seq({"NO", "DATA"})) return parse_withdata(true);

  if (match_token(TT::SERDE_PROPERTIES, false)) return parse_serde_properties(true);

  if (match_token(TT::SCHEMA)) {
    Expr* binding = parse_var_from_options(tables_->schema_binding_options);
    return build(exp::WithSchemaBindingProperty, {{key::this_, binding}});
  }

  if (match_texts(tables_->procedure_options, false)) {
    Exprs options = parse_csv([&] { return parse_procedure_option(); });
    return build(exp::WithProcedureOptions, {{key::expressions, options}});
  }

  // Isolated loading needs at least two words, so with no next token there is nothing left to try.
  if (!present(next_token)) return {};

  return parse_withisolatedloading();
}

Expr* Parser::parse_procedure_option() {
  if (match_text_seq({"EXECUTE", "AS"})) {
    // The false argument lets an unknown word come back as null, so that a quoted user name can be
    // tried next.
    Expr* this_ = parse_var_from_options(tables_->execute_as_options, false);
    if (this_ == nullptr) this_ = parse_string();
    return build(exp::ExecuteAsProperty, {{key::this_, this_}});
  }
  return parse_var_from_options(tables_->procedure_options);
}

// Produces one string, user@host, with each side quoted as it was in the source. A quoted root and
// a quoted localhost give "root"@"localhost". If either side is missing the result is null.
Expr* Parser::parse_definer() {
  // MySQL's DEFINER = user@host.
  match_token(TT::EQ);

  Expr* user = parse_id_var();
  // PARAMETER is the token of the @ sign between user and host.
  match_token(TT::PARAMETER);
  std::string host;
  if (Expr* host_id = parse_id_var()) {
    // The host may also be the wildcard %, which arrives as the MOD token and not as a name, so it
    // has a branch of its own.
    host = identifier_sql(host_id);
  } else if (match_token(TT::MOD)) {
    host = prev_token->text;
  }

  if (user == nullptr || host.empty()) return nullptr;
  return make(exp::DefinerProperty, {{key::this_, identifier_sql(user) + "@" + host}});
}

Expr* Parser::parse_withjournaltable() {
  match_token(TT::TABLE);
  match_token(TT::EQ);
  return build(exp::WithJournalTableProperty, {{key::this_, parse_table_parts()}});
}

Expr* Parser::parse_log(bool no) { return build(exp::LogProperty, {{key::no, no}}); }

// Consumes no tokens: JOURNAL carries its whole meaning in the modifiers read before it. As in
// parse_property_assignment, only those that were given are set.
Expr* Parser::parse_journal(const PropertyArgs& kwargs) {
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

Expr* Parser::parse_checksum() {
  match_token(TT::EQ);

  // Three outcomes are kept apart: ON gives true, OFF gives false, and with neither the argument
  // stays unset. CHECKSUM = DEFAULT is the last case, with default_ true.
  Value on;
  if (match_token(TT::ON)) {
    on = true;
  } else if (match_text_seq("OFF")) {
    on = false;
  }
  bool default_ = match_token(TT::DEFAULT);
  return build(exp::ChecksumProperty, {{key::on, on}, {key::default_, default_}});
}

// The flag tells whether the ordered expressions must stand in parentheses or form a bare comma
// list.
Expr* Parser::parse_cluster(bool wrapped) {
  auto ordered = [&] { return parse_ordered(); };
  Exprs expressions = wrapped ? parse_wrapped_csv(ordered) : parse_csv(ordered);
  return build(exp::Cluster, {{key::expressions, expressions}});
}

// Reads a clause such as CLUSTERED BY (a) SORTED BY (b DESC) INTO 4 BUCKETS. The first list holds
// plain columns, while the sort list uses parse_ordered so that directions are kept.
Expr* Parser::parse_clustered_by() {
  match_text_seq("BY");

  match_l_paren();
  Exprs expressions = parse_csv([&] { return parse_column(); });
  match_r_paren();

  // Left unset when there is no SORTED BY, which differs from an empty list.
  Value sorted_by;
  Exprs sorted_items;
  if (match_text_seq({"SORTED", "BY"})) {
    match_l_paren();
    sorted_items = parse_csv([&] { return parse_ordered(); });
    match_r_paren();
    sorted_by = Value::list_in(arena(), sorted_items);
  }

  match_token(TT::INTO);
  Expr* buckets = parse_number();
  match_text_seq("BUCKETS");

  return build(
      exp::ClusteredByProperty,
      {{key::expressions, expressions}, {key::sorted_by, sorted_by}, {key::buckets, buckets}});
}

Expr* Parser::parse_copy_property() {
  if (!match_text_seq("GRANTS")) {
    // The COPY keyword was consumed before this rule ran. Stepping back one token leaves it for
    // whatever parses COPY next, and the null result reports that there is no property here.
    retreat_to(token_index - 1);
    return nullptr;
  }
  return build(exp::CopyGrantsProperty);
}

Expr* Parser::parse_freespace() {
  match_token(TT::EQ);
  Expr* number = parse_number();
  bool percent = match_token(TT::PERCENT);
  return build(exp::FreespaceProperty, {{key::this_, number}, {key::percent, percent}});
}

// The two shapes exclude each other. With an equals sign, as in MERGEBLOCKRATIO = 40 PERCENT, the
// number and percent flag are stored and the modifiers are not; without it, only the NO and
// DEFAULT flags are stored.
Expr* Parser::parse_mergeblockratio(bool no, bool default_) {
  if (match_token(TT::EQ)) {
    Expr* number = parse_number();
    bool percent = match_token(TT::PERCENT);
    return build(exp::MergeBlockRatioProperty, {{key::this_, number}, {key::percent, percent}});
  }
  return build(exp::MergeBlockRatioProperty, {{key::no, no}, {key::default_, default_}});
}

Expr* Parser::parse_datablocksize(std::optional<bool> default_, std::optional<bool> minimum,
                                  std::optional<bool> maximum) {
  match_token(TT::EQ);
  Expr* size = parse_number();

  // The unit is stored as written, without a change of case, and stays unset when no unit follows
  // the size.
  Value units;
  if (match_texts({"BYTES", "KBYTES", "KILOBYTES"}))
    units = Value::text_in(arena(), prev_token->text);

  // Keeps a modifier that was not written as an unset value, so it does not turn into false.
  auto opt = [](std::optional<bool> v) { return v ? Value(*v) : Value(); };
  return build(exp::DataBlocksizeProperty, {{key::size, size},
                                            {key::units, units},
                                            {key::default_, opt(default_)},
                                            {key::minimum, opt(minimum)},
                                            {key::maximum, opt(maximum)}});
}

// The mode words are tested one after another and each becomes its own flag. AUTOTEMP is followed
// by a list, which is read as a schema.
Expr* Parser::parse_blockcompression() {
  match_token(TT::EQ);
  bool always = match_text_seq("ALWAYS");
  bool manual = match_text_seq("MANUAL");
  bool never = match_text_seq("NEVER");
  bool default_ = match_text_seq("DEFAULT");

  Expr* autotemp = match_text_seq("AUTOTEMP") ? parse_schema() : nullptr;

  return build(exp::BlockCompressionProperty, {{key::always, always},
                                               {key::manual, manual},
                                               {key::never, never},
                                               {key::default_, default_},
                                               {key::autotemp, autotemp}});
}

Expr* Parser::parse_withisolatedloading() {
  // NO and CONCURRENT are optional and may begin another clause, so the position is saved before
  // them. If ISOLATED LOADING does not follow, both words are given back.
  int64_t index = token_index;
  bool no = match_text_seq("NO");
  bool concurrent = match_text_seq("CONCURRENT");

  if (!match_text_seq({"ISOLATED", "LOADING"})) {
    retreat_to(index);
    return nullptr;
  }

  // The target is optional: with false as the last argument, a word outside the options is not an
  // error here.
  Expr* target = parse_var_from_options(tables_->isolated_loading_options, false);
  return build(exp::IsolatedLoadingProperty,
               {{key::no, no}, {key::concurrent, concurrent}, {key::target, target}});
}

// Reads kind, object, FOR or IN, lock type and OVERRIDE in that order, each of them optional.
// LOCKING TABLE t FOR ACCESS gives kind TABLE, object t, FOR and lock type ACCESS.
Expr* Parser::parse_locking() {
  std::string kind;
  if (match_token(TT::TABLE)) {
    kind = "TABLE";
  } else if (match_token(TT::VIEW)) {
    kind = "VIEW";
  } else if (match_token(TT::ROW)) {
    kind = "ROW";
  } else if (match_text_seq("DATABASE")) {
    kind = "DATABASE";
  }

  // A row lock names no object, so a name is read only for the other three kinds.
  Expr* this_ =
      kind == "DATABASE" || kind == "TABLE" || kind == "VIEW" ? parse_table_parts() : nullptr;

  std::string for_or_in;
  if (match_token(TT::FOR)) {
    for_or_in = "FOR";
  } else if (match_token(TT::IN)) {
    for_or_in = "IN";
  }

  std::string lock_type;
  if (match_text_seq("ACCESS")) {
    // The short form EXCL is stored as EXCLUSIVE, so later code has one spelling to handle.
    lock_type = "ACCESS";
  } else if (match_texts({"EXCL", "EXCLUSIVE"})) {
    lock_type = "EXCLUSIVE";
  } else if (match_text_seq("SHARE")) {
    lock_type = "SHARE";
  } else if (match_text_seq("READ")) {
    lock_type = "READ";
  } else if (match_text_seq("WRITE")) {
    lock_type = "WRITE";
  } else if (match_text_seq("CHECKSUM")) {
    lock_type = "CHECKSUM";
  }

  bool override_ = match_text_seq("OVERRIDE");

  // An empty string here means that the part was not read, and it is turned into an unset
  // argument.
  auto text = [](const std::string& s) { return s.empty() ? Value() : ValueRef(s); };
  return build(exp::LockingProperty, {{key::this_, this_},
                                      {key::kind, text(kind)},
                                      {key::for_or_in, text(for_or_in)},
                                      {key::lock_type, text(lock_type)},
                                      {key::override, override_}});
}

Exprs Parser::parse_partition_by() {
  if (match_token(TT::PARTITION_BY)) return parse_csv([&] { return parse_disjunction(); });
  return {};
}

Expr* Parser::parse_partition_bound_spec() {
  // The two bound words must be tested before parse_bitwise, which would read them as column
  // names.
  auto parse_partition_bound_expr = [&]() -> Expr* {
    if (match_text_seq("MINVALUE")) return var("MINVALUE");
    if (match_text_seq("MAXVALUE")) return var("MAXVALUE");
    return parse_bitwise();
  };

  // The three forms fill different arguments. IN (1, 2) puts a list into this_; FROM (MINVALUE) TO
  // (10) fills the from and to lists; WITH (MODULUS 4, REMAINDER 1) puts 4 into this_ and 1 into
  // expression. Arguments of the other forms stay unset.
  Value this_;
  Exprs in_values;
  Expr* expression = nullptr;
  Value from_expressions;
  Value to_expressions;
  Exprs from_items;
  Exprs to_items;

  if (match_token(TT::IN)) {
    in_values = parse_wrapped_csv([&] { return parse_bitwise(); });
    this_ = Value::list_in(arena(), in_values);
  } else if (match_token(TT::FROM)) {
    from_items = parse_wrapped_csv(parse_partition_bound_expr);
    from_expressions = Value::list_in(arena(), from_items);
    match_text_seq("TO");
    to_items = parse_wrapped_csv(parse_partition_bound_expr);
    to_expressions = Value::list_in(arena(), to_items);
  } else if (match_text_seq({"WITH", "(", "MODULUS"})) {
    this_ = parse_number();
    match_text_seq({",", "REMAINDER"});
    expression = parse_number();
    // The opening parenthesis was consumed as part of the WITH ( MODULUS sequence, so it is closed
    // by hand here, unlike in the wrapped lists above.
    match_r_paren();
  } else {
    raise_error("Failed to parse partition bound spec.");
  }

  return build(exp::PartitionBoundSpec, {{key::this_, this_},
                                         {key::expression, expression},
                                         {key::from_expressions, from_expressions},
                                         {key::to_expressions, to_expressions}});
}

Expr* Parser::parse_partitioned_of() {
  // PostgreSQL's PARTITION OF parent FOR VALUES ... | DEFAULT.
  if (!match_text_seq("OF")) {
    // Gives back the PARTITION keyword that was consumed before this rule ran, so another rule can
    // use it when OF does not follow.
    retreat_to(token_index - 1);
    return nullptr;
  }

  Expr* this_ = parse_table(true);

  Expr* expression = nullptr;
  if (match_token(TT::DEFAULT)) {
    expression = var("DEFAULT");
  } else if (match_text_seq({"FOR", "VALUES"})) {
    expression = parse_partition_bound_spec();
  } else {
    raise_error("Expecting either DEFAULT or FOR VALUES clause.");
  }
  return build(exp::PartitionedOfProperty, {{key::this_, this_}, {key::expression, expression}});
}

// A parenthesized list is tried first as a schema. Otherwise a single field is read, with brackets
// allowed after it, which covers a form such as ARRAY['a', 'b'].
Expr* Parser::parse_partitioned_by() {
  match_token(TT::EQ);
  Expr* this_ = parse_schema();
  if (this_ == nullptr) this_ = parse_brackets(parse_field());
  return build(exp::PartitionedByProperty, {{key::this_, this_}});
}

Expr* Parser::parse_partitioned_by_bucket_or_truncate() {
  // Peeks only, because parse_wrapped_csv reads the parenthesis itself and the keyword must still
  // be the previous token when the class is chosen.
  if (!match_token(TT::L_PAREN, false)) {
    // Without parentheses BUCKET and TRUNCATE are plain names.
    retreat_to(token_index - 1);
    return nullptr;
  }

  // This has to happen before the arguments are parsed, since parsing them moves prev_token away
  // from BUCKET or TRUNCATE.
  const NodeClass* klass =
      upper(prev_token->text) == "BUCKET" ? exp::PartitionedByBucket : exp::PartitionByTruncate;

  Exprs args = parse_wrapped_csv([&] {
    Expr* arg = parse_primary();
    return arg != nullptr ? arg : parse_column();
  });
  Expr* this_ = args.size() > 0 ? args[0] : nullptr;
  Expr* expression = args.size() > 1 ? args[1] : nullptr;

  // Hive writes bucket(<number>, <column>), Trino the reverse; the column goes first.
  if (this_ != nullptr && this_->is(exp::Literal)) std::swap(this_, expression);

  return build(klass, {{key::this_, this_}, {key::expression, expression}});
}

Expr* Parser::parse_withdata(bool no) {
  // Stays unset when no STATISTICS clause is written, so the absence of the clause is not confused
  // with AND NO STATISTICS.
  Value statistics;
  if (match_text_seq({"AND", "STATISTICS"})) {
    statistics = true;
  } else if (match_text_seq({"AND", "NO", "STATISTICS"})) {
    statistics = false;
  }
  return build(exp::WithDataProperty, {{key::no, no}, {key::statistics, statistics}});
}

Expr* Parser::parse_contains_property() {
  if (match_text_seq("SQL"))
    return build(exp::SqlReadWriteProperty, {{key::this_, "CONTAINS SQL"}});
  return nullptr;
}

Expr* Parser::parse_modifies_property() {
  if (match_text_seq({"SQL", "DATA"})) {
    return build(exp::SqlReadWriteProperty, {{key::this_, "MODIFIES SQL DATA"}});
  }
  return nullptr;
}

Expr* Parser::parse_no_property() {
  if (match_text_seq({"PRIMARY", "INDEX"})) return make(exp::NoPrimaryIndexProperty);
  if (match_text_seq("SQL")) return build(exp::SqlReadWriteProperty, {{key::this_, "NO SQL"}});
  return nullptr;
}

// Both COMMIT forms give the same node class, told apart by delete_: it is set only for DELETE
// ROWS and absent for PRESERVE ROWS. Any other ON takes a name with an optional column list.
Expr* Parser::parse_on_property() {
  if (match_text_seq({"COMMIT", "PRESERVE", "ROWS"})) return make(exp::OnCommitProperty);
  if (match_text_seq({"COMMIT", "DELETE", "ROWS"})) {
    return make(exp::OnCommitProperty, {{key::delete_, true}});
  }
  return build(exp::OnProperty, {{key::this_, parse_schema(parse_id_var())}});
}

Expr* Parser::parse_reads_property() {
  if (match_text_seq({"SQL", "DATA"})) {
    return build(exp::SqlReadWriteProperty, {{key::this_, "READS SQL DATA"}});
  }
  return nullptr;
}

Expr* Parser::parse_distkey() {
  Expr* this_ = parse_wrapped([&] { return parse_id_var(); });
  return build(exp::DistKeyProperty, {{key::this_, this_}});
}

// Each option is a Property whose key is INCLUDING or EXCLUDING and whose value is the option name
// in upper case, so including all becomes INCLUDING with Var ALL. If an option word has no name
// after it, the result for the whole clause is null.
Expr* Parser::parse_create_like() {
  Expr* table = parse_table(true);

  Exprs options;
  while (match_texts({"INCLUDING", "EXCLUDING"})) {
    std::string this_ = upper(prev_token->text);
    Expr* id_var = parse_id_var();
    if (id_var == nullptr) return nullptr;
    options.push_back(
        build(exp::Property,
              {{key::this_, this_}, {key::value, var(upper(id_var->arg(key::this_).text()))}}));
  }
  return build(exp::LikeProperty, {{key::this_, table}, {key::expressions, options}});
}

// The flag is true when parse_property has read COMPOUND SORTKEY. The columns are stored as a list
// in this_.
Expr* Parser::parse_sortkey(bool compound) {
  Exprs columns = parse_wrapped_id_vars();
  return build(exp::SortKeyProperty, {{key::this_, columns}, {key::compound, compound}});
}

Expr* Parser::parse_character_set(bool default_) {
  match_token(TT::EQ);
  Expr* this_ = parse_var_or_string();
  return build(exp::CharacterSetProperty, {{key::this_, this_}, {key::default_, default_}});
}

Expr* Parser::parse_remote_with_connection() {
  match_text_seq({"WITH", "CONNECTION"});
  return build(exp::RemoteWithConnectionModelProperty, {{key::this_, parse_table_parts()}});
}

// Covers a table result, the NULL ON NULL INPUT clause and a plain type. TABLE<a INT> and TABLE (a
// INT) both become a Schema over the word TABLE, and is_table is stored in all cases.
Expr* Parser::parse_returns() {
  Expr* value = nullptr;
  Value null;
  bool is_table = match_token(TT::TABLE);

  if (is_table) {
    if (match_token(TT::LT)) {
      Exprs fields = parse_csv([&] { return parse_struct_types(); });
      value = build(exp::Schema, {{key::this_, "TABLE"}, {key::expressions, fields}});
      if (!match_token(TT::GT)) raise_error("Expecting >");
    } else {
      value = parse_schema(var("TABLE"));
    }
  } else if (match_text_seq({"NULL", "ON", "NULL", "INPUT"})) {
    null = true;
  } else {
    value = parse_types();
  }

  return build(exp::ReturnsProperty,
               {{key::this_, value}, {key::is_table, is_table}, {key::null, null}});
}

// ROW is already consumed, so only FORMAT is required here, and parse_row_format is called without
// asking it to match the ROW FORMAT pair again.
Expr* Parser::parse_row() {
  if (!match_token(TT::FORMAT)) return nullptr;
  return parse_row_format();
}

Expr* Parser::parse_serde_properties(bool with_) {
  int64_t index = token_index;
  // A caller that has already read WITH passes true, and the short circuit then keeps a second
  // WITH from being consumed. Otherwise WITH is optional, and it is given back below if
  // SERDE_PROPERTIES does not follow.
  with_ = with_ || match_text_seq("WITH");

  if (!match_token(TT::SERDE_PROPERTIES)) {
    retreat_to(index);
    return nullptr;
  }
  Exprs expressions = parse_wrapped_properties();
  return build(exp::SerdeProperties, {{key::expressions, expressions}, {key::with_, with_}});
}

// Set match_row when ROW FORMAT has not been read yet; the result is null if that pair is missing.
// After it, SERDE and the delimited form lead to different node classes.
Expr* Parser::parse_row_format(bool match_row) {
  if (match_row && !match_pair(TT::ROW, TT::FORMAT)) return nullptr;

  if (match_text_seq("SERDE")) {
    Expr* this_ = parse_string();
    Expr* serde_properties = parse_serde_properties();
    return build(exp::RowFormatSerdeProperty,
                 {{key::this_, this_}, {key::serde_properties, serde_properties}});
  }

  match_text_seq("DELIMITED");

  Expr* node = make(exp::RowFormatDelimitedProperty);
  // The delimiter clauses are each optional but tried once, in this order. ESCAPED BY is looked
  // for only after FIELDS TERMINATED BY. A clause that is not written leaves its argument unset.
  if (match_text_seq({"FIELDS", "TERMINATED", "BY"})) {
    node->set(key::fields, parse_string());
    if (match_text_seq({"ESCAPED", "BY"})) node->set(key::escaped, parse_string());
  }
  if (match_text_seq({"COLLECTION", "ITEMS", "TERMINATED", "BY"})) {
    node->set(key::collection_items, parse_string());
  }
  if (match_text_seq({"MAP", "KEYS", "TERMINATED", "BY"})) node->set(key::map_keys, parse_string());
  if (match_text_seq({"LINES", "TERMINATED", "BY"})) node->set(key::lines, parse_string());
  if (match_text_seq({"NULL", "DEFINED", "AS"})) node->set(key::null, parse_string());
  return expression(node);
}

// Reads a kind with optional settings inside parentheses. SOURCE(FILE(path 'x' format 'CSV'))
// gives kind FILE and two settings, and LAYOUT(FLAT()) gives kind FLAT and none.
Expr* Parser::parse_dict_property(std::string_view this_) {
  Exprs settings;

  match_l_paren();
  Expr* kind = parse_id_var();

  if (match_token(TT::L_PAREN)) {
    while (true) {
      Expr* setting = parse_id_var();
      // A function call is tried first, since parse_primary_or_var could otherwise take just its
      // name and leave the argument list behind.
      Expr* value = parse_function();
      if (value == nullptr) value = parse_primary_or_var();
      // The pairs have no separator, so the list ends when neither a name nor a value can be read,
      // normally at the closing parenthesis.
      if (setting == nullptr && value == nullptr) break;
      settings.push_back(build(exp::DictSubProperty, {{key::this_, setting}, {key::value, value}}));
    }
    match_token(TT::R_PAREN);
  }

  match_r_paren();

  Value kind_text =
      kind != nullptr ? Value::text_in(arena(), kind->arg(key::this_).text()) : Value();
  return build(exp::DictProperty,
               {{key::this_, this_}, {key::kind, kind_text}, {key::settings, settings}});
}

// Accepts both MIN 1 MAX 10 and a single value. The single value is the upper bound and the lower
// one becomes 0, so LIFETIME(300) gives min 0 and max 300. A bound may be a name or a literal.
Expr* Parser::parse_dict_range(std::string_view this_) {
  match_l_paren();
  Expr* min = nullptr;
  Expr* max = nullptr;
  if (match_text_seq("MIN")) {
    min = parse_var();
    if (min == nullptr) min = parse_primary();
    match_text_seq("MAX");
    max = parse_var();
    if (max == nullptr) max = parse_primary();
  } else {
    max = parse_var();
    if (max == nullptr) max = parse_primary();
    min = number_literal("0");
  }
  match_r_paren();
  return build(exp::DictRange, {{key::this_, this_}, {key::min, min}, {key::max, max}});
}

}  // namespace sqlkit
