// Schemas of CREATE: column definitions, column constraints (defaults, identity and computed
// columns, ...), table constraints and keys (primary, unique, foreign, check).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// Texts as a TextList value; `views` must outlive the value's use.
ValueRef text_list(const std::vector<std::string>& texts, std::vector<std::string_view>& views) {
  views.assign(texts.begin(), texts.end());
  return ValueRef::texts(views);
}

}  // namespace

Expr* Parser::_parse_schema(Expr* this_) {
  int64_t index = _index;
  if (!_match(TT::L_PAREN)) return this_;

  // INSERT INTO t (<expr>) may hold a query rather than a schema.
  if (_match_set(tables_->select_start_tokens)) {
    _retreat(index);
    return this_;
  }
  Exprs args = _parse_csv([&] {
    Expr* arg = _parse_constraint();
    return arg != nullptr ? arg : _parse_field_def();
  });
  _match_r_paren();
  return build(exp::Schema, {{key::this_, this_}, {key::expressions, args}});
}

Expr* Parser::_parse_field_def() { return _parse_column_def(_parse_field(true)); }

Expr* Parser::_parse_column_def(Expr* this_, bool computed_column) {
  // Column definitions name their column with an identifier.
  if (this_ != nullptr && this_->is(exp::Column)) this_ = this_->this_();

  if (!computed_column) _match(TT::ALIAS);

  Expr* kind = _parse_types(false, true);

  if (_match_text_seq({"FOR", "ORDINALITY"})) {
    return build(exp::ColumnDef, {{key::this_, this_}, {key::ordinality, true}});
  }

  Exprs constraints;

  if ((kind == nullptr && _match(TT::ALIAS)) || _match_texts({"ALIAS", "MATERIALIZED"})) {
    bool persisted = upper(_prev->text) == "MATERIALIZED";
    Expr* computed = _parse_disjunction();
    persisted = persisted || _match_text_seq("PERSISTED");
    Expr* data_type =
        _match_text_seq("AUTO") ? make(exp::Var, {{key::this_, "AUTO"}}) : _parse_types();
    bool not_null = _match_pair(TT::NOT, TT::NULL_);
    Expr* constraint_kind = make(exp::ComputedColumnConstraint, {{key::this_, computed},
                                                                 {key::persisted, persisted},
                                                                 {key::data_type, data_type},
                                                                 {key::not_null, not_null}});
    constraints.push_back(build(exp::ColumnConstraint, {{key::kind, constraint_kind}}));
  } else if (kind == nullptr && _match_set(TokenSet{TT::IN, TT::OUT}, false)) {
    bool input = _match(TT::IN);
    bool output = _match(TT::OUT);
    constraints.push_back(
        build(exp::InOutColumnConstraint, {{key::input_, input}, {key::output, output}}));
    kind = _parse_types();
  } else if (kind != nullptr && _match(TT::ALIAS, false) &&
             (!tables_->wrapped_transform_column_constraint || _next->token_type == TT::L_PAREN)) {
    _advance();
    Expr* computed = _parse_disjunction();
    bool persisted = _match_texts({"STORED", "VIRTUAL"}) && upper(_prev->text) == "STORED";
    Expr* constraint_kind =
        make(exp::ComputedColumnConstraint, {{key::this_, computed}, {key::persisted, persisted}});
    constraints.push_back(build(exp::ColumnConstraint, {{key::kind, constraint_kind}}));
  }

  while (Expr* constraint = _parse_column_constraint()) constraints.push_back(constraint);

  if (kind == nullptr && constraints.empty()) return this_;

  Expr* position = nullptr;
  if (_match_texts({"FIRST", "AFTER"})) {
    std::string pos = _prev->text;
    Expr* column = _parse_column();
    position = build(exp::ColumnPosition, {{key::this_, column}, {key::position, pos}});
  }

  return build(exp::ColumnDef, {{key::this_, this_},
                                {key::kind, kind},
                                {key::constraints, constraints},
                                {key::position, position}});
}

Expr* Parser::_parse_auto_increment() {
  Expr* start = nullptr;
  Expr* increment = nullptr;
  Value order;

  if (_match(TT::L_PAREN, false)) {
    Exprs args = _parse_wrapped_csv([&] { return _parse_bitwise(); });
    start = args.size() > 0 ? args[0] : nullptr;
    increment = args.size() > 1 ? args[1] : nullptr;
  } else if (_match_text_seq("START")) {
    start = _parse_bitwise();
    _match_text_seq("INCREMENT");
    increment = _parse_bitwise();
    if (_match_text_seq("ORDER")) {
      order = true;
    } else if (_match_text_seq("NOORDER")) {
      order = false;
    }
  }

  if (start != nullptr && increment != nullptr) {
    return make(exp::GeneratedAsIdentityColumnConstraint, {{key::start, start},
                                                           {key::increment, increment},
                                                           {key::this_, false},
                                                           {key::order, order}});
  }
  return make(exp::AutoIncrementColumnConstraint);
}

Expr* Parser::_parse_check_constraint() {
  if (!_match(TT::L_PAREN, false)) return nullptr;
  Expr* this_ = _parse_wrapped([&] { return _parse_assignment(); });
  bool enforced = _match_text_seq("ENFORCED");
  return build(exp::CheckColumnConstraint, {{key::this_, this_}, {key::enforced, enforced}});
}

Expr* Parser::_parse_auto_property() {
  if (!_match_text_seq("REFRESH")) {
    _retreat(_index - 1);
    return nullptr;
  }
  return build(exp::AutoRefreshProperty, {{key::this_, _parse_var(false, nullptr, true)}});
}

Expr* Parser::_parse_compress() {
  if (_match(TT::L_PAREN, false)) {
    Exprs values = _parse_wrapped_csv([&] { return _parse_bitwise(); });
    return build(exp::CompressColumnConstraint, {{key::this_, values}});
  }
  return build(exp::CompressColumnConstraint, {{key::this_, _parse_bitwise()}});
}

Expr* Parser::_parse_generated_as_identity() {
  Expr* this_;
  if (_match_text_seq({"BY", "DEFAULT"})) {
    bool on_null = _match_pair(TT::ON, TT::NULL_);
    this_ = build(exp::GeneratedAsIdentityColumnConstraint,
                  {{key::this_, false}, {key::on_null, on_null}});
  } else {
    _match_text_seq("ALWAYS");
    this_ = build(exp::GeneratedAsIdentityColumnConstraint, {{key::this_, true}});
  }

  _match(TT::ALIAS);

  if (_match_text_seq("ROW")) {
    bool start = _match_text_seq("START");
    if (!start) _match(TT::END);
    bool hidden = _match_text_seq("HIDDEN");
    return build(exp::GeneratedAsRowColumnConstraint, {{key::start, start}, {key::hidden, hidden}});
  }

  bool identity = _match_text_seq("IDENTITY");

  if (_match(TT::L_PAREN)) {
    if (_match(TT::START_WITH)) this_->set(key::start, _parse_bitwise());
    if (_match_text_seq({"INCREMENT", "BY"})) this_->set(key::increment, _parse_bitwise());
    if (_match_text_seq("MINVALUE")) this_->set(key::minvalue, _parse_bitwise());
    if (_match_text_seq("MAXVALUE")) this_->set(key::maxvalue, _parse_bitwise());

    if (_match_text_seq("CYCLE")) {
      this_->set(key::cycle, true);
    } else if (_match_text_seq({"NO", "CYCLE"})) {
      this_->set(key::cycle, false);
    }

    if (!identity) {
      this_->set(key::expression, _parse_range());
    } else if (!this_->arg(key::start).truthy() && _match(TT::NUMBER, false)) {
      Exprs args = _parse_csv([&] { return _parse_bitwise(); });
      this_->set(key::start, args.size() > 0 ? args[0] : nullptr);
      this_->set(key::increment, args.size() > 1 ? args[1] : nullptr);
    }

    _match_r_paren();
  }
  return this_;
}

Expr* Parser::_parse_inline() {
  _match_text_seq("LENGTH");
  return build(exp::InlineLengthColumnConstraint, {{key::this_, _parse_bitwise()}});
}

Expr* Parser::_parse_not_constraint() {
  if (_match_text_seq("NULL")) return build(exp::NotNullColumnConstraint);
  if (_match_text_seq("CASESPECIFIC")) {
    return build(exp::CaseSpecificColumnConstraint, {{key::not_, true}});
  }
  if (_match_text_seq({"FOR", "REPLICATION"})) return build(exp::NotForReplicationColumnConstraint);

  // Give the NOT back.
  _retreat(_index - 1);
  return nullptr;
}

Expr* Parser::_parse_column_constraint() {
  Expr* this_ = _match(TT::CONSTRAINT) ? _parse_id_var() : nullptr;

  bool procedure_option_follows = _match(TT::WITH, false) && present(_next) &&
                                  tables_->procedure_options.contains(upper(_next->text));

  if (!procedure_option_follows && _match_texts(tables_->constraint_parsers)) {
    Expr* constraint = tables_->constraint_parsers.at(upper(_prev->text))(*this);
    if (constraint == nullptr) {
      _retreat(_index - 1);
      return nullptr;
    }
    return build(exp::ColumnConstraint, {{key::this_, this_}, {key::kind, constraint}});
  }
  return this_;
}

Expr* Parser::_parse_constraint() {
  if (!_match(TT::CONSTRAINT)) {
    return _parse_unnamed_constraint(&tables_->schema_unnamed_constraints);
  }
  Expr* name = _parse_id_var();
  Exprs constraints = _parse_unnamed_constraints();
  return build(exp::Constraint, {{key::this_, name}, {key::expressions, constraints}});
}

Exprs Parser::_parse_unnamed_constraints() {
  Exprs constraints;
  while (true) {
    Expr* constraint = _parse_unnamed_constraint();
    if (constraint == nullptr) constraint = _parse_function();
    if (constraint == nullptr) break;
    constraints.push_back(constraint);
  }
  return constraints;
}

Expr* Parser::_parse_unnamed_constraint(const TextSet* constraints) {
  int64_t index = _index;
  const auto& parsers = tables_->constraint_parsers;

  if (_match(TT::IDENTIFIER, false)) return nullptr;
  bool found = constraints != nullptr && !constraints->empty() ? _match_texts(*constraints)
                                                               : _match_texts(parsers);
  if (!found) return nullptr;

  std::string constraint_key = upper(_prev->text);
  auto it = parsers.find(constraint_key);
  if (it == parsers.end()) {
    raise_error("No parser found for schema constraint " + constraint_key + ".");
    return nullptr;
  }

  Expr* result = it->second(*this);
  if (result == nullptr) _retreat(index);
  return result;
}

Expr* Parser::_parse_unique_key() {
  if (present(_curr) && _curr->token_type != TT::IDENTIFIER &&
      tables_->constraint_parsers.contains(upper(_curr->text))) {
    return nullptr;
  }
  return _parse_id_var(false);
}

Expr* Parser::_parse_unique() {
  _match_texts({"KEY", "INDEX"});
  bool nulls = _match_text_seq({"NULLS", "NOT", "DISTINCT"});
  Expr* this_ = _parse_schema(_parse_unique_key());
  Value index_type;
  if (_match(TT::USING) && _advance_any() != nullptr)
    index_type = Value::text_in(arena(), _prev->text);
  Expr* on_conflict = _parse_on_conflict();
  std::vector<std::string_view> views;
  std::vector<std::string> options = _parse_key_constraint_options();
  return build(exp::UniqueColumnConstraint, {{key::nulls, nulls},
                                             {key::this_, this_},
                                             {key::index_type, index_type},
                                             {key::on_conflict, on_conflict},
                                             {key::options, text_list(options, views)}});
}

std::vector<std::string> Parser::_parse_key_constraint_options() {
  std::vector<std::string> options;
  while (present(_curr)) {
    if (_match(TT::ON)) {
      std::string on = _advance_any() != nullptr ? _prev->text : "None";
      std::string action;
      if (_match_text_seq({"NO", "ACTION"})) {
        action = "NO ACTION";
      } else if (_match_text_seq("CASCADE")) {
        action = "CASCADE";
      } else if (_match_text_seq("RESTRICT")) {
        action = "RESTRICT";
      } else if (_match_pair(TT::SET, TT::NULL_)) {
        action = "SET NULL";
      } else if (_match_pair(TT::SET, TT::DEFAULT)) {
        action = "SET DEFAULT";
      } else {
        raise_error("Invalid key constraint");
        action = "None";
      }
      options.push_back("ON " + on + " " + action);
    } else {
      Expr* option = _parse_var_from_options(tables_->key_constraint_options, false);
      if (option == nullptr) break;
      options.emplace_back(option->name());
    }
  }
  return options;
}

Expr* Parser::_parse_references(bool match) {
  if (match && !_match(TT::REFERENCES)) return nullptr;

  Expr* this_ = _parse_table(true);
  std::vector<std::string_view> views;
  std::vector<std::string> options = _parse_key_constraint_options();
  return build(exp::Reference, {{key::this_, this_},
                                {key::expressions, Value()},
                                {key::options, text_list(options, views)}});
}

Expr* Parser::_parse_foreign_key() {
  Value expressions;
  Exprs columns;
  if (!_match(TT::REFERENCES, false)) {
    columns = _parse_wrapped_id_vars();
    expressions = Value::list_in(arena(), columns);
  }
  Expr* reference = _parse_references();

  // ON DELETE / ON UPDATE actions, the last one of each kind kept.
  std::vector<std::pair<std::string, std::string>> on_options;
  while (_match(TT::ON)) {
    if (!_match_set(TokenSet{TT::DELETE, TT::UPDATE})) raise_error("Expected DELETE or UPDATE");

    std::string kind = lower(_prev->text);
    std::string action;
    if (_match_text_seq({"NO", "ACTION"})) {
      action = "NO ACTION";
    } else if (_match(TT::SET)) {
      _match_set(TokenSet{TT::NULL_, TT::DEFAULT});
      action = "SET " + upper(_prev->text);
    } else {
      _advance();
      action = upper(_prev->text);
    }

    auto existing = std::find_if(on_options.begin(), on_options.end(),
                                 [&](const auto& entry) { return entry.first == kind; });
    if (existing != on_options.end()) {
      existing->second = action;
    } else {
      on_options.emplace_back(kind, action);
    }
  }

  std::vector<std::string_view> views;
  std::vector<std::string> options = _parse_key_constraint_options();
  Expr* node = make(exp::ForeignKey, {{key::expressions, expressions},
                                      {key::reference, reference},
                                      {key::options, text_list(options, views)}});
  for (const auto& [kind, action] : on_options) node->set(ArgKey(kind), action);
  return expression(node);
}

Expr* Parser::_parse_primary_key_part() { return _parse_field(); }

Expr* Parser::_parse_period_for_system_time() {
  if (!_match(TT::TIMESTAMP_SNAPSHOT)) {
    _retreat(_index - 1);
    return nullptr;
  }
  Exprs id_vars = _parse_wrapped_id_vars();
  return build(exp::PeriodForSystemTimeConstraint,
               {{key::this_, id_vars.size() > 0 ? id_vars[0] : nullptr},
                {key::expression, id_vars.size() > 1 ? id_vars[1] : nullptr}});
}

Expr* Parser::_parse_primary_key(bool wrapped_optional, bool in_props, bool named_primary_key) {
  Value desc;
  if (_match_set(TokenSet{TT::ASC, TT::DESC})) desc = _prev->token_type == TT::DESC;

  Expr* this_ = nullptr;
  if (named_primary_key && !tables_->constraint_parsers.contains(upper(_curr->text)) &&
      present(_next) && _next->token_type == TT::L_PAREN) {
    this_ = _parse_id_var();
  }

  if (!in_props && !_match(TT::L_PAREN, false)) {
    std::vector<std::string_view> views;
    std::vector<std::string> options = _parse_key_constraint_options();
    return build(exp::PrimaryKeyColumnConstraint,
                 {{key::desc, desc}, {key::options, text_list(options, views)}});
  }

  Exprs expressions =
      _parse_wrapped_csv([&] { return _parse_primary_key_part(); }, TT::COMMA, wrapped_optional);
  Expr* include = _parse_index_params();
  std::vector<std::string_view> views;
  std::vector<std::string> options = _parse_key_constraint_options();
  return build(exp::PrimaryKey, {{key::this_, this_},
                                 {key::expressions, expressions},
                                 {key::include, include},
                                 {key::options, text_list(options, views)}});
}

}  // namespace sqlkit
