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
  // The views point into the strings of `texts`, so that vector must stay alive and unchanged too;
  // callers keep both as locals until build returns.
  views.assign(texts.begin(), texts.end());
  return ValueRef::texts(views);
}

}  // namespace

// Returns `this_` untouched when no parenthesis follows or when the parenthesis opens a query, so
// a caller passes a name and gets back either that name or a Schema around it.
Expr* Parser::parse_schema(Expr* this_) {
  int64_t index = token_index;
  if (!match_token(TT::L_PAREN)) return this_;

  // INSERT INTO t (<expr>) may hold a query rather than a schema.
  if (match_set(tables_->select_start_tokens)) {
    // Rewinding to before the parenthesis leaves the whole `(SELECT ...` for the caller to read.
    retreat_to(index);
    return this_;
  }
  Exprs args = parse_csv([&] {
    // Constraints are tried first, because a field could otherwise take a word such as PRIMARY as
    // a column name.
    Expr* arg = parse_constraint();
    return arg != nullptr ? arg : parse_field_def();
  });
  match_r_paren();
  return build(exp::Schema, {{key::this_, this_}, {key::expressions, args}});
}

Expr* Parser::parse_field_def() { return parse_column_def(parse_field(true)); }

Expr* Parser::parse_column_def(Expr* this_, bool computed_column) {
  // Column definitions name their column with an identifier.
  if (this_ != nullptr && this_->is(exp::Column)) this_ = this_->this_();

  // AS before a type is skipped here. With `computed_column` set it stays, since the branches
  // below need it to recognise an expression.
  if (!computed_column) match_token(TT::ALIAS);

  Expr* kind = parse_types(false, true);

  if (match_text_seq({"FOR", "ORDINALITY"})) {
    return build(exp::ColumnDef, {{key::this_, this_}, {key::ordinality, true}});
  }

  Exprs constraints;

  // Takes `b AS (a * 2) PERSISTED`, which has no type, and `b INT MATERIALIZED a + 1`, which has
  // one. A typed column followed by AS goes to the last branch.
  if ((kind == nullptr && match_token(TT::ALIAS)) || match_texts({"ALIAS", "MATERIALIZED"})) {
    // Read before the expression is parsed, because that moves prev_token.
    bool persisted = upper(prev_token->text) == "MATERIALIZED";
    Expr* computed = parse_disjunction();
    persisted = persisted || match_text_seq("PERSISTED");
    Expr* data_type =
        match_text_seq("AUTO") ? make(exp::Var, {{key::this_, "AUTO"}}) : parse_types();
    bool not_null = match_pair(TT::NOT, TT::NULL_);
    Expr* constraint_kind = make(exp::ComputedColumnConstraint, {{key::this_, computed},
                                                                 {key::persisted, persisted},
                                                                 {key::data_type, data_type},
                                                                 {key::not_null, not_null}});
    constraints.push_back(build(exp::ColumnConstraint, {{key::kind, constraint_kind}}));
  } else if (kind == nullptr && match_set(TokenSet{TT::IN, TT::OUT}, false)) {
    // The branch test only peeked. Reading IN and then OUT lets `IN OUT` set both flags; the type
    // follows them, so `kind` is filled here.
    bool input = match_token(TT::IN);
    bool output = match_token(TT::OUT);
    constraints.push_back(
        build(exp::InOutColumnConstraint, {{key::input_, input}, {key::output, output}}));
    kind = parse_types();
  } else if (kind != nullptr && match_token(TT::ALIAS, false) &&
             (!tables_->wrapped_transform_column_constraint ||
              next_token->token_type == TT::L_PAREN)) {
    // AS was only peeked at, so it is consumed here. With wrapped_transform_column_constraint set,
    // an AS without a parenthesis after it stays unread.
    advance_cursor();
    Expr* computed = parse_disjunction();
    // VIRTUAL is consumed but gives false, the same as writing neither word.
    bool persisted = match_texts({"STORED", "VIRTUAL"}) && upper(prev_token->text) == "STORED";
    Expr* constraint_kind =
        make(exp::ComputedColumnConstraint, {{key::this_, computed}, {key::persisted, persisted}});
    constraints.push_back(build(exp::ColumnConstraint, {{key::kind, constraint_kind}}));
  }

  while (Expr* constraint = parse_column_constraint()) constraints.push_back(constraint);

  // A name with nothing after it comes back as it is: the list in `v (a, b)` yields identifiers,
  // not ColumnDefs.
  if (kind == nullptr && constraints.empty()) return this_;

  Expr* position = nullptr;
  if (match_texts({"FIRST", "AFTER"})) {
    // Copied now, as parse_column moves prev_token. `a INT FIRST` ends up with a position that has
    // no column.
    std::string pos = prev_token->text;
    Expr* column = parse_column();
    position = build(exp::ColumnPosition, {{key::this_, column}, {key::position, pos}});
  }

  return build(exp::ColumnDef, {{key::this_, this_},
                                {key::kind, kind},
                                {key::constraints, constraints},
                                {key::position, position}});
}

// `START 1 INCREMENT 2` and a wrapped `(1, 2)` both give an identity node; unless both numbers are
// there, the result is the plain auto-increment node. `order` stays empty when neither ORDER nor
// NOORDER is written, which is distinct from false.
Expr* Parser::parse_auto_increment() {
  Expr* start = nullptr;
  Expr* increment = nullptr;
  Value order;

  if (match_token(TT::L_PAREN, false)) {
    Exprs args = parse_wrapped_csv([&] { return parse_bitwise(); });
    start = args.size() > 0 ? args[0] : nullptr;
    increment = args.size() > 1 ? args[1] : nullptr;
  } else if (match_text_seq("START")) {
    start = parse_bitwise();
    match_text_seq("INCREMENT");
    increment = parse_bitwise();
    if (match_text_seq("ORDER")) {
      order = true;
    } else if (match_text_seq("NOORDER")) {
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

Expr* Parser::parse_check_constraint() {
  // Only a peek: parse_wrapped consumes the parenthesis itself, and on null nothing has been read
  // past the keyword.
  if (!match_token(TT::L_PAREN, false)) return nullptr;
  Expr* this_ = parse_wrapped([&] { return parse_assignment(); });
  bool enforced = match_text_seq("ENFORCED");
  return build(exp::CheckColumnConstraint, {{key::this_, this_}, {key::enforced, enforced}});
}

Expr* Parser::parse_auto_property() {
  if (!match_text_seq("REFRESH")) {
    retreat_to(token_index - 1);
    return nullptr;
  }
  return build(exp::AutoRefreshProperty, {{key::this_, parse_var(false, nullptr, true)}});
}

// Parentheses give a list even for one value, a bare value gives a single node, so code that reads
// `this_` meets both shapes.
Expr* Parser::parse_compress() {
  if (match_token(TT::L_PAREN, false)) {
    Exprs values = parse_wrapped_csv([&] { return parse_bitwise(); });
    return build(exp::CompressColumnConstraint, {{key::this_, values}});
  }
  return build(exp::CompressColumnConstraint, {{key::this_, parse_bitwise()}});
}

// `this_` true stands for ALWAYS and is also the result when neither ALWAYS nor BY DEFAULT is
// written.
Expr* Parser::parse_generated_as_identity() {
  Expr* this_;
  if (match_text_seq({"BY", "DEFAULT"})) {
    bool on_null = match_pair(TT::ON, TT::NULL_);
    this_ = build(exp::GeneratedAsIdentityColumnConstraint,
                  {{key::this_, false}, {key::on_null, on_null}});
  } else {
    match_text_seq("ALWAYS");
    this_ = build(exp::GeneratedAsIdentityColumnConstraint, {{key::this_, true}});
  }

  match_token(TT::ALIAS);

  // The row form returns a node of its own and drops the one built above; `ROW END` shows as
  // `start` false.
  if (match_text_seq("ROW")) {
    bool start = match_text_seq("START");
    if (!start) match_token(TT::END);
    bool hidden = match_text_seq("HIDDEN");
    return build(exp::GeneratedAsRowColumnConstraint, {{key::start, start}, {key::hidden, hidden}});
  }

  bool identity = match_text_seq("IDENTITY");

  if (match_token(TT::L_PAREN)) {
    // The named options are accepted in this order: `START WITH 10 INCREMENT BY 5 MINVALUE 1` sets
    // three arguments.
    if (match_token(TT::START_WITH)) this_->set(key::start, parse_bitwise());
    if (match_text_seq({"INCREMENT", "BY"})) this_->set(key::increment, parse_bitwise());
    if (match_text_seq("MINVALUE")) this_->set(key::minvalue, parse_bitwise());
    if (match_text_seq("MAXVALUE")) this_->set(key::maxvalue, parse_bitwise());

    // `cycle` has three states: true, false, and unset when neither form is written.
    if (match_text_seq("CYCLE")) {
      this_->set(key::cycle, true);
    } else if (match_text_seq({"NO", "CYCLE"})) {
      this_->set(key::cycle, false);
    }

    // Without IDENTITY the parentheses hold a generation expression. With it, a leading number
    // means positional values: `IDENTITY (1, 2)` sets start 1 and increment 2, unless START WITH
    // has already set start.
    if (!identity) {
      this_->set(key::expression, parse_range_predicate());
    } else if (!this_->arg(key::start).truthy() && match_token(TT::NUMBER, false)) {
      Exprs args = parse_csv([&] { return parse_bitwise(); });
      this_->set(key::start, args.size() > 0 ? args[0] : nullptr);
      this_->set(key::increment, args.size() > 1 ? args[1] : nullptr);
    }

    match_r_paren();
  }
  return this_;
}

Expr* Parser::parse_inline() {
  match_text_seq("LENGTH");
  return build(exp::InlineLengthColumnConstraint, {{key::this_, parse_bitwise()}});
}

Expr* Parser::parse_not_constraint() {
  if (match_text_seq("NULL")) return build(exp::NotNullColumnConstraint);
  if (match_text_seq("CASESPECIFIC")) {
    return build(exp::CaseSpecificColumnConstraint, {{key::not_, true}});
  }
  if (match_text_seq({"FOR", "REPLICATION"})) return build(exp::NotForReplicationColumnConstraint);

  // Give the NOT back.
  retreat_to(token_index - 1);
  return nullptr;
}

// Null ends the loop in parse_column_def. A name with no known constraint after it is returned
// alone.
Expr* Parser::parse_column_constraint() {
  Expr* this_ = match_token(TT::CONSTRAINT) ? parse_id_var() : nullptr;

  // WITH followed by a procedure option is left unread, so that it does not pass for a column
  // constraint.
  bool procedure_option_follows = match_token(TT::WITH, false) && present(next_token) &&
                                  tables_->procedure_options.contains(upper(next_token->text));

  if (!procedure_option_follows && match_texts(tables_->constraint_parsers)) {
    Expr* constraint = tables_->constraint_parsers.at(upper(prev_token->text))(*this);
    if (constraint == nullptr) {
      retreat_to(token_index - 1);
      return nullptr;
    }
    return build(exp::ColumnConstraint, {{key::this_, this_}, {key::kind, constraint}});
  }
  return this_;
}

// Without CONSTRAINT, just the words in schema_unnamed_constraints start a constraint, so other
// constraint words can still name columns. After a name the full parser table applies and several
// constraints may follow.
Expr* Parser::parse_constraint() {
  if (!match_token(TT::CONSTRAINT)) {
    return parse_unnamed_constraint(&tables_->schema_unnamed_constraints);
  }
  Expr* name = parse_id_var();
  Exprs constraints = parse_unnamed_constraints();
  return build(exp::Constraint, {{key::this_, name}, {key::expressions, constraints}});
}

Exprs Parser::parse_unnamed_constraints() {
  Exprs constraints;
  while (true) {
    Expr* constraint = parse_unnamed_constraint();
    // A function call is accepted as well; the list ends at the first item that is neither.
    if (constraint == nullptr) constraint = parse_function();
    if (constraint == nullptr) break;
    constraints.push_back(constraint);
  }
  return constraints;
}

// A null or empty `constraints` means the whole parser table. An IDENTIFIER token is refused, so
// it can name a column even when it spells a keyword.
Expr* Parser::parse_unnamed_constraint(const TextSet* constraints) {
  int64_t index = token_index;
  const auto& parsers = tables_->constraint_parsers;

  if (match_token(TT::IDENTIFIER, false)) return nullptr;
  bool found = constraints != nullptr && !constraints->empty() ? match_texts(*constraints)
                                                               : match_texts(parsers);
  if (!found) return nullptr;

  std::string constraint_key = upper(prev_token->text);
  auto it = parsers.find(constraint_key);
  if (it == parsers.end()) {
    // raise_error can return when errors are being collected, hence the return after it.
    raise_error("No parser found for schema constraint " + constraint_key + ".");
    return nullptr;
  }

  Expr* result = it->second(*this);
  // Going back to a saved position is right however many tokens the constraint parser read or gave
  // back.
  if (result == nullptr) retreat_to(index);
  return result;
}

// In `a INT UNIQUE NOT NULL` the word NOT starts a constraint, so null is returned and NOT is not
// taken as the key's name.
Expr* Parser::parse_unique_key() {
  if (present(curr_token) && curr_token->token_type != TT::IDENTIFIER &&
      tables_->constraint_parsers.contains(upper(curr_token->text))) {
    return nullptr;
  }
  return parse_id_var(false);
}

Expr* Parser::parse_unique() {
  match_texts({"KEY", "INDEX"});
  bool nulls = match_text_seq({"NULLS", "NOT", "DISTINCT"});
  // `UNIQUE u (a, b)` gives a Schema around `u`. A bare UNIQUE passes null to parse_schema and
  // gets null back.
  Expr* this_ = parse_schema(parse_unique_key());
  Value index_type;
  if (match_token(TT::USING) && advance_any() != nullptr)
    index_type = Value::text_in(arena(), prev_token->text);
  Expr* on_conflict = parse_on_conflict();
  std::vector<std::string_view> views;
  std::vector<std::string> options = parse_key_constraint_options();
  return build(exp::UniqueColumnConstraint, {{key::nulls, nulls},
                                             {key::this_, this_},
                                             {key::index_type, index_type},
                                             {key::on_conflict, on_conflict},
                                             {key::options, text_list(options, views)}});
}

// Collects options as text until a word that is neither ON nor a known option: `ON DELETE SET NULL
// ON UPDATE CASCADE` gives two strings.
std::vector<std::string> Parser::parse_key_constraint_options() {
  std::vector<std::string> options;
  while (present(curr_token)) {
    if (match_token(TT::ON)) {
      // The word after ON is taken unchecked, so `ON x CASCADE` is accepted; just the action is
      // verified.
      std::string on = advance_any() != nullptr ? prev_token->text : "None";
      std::string action;
      if (match_text_seq({"NO", "ACTION"})) {
        action = "NO ACTION";
      } else if (match_text_seq("CASCADE")) {
        action = "CASCADE";
      } else if (match_text_seq("RESTRICT")) {
        action = "RESTRICT";
      } else if (match_pair(TT::SET, TT::NULL_)) {
        action = "SET NULL";
      } else if (match_pair(TT::SET, TT::DEFAULT)) {
        action = "SET DEFAULT";
      } else {
        raise_error("Invalid key constraint");
        action = "None";
      }
      options.push_back("ON " + on + " " + action);
    } else {
      Expr* option = parse_var_from_options(tables_->key_constraint_options, false);
      if (option == nullptr) break;
      options.emplace_back(option->name());
    }
  }
  return options;
}

// `match` is false for callers that have already consumed REFERENCES.
Expr* Parser::parse_references(bool match) {
  if (match && !match_token(TT::REFERENCES)) return nullptr;

  Expr* this_ = parse_table(true);
  std::vector<std::string_view> views;
  std::vector<std::string> options = parse_key_constraint_options();
  return build(exp::Reference, {{key::this_, this_},
                                {key::expressions, Value()},
                                {key::options, text_list(options, views)}});
}

Expr* Parser::parse_foreign_key() {
  Value expressions;
  Exprs columns;
  if (!match_token(TT::REFERENCES, false)) {
    columns = parse_wrapped_id_vars();
    expressions = Value::list_in(arena(), columns);
  }
  Expr* reference = parse_references();

  // ON DELETE / ON UPDATE actions, the last one of each kind kept.
  std::vector<std::pair<std::string, std::string>> on_options;
  // After REFERENCES, parse_references has taken the ON clauses into its own options, so this loop
  // has work just when that keyword is absent.
  while (match_token(TT::ON)) {
    if (!match_set(TokenSet{TT::DELETE, TT::UPDATE})) raise_error("Expected DELETE or UPDATE");

    std::string kind = lower(prev_token->text);
    std::string action;
    if (match_text_seq({"NO", "ACTION"})) {
      action = "NO ACTION";
    } else if (match_token(TT::SET)) {
      match_set(TokenSet{TT::NULL_, TT::DEFAULT});
      action = "SET " + upper(prev_token->text);
    } else {
      advance_cursor();
      action = upper(prev_token->text);
    }

    auto existing = std::find_if(on_options.begin(), on_options.end(),
                                 [&](const auto& entry) { return entry.first == kind; });
    if (existing != on_options.end()) {
      // `ON DELETE CASCADE ON DELETE SET NULL` leaves one entry, "SET NULL".
      existing->second = action;
    } else {
      on_options.emplace_back(kind, action);
    }
  }

  std::vector<std::string_view> views;
  std::vector<std::string> options = parse_key_constraint_options();
  Expr* node = make(exp::ForeignKey, {{key::expressions, expressions},
                                      {key::reference, reference},
                                      {key::options, text_list(options, views)}});
  // `kind` is used as the argument name, for example `delete`. The actions are set before
  // expression() so that it gets the finished node.
  for (const auto& [kind, action] : on_options) node->set(ArgKey(kind), action);
  return expression(node);
}

Expr* Parser::parse_primary_key_part() { return parse_field(); }

Expr* Parser::parse_period_for_system_time() {
  if (!match_token(TT::TIMESTAMP_SNAPSHOT)) {
    retreat_to(token_index - 1);
    return nullptr;
  }
  // The first name goes to `this_` and the second to `expression`; a name left out becomes null.
  Exprs id_vars = parse_wrapped_id_vars();
  return build(exp::PeriodForSystemTimeConstraint,
               {{key::this_, id_vars.size() > 0 ? id_vars[0] : nullptr},
                {key::expression, id_vars.size() > 1 ? id_vars[1] : nullptr}});
}

Expr* Parser::parse_primary_key(bool wrapped_optional, bool in_props, bool named_primary_key) {
  Value desc;
  // `desc` stays unset when no direction is written, which is distinct from an explicit ASC.
  if (match_set(TokenSet{TT::ASC, TT::DESC})) desc = prev_token->token_type == TT::DESC;

  Expr* this_ = nullptr;
  // A word counts as the key's name just when a parenthesis follows it and it is no constraint
  // keyword.
  if (named_primary_key && !tables_->constraint_parsers.contains(upper(curr_token->text)) &&
      present(next_token) && next_token->token_type == TT::L_PAREN) {
    this_ = parse_id_var();
  }

  // Without a column list this is the constraint of a single column. `in_props` skips that form,
  // so the list is parsed even when no parenthesis is next.
  if (!in_props && !match_token(TT::L_PAREN, false)) {
    std::vector<std::string_view> views;
    std::vector<std::string> options = parse_key_constraint_options();
    return build(exp::PrimaryKeyColumnConstraint,
                 {{key::desc, desc}, {key::options, text_list(options, views)}});
  }

  Exprs expressions =
      parse_wrapped_csv([&] { return parse_primary_key_part(); }, TT::COMMA, wrapped_optional);
  Expr* include = parse_index_params();
  std::vector<std::string_view> views;
  std::vector<std::string> options = parse_key_constraint_options();
  return build(exp::PrimaryKey, {{key::this_, this_},
                                 {key::expressions, expressions},
                                 {key::include, include},
                                 {key::options, text_list(options, views)}});
}

}  // namespace sqlkit
