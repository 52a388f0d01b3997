// Queries: SELECT, WITH and CTEs, set operations, FROM, joins, LATERAL and APPLY, table parts,
// UNNEST, VALUES, PIVOT/UNPIVOT, TABLESAMPLE and the query modifiers (WHERE ... LIMIT, locks,
// CONNECT BY, MATCH_RECOGNIZE), hints and INTO.
#include <functional>

#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// An empty list is stored as none, as the reference's `x or None`.
ValueRef list_or_null(const Exprs& items) { return items.empty() ? Value() : ValueRef(items); }

ValueRef text_or_null(const std::optional<std::string>& text) {
  return text ? ValueRef(*text) : Value();
}

bool is_wrapper_subquery(const Expr* e) {
  if (!e->is(exp::Subquery)) return false;
  for (const Arg& arg : e->args()) {
    if (arg.key() != key::this_ && !arg.is_null()) return false;
  }
  return true;
}

[[maybe_unused]] Exprs column_parts(const Expr* column) {
  Exprs parts;
  for (ArgKey k : {key::catalog, key::db, key::table, key::this_}) {
    if (Expr* part = column->arg(k).node()) parts.push_back(part);
  }
  return parts;
}

}  // namespace

// SELECT * FROM <from>, as the reference's exp.select("*").from_(...).
static Expr* select_star_from(Parser& p, Expr* from_or_table) {
  Expr* from = from_or_table->is(exp::From) ? from_or_table
                                            : p.make(exp::From, {{key::this_, from_or_table}});
  Expr* select = p.make(exp::Select, {{key::expressions, Exprs{p.make(exp::Star)}}});
  select->set(key::from_, from);
  return select;
}

Expr* Parser::_parse_partition() {
  if (!_match_texts(tables_->partition_keywords)) return nullptr;
  bool subpartition = upper(_prev->text) == "SUBPARTITION";
  Exprs expressions = _parse_wrapped_csv([&] { return _parse_disjunction(); });
  return build(exp::Partition,
               {{key::subpartition, subpartition}, {key::expressions, expressions}});
}

Expr* Parser::_parse_value(bool /*values*/) {
  auto parse_value_expression = [&]() -> Expr* {
    if (dialect().supports_values_default && _match(TT::DEFAULT)) return var(upper(_prev->text));
    return _parse_expression();
  };

  if (_match(TT::L_PAREN)) {
    Exprs expressions = _parse_csv(parse_value_expression);
    _match_r_paren();
    return build(exp::Tuple, {{key::expressions, expressions}});
  }

  // VALUES 1, 2 is one column and two rows in some dialects.
  Expr* expression = _parse_expression();
  if (expression != nullptr) return build(exp::Tuple, {{key::expressions, Exprs{expression}}});
  return nullptr;
}

Projections Parser::_parse_projections() { return {_parse_expressions(), {}}; }

Expr* Parser::_parse_wrapped_select(bool table) {
  Expr* this_ = nullptr;
  if (_match_set(TokenSet{TT::PIVOT, TT::UNPIVOT})) {
    this_ = _parse_simplified_pivot(_prev->token_type == TT::UNPIVOT);
  } else if (_match(TT::FROM)) {
    Expr* from = _parse_from(true, true, true);
    // DuckDB's FROM-first syntax in parentheses.
    Expr* select = _parse_select(false, false, true, true, true, from);
    if (select != nullptr) {
      if (!select->arg(key::from_).truthy()) select->set(key::from_, from);
      this_ = select;
    } else {
      this_ = select_star_from(*this, from);
      this_ = _parse_query_modifiers(_parse_set_operations(this_));
    }
  } else {
    this_ = table ? _parse_table(false, false, nullptr, false, false, false, true)
                  : _parse_select(true, false, true, false);

    // A VALUES with an alias becomes a Table so that modifiers (a join) can follow it.
    if (table && this_ != nullptr && this_->is(exp::Values) && !this_->alias().empty()) {
      Expr* alias = this_->arg(key::alias).node()->pop();
      this_ = make(exp::Table, {{key::this_, this_}, {key::alias, alias}});
    }

    this_ = _parse_query_modifiers(_parse_set_operations(this_));
  }
  return this_;
}

Expr* Parser::_parse_select(bool nested, bool table, bool parse_subquery_alias,
                            bool parse_set_operation, bool consume_pipe, Expr* from_) {
  // Queries nest through subqueries and set operations without passing an operand.
  const NestingGuard nesting(*this);
  Expr* query = _parse_select_query(nested, table, parse_subquery_alias, parse_set_operation);

  if (consume_pipe && _match(TT::PIPE_GT, false)) {
    if (query == nullptr && from_ != nullptr) query = select_star_from(*this, from_);
    if (query != nullptr && query->is(exp::Query)) {
      query = _parse_pipe_syntax_query(query);
      if (query != nullptr && table) query = make(exp::Subquery, {{key::this_, query}});
    }
  }
  return query;
}

Expr* Parser::_parse_select_query(bool nested, bool table, bool parse_subquery_alias,
                                  bool parse_set_operation) {
  Expr* cte = _parse_with();

  if (cte != nullptr) {
    Expr* this_ = _parse_statement();

    if (this_ == nullptr) {
      raise_error("Failed to parse any statement following CTE");
      return cte;
    }

    while (is_wrapper_subquery(this_)) this_ = this_->this_();

    if (this_->cls()->has_arg_type(key::with_)) {
      if (Expr* inner_cte = this_->arg(key::with_).node()) {
        Exprs merged(cte->expressions().begin(), cte->expressions().end());
        merged.insert(merged.end(), inner_cte->expressions().begin(),
                      inner_cte->expressions().end());
        cte->set(key::expressions, merged);
        if (inner_cte->arg(key::recursive).truthy()) cte->set(key::recursive, true);
      }
      this_->set(key::with_, cte);
    } else {
      raise_error(std::string(this_->key()) + " does not support CTE");
      this_ = cte;
    }
    return this_;
  }

  // DuckDB queries may start with FROM x.
  Expr* from = _match(TT::FROM, false) ? _parse_from(true, false, true) : nullptr;

  Expr* this_ = nullptr;
  if (_match(TT::SELECT)) {
    const std::vector<std::string>& comments = _prev_comments();

    Expr* hint = _parse_hint();

    bool all = false;
    bool matched_distinct = false;
    if (present(_next) && _next->token_type != TT::DOT) {
      all = _match(TT::ALL);
      matched_distinct = _match_set(tables_->distinct_tokens);
    }

    std::optional<std::string> kind;
    if (_match(TT::ALIAS) && _match_texts({"STRUCT", "VALUE"})) kind = upper(_prev->text);

    auto parse_distinct = [&] {
      Expr* on = _match(TT::ON) ? _parse_value(false) : nullptr;
      return build(exp::Distinct, {{key::on, on}});
    };
    Expr* distinct = matched_distinct ? parse_distinct() : nullptr;

    Exprs operation_modifiers;
    while (present(_curr) && _match_texts(tables_->operation_modifiers)) {
      operation_modifiers.push_back(var(upper(_prev->text)));
    }

    Expr* limit = _parse_limit(nullptr, true);

    // SELECT TOP N DISTINCT ... (Redshift, T-SQL)
    if (limit != nullptr && !matched_distinct && !all) {
      matched_distinct = _match_set(tables_->distinct_tokens);
      if (matched_distinct) {
        distinct = parse_distinct();
      } else {
        all = _match(TT::ALL);
      }
    }

    if (all && distinct != nullptr) {
      raise_error("Cannot specify both ALL and DISTINCT after SELECT");
    }

    Projections projections = _parse_projections();

    this_ = build(exp::Select, {{key::kind, text_or_null(kind)},
                                {key::hint, hint},
                                {key::distinct, distinct},
                                {key::expressions, projections.expressions},
                                {key::limit, limit},
                                {key::exclude, list_or_null(projections.exclude)},
                                {key::operation_modifiers, list_or_null(operation_modifiers)}});
    this_->set_comments(comments);

    if (Expr* into = _parse_into()) this_->set(key::into, into);

    if (from == nullptr) from = _parse_from();
    if (from != nullptr) this_->set(key::from_, from);

    this_ = _parse_query_modifiers(this_);
  } else if ((table || nested) && _match(TT::L_PAREN)) {
    const std::vector<std::string>& comments = _prev_comments();
    this_ = _parse_wrapped_select(table);
    if (this_ != nullptr && !comments.empty()) this_->add_comments(comments, true);

    // Return early so that a following UNION becomes the parent, not part of the subquery.
    _match_r_paren();
    return _parse_subquery(this_, parse_subquery_alias);
  } else if (_match(TT::VALUES, false)) {
    this_ = _parse_derived_table_values();
  } else if (from != nullptr) {
    this_ = select_star_from(*this, from->this_());
    this_ = _parse_query_modifiers(this_);
  } else if (_match(TT::SUMMARIZE)) {
    bool is_table = _match(TT::TABLE);
    Expr* target = _parse_select();
    if (target == nullptr) target = _parse_string();
    if (target == nullptr) target = _parse_table();
    return build(exp::Summarize, {{key::this_, target}, {key::table, is_table}});
  } else if (_match(TT::DESCRIBE)) {
    this_ = _parse_describe();
  }

  return parse_set_operation ? _parse_set_operations(this_) : this_;
}

Expr* Parser::_parse_recursive_with_search() {
  _match_text_seq("SEARCH");
  if (!_match_texts(tables_->recursive_cte_search_kind)) return nullptr;
  std::string kind = upper(_prev->text);

  _match_text_seq({"FIRST", "BY"});

  Expr* this_ = _parse_id_var();
  Expr* expression = _match_text_seq("SET") ? _parse_id_var() : nullptr;
  Expr* using_ = _match_text_seq("USING") ? _parse_id_var() : nullptr;
  return build(exp::RecursiveWithSearch, {{key::kind, kind},
                                          {key::this_, this_},
                                          {key::expression, expression},
                                          {key::using_, using_}});
}

Expr* Parser::_parse_with(bool skip_with_token) {
  if (!skip_with_token && !_match(TT::WITH)) return nullptr;

  const std::vector<std::string>& comments = _prev_comments();
  bool recursive = _match(TT::RECURSIVE);

  std::vector<std::string> last_comments;
  Exprs expressions;
  while (true) {
    Expr* cte = _parse_cte();
    if (cte != nullptr && cte->is(exp::CTE)) {
      expressions.push_back(cte);
      if (!last_comments.empty()) cte->add_comments(last_comments);
    }

    if (!_match(TT::COMMA) && !_match(TT::WITH)) break;
    _match(TT::WITH);
    last_comments = _prev_comments();
  }

  Expr* search = _parse_recursive_with_search();
  return build(exp::With,
               {{key::expressions, expressions},
                {key::recursive, recursive ? Value(true) : Value()},
                {key::search, search}},
               &comments);
}

Expr* Parser::_parse_cte() {
  int64_t index = _index;

  Expr* alias = _parse_table_alias(&tables_->id_var_tokens);
  if (alias == nullptr || alias->this_() == nullptr) raise_error("Expected CTE to have alias");

  Exprs key_expressions;
  if (_match_text_seq({"USING", "KEY"})) key_expressions = _parse_wrapped_id_vars();

  if (!_match(TT::ALIAS) && !tables_->optional_alias_token_cte) {
    _retreat(index);
    return nullptr;
  }

  const std::vector<std::string>& comments = _prev_comments();

  Value materialized;
  if (_match_text_seq({"NOT", "MATERIALIZED"})) {
    materialized = Value(false);
  } else if (_match_text_seq("MATERIALIZED")) {
    materialized = Value(true);
  }

  Expr* body = _parse_wrapped([&] { return _parse_statement(); });
  Expr* cte = build(exp::CTE,
                    {{key::this_, body},
                     {key::alias, alias},
                     {key::materialized, materialized},
                     {key::key_expressions, list_or_null(key_expressions)}},
                    &comments);

  Expr* values = cte->this_();
  if (values != nullptr && values->is(exp::Values)) {
    if (!values->alias().empty()) {
      cte->set(key::this_, select_star_from(*this, values));
    } else {
      Expr* aliased = alias_(*arena_, values, "_values", true);
      cte->set(key::this_, select_star_from(*this, aliased));
    }
  }
  return cte;
}

Expr* Parser::_parse_table_alias(const TokenSet* alias_tokens) {
  // LIMIT and OFFSET may be clauses or aliases: a clause wins when it parses.
  if (_can_parse_limit_or_offset()) return nullptr;

  bool any_token = _match(TT::ALIAS);
  Expr* alias = _parse_id_var(
      any_token, alias_tokens != nullptr ? alias_tokens : &tables_->table_alias_tokens);
  if (alias == nullptr) alias = _parse_string_as_identifier();

  int64_t index = _index;
  Exprs columns;
  bool has_columns = false;
  if (_match(TT::L_PAREN)) {
    columns = _parse_csv([&] { return _parse_function_parameter(); });
    if (!columns.empty()) {
      _match_r_paren();
      has_columns = true;
    } else {
      _retreat(index);
    }
  }

  if (alias == nullptr && !has_columns) return nullptr;

  Expr* table_alias =
      build(exp::TableAlias, {{key::this_, alias}, {key::columns, list_or_null(columns)}});

  // Comments move from the Identifier up to the TableAlias.
  if (alias != nullptr && alias->is(exp::Identifier) && alias->has_comments()) {
    table_alias->add_comments(alias->pop_comments());
  }
  return table_alias;
}

Expr* Parser::_parse_subquery(Expr* this_, bool parse_alias) {
  if (this_ == nullptr) return nullptr;
  Exprs pivots = _parse_pivots();
  Expr* alias = parse_alias ? _parse_table_alias() : nullptr;
  Expr* sample = _parse_table_sample();
  return build(exp::Subquery, {{key::this_, this_},
                               {key::pivots, list_or_null(pivots)},
                               {key::alias, alias},
                               {key::sample, sample}});
}

Expr* Parser::_implicit_unnests_to_explicit(Expr* this_) {
  // Redshift's implicit UNNEST (FROM t, t.arr): a join on a path of an earlier table.
  auto name_of = [](Expr* e) { return std::string(e->alias_or_name()); };
  Expr* from = this_->find_arg(key::from_).node();
  if (from == nullptr || from->this_() == nullptr) return this_;
  std::vector<std::string> refs = {lower(name_of(from->this_()))};
  for (Expr* join : this_->arg(key::joins).list()) {
    Expr* table = join->this_();
    if (table == nullptr) continue;
    if (table->is(exp::Table) && !join->arg(key::on).truthy()) {
      Exprs parts;
      for (ArgKey k : {key::catalog, key::db, key::this_}) {
        if (Expr* part = table->arg(k).node()) parts.push_back(part);
      }
      if (parts.size() > 1 &&
          std::find(refs.begin(), refs.end(), lower(parts[0]->name())) != refs.end()) {
        Exprs copies;
        for (Expr* part : parts) copies.push_back(part->copy());
        Expr* as_column =
            copies.size() == 2
                ? make(exp::Column, {{key::this_, copies[1]}, {key::table, copies[0]}})
                : make(exp::Column,
                       {{key::this_, copies[2]}, {key::table, copies[1]}, {key::db, copies[0]}});
        Expr* unnest = make(exp::Unnest, {{key::expressions, Exprs{as_column}}});
        if (Expr* alias = table->arg(key::alias).node(); alias && alias->is(exp::TableAlias)) {
          Expr* name = alias->this_();
          Expr* table_alias = make(exp::TableAlias, {{key::columns, Exprs{name}}});
          unnest->set(key::alias, table_alias);
        }
        table->replace(unnest);
        table = unnest;
      }
    }
    refs.push_back(lower(name_of(table)));
  }
  return this_;
}

Expr* Parser::_parse_query_modifiers(Expr* this_) {
  // Past the last token no join, lateral or modifier can follow.
  bool modifiable = false;
  if (this_ != nullptr && present(_curr)) {
    for (const NodeClass* cls : tables_->modifiables) {
      if (this_->is(cls)) {
        modifiable = true;
        break;
      }
    }
  }
  if (modifiable) {
    for (Expr* join : _parse_joins()) this_->append(key::joins, join);
    while (Expr* lateral = _parse_lateral()) this_->append(key::laterals, lateral);

    while (_match_set(tables_->query_modifier_parsers, false)) {
      const Token* modifier_token = _curr;
      ModifierRule parser = tables_->query_modifier_parsers[modifier_token->token_type];
      QueryModifier modifier = parser(*this);
      if (modifier.value.empty()) break;

      if (this_->arg(modifier.key).truthy()) {
        raise_error("Found multiple '" + upper(modifier_token->text) + "' clauses", modifier_token);
      }

      if (modifier.value.is_list) {
        this_->set(modifier.key, modifier.value.list);
      } else {
        this_->set(modifier.key, modifier.value.node);
      }
      if (modifier.key == key::limit) {
        Expr* limit = modifier.value.node;
        Expr* offset = limit->find_arg(key::offset).node();
        limit->set(key::offset, nullptr);
        if (offset != nullptr) {
          Expr* offset_node = make(exp::Offset, {{key::expression, offset}});
          this_->set(key::offset, offset_node);
          Exprs limit_by(limit->expressions().begin(), limit->expressions().end());
          limit->set(key::expressions, nullptr);
          offset_node->set(key::expressions, list_or_null(limit_by));
        }
      }
    }
  }

  if (tables_->supports_implicit_unnest && this_ != nullptr &&
      this_->find_arg(key::from_).truthy()) {
    this_ = _implicit_unnests_to_explicit(this_);
  }
  return this_;
}

// ----- hints, INTO, FROM -----

Expr* Parser::_parse_hint_fallback_to_string() {
  const Token* start = _curr;
  while (present(_curr)) _advance();
  const Token* end = &_tokens[static_cast<size_t>(_index - 1)];
  std::string text = _find_sql(start, end);
  Expr* hint = make(exp::Hint);
  hint->append(key::expressions, text);
  return hint;
}

Expr* Parser::_parse_hint_function_call() { return _parse_function_call(); }

Expr* Parser::_parse_hint_body() {
  int64_t start_index = _index;
  bool should_fallback_to_string = false;

  Exprs hints;
  try {
    while (true) {
      Exprs hint = _parse_csv([&] {
        Expr* call = _parse_hint_function_call();
        return call != nullptr ? call : _parse_var(false, nullptr, true);
      });
      if (hint.empty()) break;
      hints.insert(hints.end(), hint.begin(), hint.end());
    }
  } catch (const ParseError&) {
    should_fallback_to_string = true;
  }

  if (should_fallback_to_string || present(_curr)) {
    _retreat(start_index);
    return _parse_hint_fallback_to_string();
  }
  return build(exp::Hint, {{key::expressions, hints}});
}

Expr* Parser::_parse_hint() {
  if (_match(TT::HINT) && !_prev_comments().empty()) {
    // The hint's text is parsed on its own, as the reference's maybe_parse(into=Hint).
    std::string text = _prev_comments()[0];
    Expr* hint = nullptr;
    try {
      hint = _parse_nested(exp::Hint, text, ErrorLevel::IMMEDIATE);
    } catch (const ParseError& e) {
      throw ParseError("Failed to parse '" + text + "' into " + class_repr(exp::Hint), e.errors);
    }
    if (hint == nullptr) {
      throw ParseError("No expression was parsed from '" + text + "'");
    }
    return hint;
  }
  return nullptr;
}

Expr* Parser::_parse_into() {
  if (!_match(TT::INTO)) return nullptr;

  bool temp = _match(TT::TEMPORARY);
  bool unlogged = _match_text_seq("UNLOGGED");
  _match(TT::TABLE);

  Expr* table = _parse_table(true);
  return build(exp::Into, {{key::this_, table}, {key::temporary, temp}, {key::unlogged, unlogged}});
}

Expr* Parser::_parse_from(bool joins, bool skip_from_token, bool consume_pipe) {
  if (!skip_from_token && !_match(TT::FROM)) return nullptr;

  const std::vector<std::string>& comments = _prev_comments();
  Expr* table = _parse_table(false, joins, nullptr, false, false, false, consume_pipe);
  return build(exp::From, {{key::this_, table}}, &comments);
}

// ----- MATCH_RECOGNIZE -----

Expr* Parser::_parse_match_recognize_measure() {
  Value window_frame;
  std::string frame;
  if (_match_texts({"FINAL", "RUNNING"})) {
    frame = upper(_prev->text);
    window_frame = Value::text_in(arena(), frame);
  }
  Expr* this_ = _parse_expression();
  return build(exp::MatchRecognizeMeasure,
               {{key::window_frame, window_frame}, {key::this_, this_}});
}

Expr* Parser::_parse_match_recognize() {
  if (!_match(TT::MATCH_RECOGNIZE)) return nullptr;

  _match_l_paren();

  Exprs partition = _parse_partition_by();
  Expr* order = _parse_order();

  Exprs measures;
  if (_match_text_seq("MEASURES")) {
    measures = _parse_csv([&] { return _parse_match_recognize_measure(); });
  }

  Expr* rows = nullptr;
  if (_match_text_seq({"ONE", "ROW", "PER", "MATCH"})) {
    rows = var("ONE ROW PER MATCH");
  } else if (_match_text_seq({"ALL", "ROWS", "PER", "MATCH"})) {
    std::string text = "ALL ROWS PER MATCH";
    if (_match_text_seq({"SHOW", "EMPTY", "MATCHES"})) {
      text += " SHOW EMPTY MATCHES";
    } else if (_match_text_seq({"OMIT", "EMPTY", "MATCHES"})) {
      text += " OMIT EMPTY MATCHES";
    } else if (_match_text_seq({"WITH", "UNMATCHED", "ROWS"})) {
      text += " WITH UNMATCHED ROWS";
    }
    rows = var(text);
  }

  Expr* after = nullptr;
  if (_match_text_seq({"AFTER", "MATCH", "SKIP"})) {
    std::string text = "AFTER MATCH SKIP";
    if (_match_text_seq({"PAST", "LAST", "ROW"})) {
      text += " PAST LAST ROW";
    } else if (_match_text_seq({"TO", "NEXT", "ROW"})) {
      text += " TO NEXT ROW";
    } else if (_match_text_seq({"TO", "FIRST"})) {
      const Token* token = _advance_any();
      text += " TO FIRST " + (token ? token->text : std::string());
    } else if (_match_text_seq({"TO", "LAST"})) {
      const Token* token = _advance_any();
      text += " TO LAST " + (token ? token->text : std::string());
    }
    after = var(text);
  }

  Expr* pattern = nullptr;
  if (_match_text_seq("PATTERN")) {
    _match_l_paren();

    if (!present(_curr)) raise_error("Expecting )", _curr);

    int paren = 1;
    const Token* start = _curr;
    const Token* end = _prev;
    while (present(_curr) && paren > 0) {
      if (_curr->token_type == TT::L_PAREN) ++paren;
      if (_curr->token_type == TT::R_PAREN) --paren;
      end = _prev;
      _advance();
    }

    if (paren > 0) raise_error("Expecting )", _curr);

    pattern = var(_find_sql(start, end));
  }

  Exprs define;
  if (_match_text_seq("DEFINE")) define = _parse_csv([&] { return _parse_name_as_expression(); });

  _match_r_paren();

  Expr* alias = _parse_table_alias();
  return build(exp::MatchRecognize, {{key::partition_by, list_or_null(partition)},
                                     {key::order, order},
                                     {key::measures, list_or_null(measures)},
                                     {key::rows, rows},
                                     {key::after, after},
                                     {key::pattern, pattern},
                                     {key::define, list_or_null(define)},
                                     {key::alias, alias}});
}

// ----- LATERAL, APPLY, joins -----

Expr* Parser::_parse_lateral() {
  std::optional<bool> cross_apply;
  if (_match_pair(TT::CROSS, TT::APPLY)) {
    cross_apply = true;
  } else if (_match_pair(TT::OUTER, TT::APPLY)) {
    cross_apply = false;
  }

  Expr* this_ = nullptr;
  bool view = false;
  bool outer = false;
  if (cross_apply.has_value()) {
    this_ = _parse_select(false, true);
  } else if (_match(TT::LATERAL)) {
    this_ = _parse_select(false, true);
    view = _match(TT::VIEW);
    outer = _match(TT::OUTER);
  } else {
    return nullptr;
  }

  if (this_ == nullptr) {
    this_ = _parse_unnest();
    if (this_ == nullptr) this_ = _parse_function();
    if (this_ == nullptr) this_ = _parse_id_var(false);

    while (_match(TT::DOT)) {
      Expr* part = _parse_function();
      if (part == nullptr) part = _parse_id_var(false);
      this_ = make(exp::Dot, {{key::this_, this_}, {key::expression, part}});
    }
  }

  Value ordinality;
  Expr* table_alias = nullptr;
  if (view) {
    Expr* table = _parse_id_var(false);
    Exprs columns;
    if (_match(TT::ALIAS)) columns = _parse_csv([&] { return _parse_id_var(); });
    table_alias = build(exp::TableAlias, {{key::this_, table}, {key::columns, columns}});
  } else if (this_ != nullptr && this_->is({exp::Subquery, exp::Unnest}) &&
             !this_->alias().empty()) {
    // The alias moves from the lateral's child to the lateral itself.
    table_alias = this_->arg(key::alias).node()->pop();
  } else {
    ordinality = Value(_match_pair(TT::WITH, TT::ORDINALITY));
    table_alias = _parse_table_alias();
  }

  return build(exp::Lateral, {{key::this_, this_},
                              {key::view, view},
                              {key::outer, outer},
                              {key::alias, table_alias},
                              {key::cross_apply, cross_apply ? Value(*cross_apply) : Value()},
                              {key::ordinality, ordinality}});
}

Expr* Parser::_parse_stream() {
  int64_t index = _index;
  if (_match(TT::STREAM)) {
    if (Expr* this_ = _try_parse([&] { return _parse_table(); })) {
      return build(exp::Stream, {{key::this_, this_}});
    }
    _retreat(index);
  }
  return nullptr;
}

JoinParts Parser::_parse_join_parts() {
  JoinParts parts;
  parts.method = _match_set(tables_->join_methods) ? _prev : nullptr;
  parts.side = _match_set(tables_->join_sides) ? _prev : nullptr;
  parts.kind = _match_set(tables_->join_kinds) ? _prev : nullptr;
  return parts;
}

Exprs Parser::_parse_using_identifiers() {
  auto parse_column_as_identifier = [&]() -> Expr* {
    Expr* this_ = _parse_column();
    if (this_ != nullptr && this_->is(exp::Column)) return this_->this_();
    return this_;
  };
  return _parse_wrapped_csv(parse_column_as_identifier, TT::COMMA, true);
}

Expr* Parser::_parse_join(bool skip_join_token, bool parse_bracket, const TokenSet* alias_tokens) {
  if (_match(TT::COMMA)) {
    Expr* table = _try_parse([&] { return _parse_table(false, false, alias_tokens); });
    Expr* cross_join = table != nullptr ? build(exp::Join, {{key::this_, table}}) : nullptr;
    if (cross_join != nullptr && tables_->joins_have_equal_precedence) {
      cross_join->set(key::kind, "CROSS");
    }
    return cross_join;
  }

  int64_t index = _index;
  JoinParts parts = _parse_join_parts();
  const Token* method = parts.method;
  const Token* side = parts.side;
  const Token* kind = parts.kind;
  bool directed = _match_text_seq("DIRECTED");
  std::optional<std::string> hint;
  if (_match_texts(tables_->join_hints)) hint = _prev->text;
  bool join = _match(TT::JOIN) || (kind != nullptr && kind->token_type == TT::STRAIGHT_JOIN);
  // Token comments stay as they are for the whole parse: no copy unless a join is built.
  const std::vector<std::string>& join_comments = _prev_comments();

  if (!skip_join_token && !join) {
    _retreat(index);
    kind = nullptr;
    method = nullptr;
    side = nullptr;
  }

  bool outer_apply = _match_pair(TT::OUTER, TT::APPLY, false);
  bool cross_apply = _match_pair(TT::CROSS, TT::APPLY, false);

  if (!skip_join_token && !join && !outer_apply && !cross_apply) return nullptr;

  Expr* this_ = _parse_table(false, false, alias_tokens, parse_bracket);
  std::vector<KeyedValue> args;
  args.push_back({key::this_, this_});

  Exprs expressions;
  if (kind != nullptr && kind->token_type == TT::ARRAY && _match(TT::COMMA)) {
    expressions =
        _parse_csv([&] { return _parse_table(false, false, alias_tokens, parse_bracket); });
    args.push_back({key::expressions, Value::list_in(*arena_, expressions)});
  }

  std::string kind_text;
  if (method != nullptr)
    args.push_back({key::method, Value::text_in(*arena_, upper(method->text))});
  if (side != nullptr) args.push_back({key::side, Value::text_in(*arena_, upper(side->text))});
  if (kind != nullptr) {
    kind_text = upper(kind->text);
    args.push_back({key::kind, Value::text_in(*arena_, kind_text)});
  }
  if (hint) args.push_back({key::hint, Value::text_in(*arena_, *hint)});

  if (_match(TT::MATCH_CONDITION)) {
    args.push_back({key::match_condition, _parse_wrapped([&] { return _parse_comparison(); })});
  }

  Expr* on = nullptr;
  Exprs using_;
  bool has_using = false;
  if (_match(TT::ON)) {
    on = _parse_disjunction();
  } else if (_match(TT::USING)) {
    using_ = _parse_using_identifiers();
    has_using = true;
  } else if (method == nullptr && !(outer_apply || cross_apply) &&
             !(this_ != nullptr && this_->is(exp::Unnest)) &&
             !(kind != nullptr &&
               (kind->token_type == TT::CROSS || kind->token_type == TT::ARRAY))) {
    int64_t before_joins = _index;
    Exprs joins = _parse_joins(alias_tokens);

    bool keep = false;
    if (!joins.empty() && _match(TT::ON)) {
      on = _parse_disjunction();
      keep = true;
    } else if (!joins.empty() && _match(TT::USING)) {
      using_ = _parse_using_identifiers();
      has_using = true;
      keep = true;
    } else {
      _retreat(before_joins);
    }
    if (this_ != nullptr) this_->set(key::joins, keep ? ValueRef(joins) : Value());
  }
  if (on != nullptr) args.push_back({key::on, on});
  if (has_using) args.push_back({key::using_, Value::list_in(*arena_, using_)});

  Exprs pivots = _parse_pivots();
  args.push_back({key::pivots, pivots.empty() ? Value() : Value::list_in(*arena_, pivots)});

  std::vector<std::string> comments = join_comments;
  for (const Token* token : {method, side, kind}) {
    if (token != nullptr)
      comments.insert(comments.end(), token->comments.begin(), token->comments.end());
  }

  if (tables_->add_join_on_true && on == nullptr && !has_using && method == nullptr &&
      (kind == nullptr || kind_text == "INNER" || kind_text == "OUTER")) {
    args.push_back({key::on, true_(*arena_)});
  }

  if (directed) args.push_back({key::directed, true});

  return expression(arena_->make(exp::Join, std::span<const KeyedValue>(args)), nullptr, &comments);
}

Exprs Parser::_parse_joins(const TokenSet* alias_tokens) {
  Exprs joins;
  while (Expr* join = _parse_join(false, false, alias_tokens)) joins.push_back(join);
  return joins;
}

Expr* Parser::_parse_opclass() {
  Expr* this_ = _parse_disjunction();
  if (_match_texts(tables_->opclass_follow_keywords, false)) return this_;
  if (!_match_set(tables_->optype_follow_tokens, false)) {
    return build(exp::Opclass, {{key::this_, this_}, {key::expression, _parse_table_parts()}});
  }
  return this_;
}

Expr* Parser::_parse_index_params() {
  Expr* using_ = _match(TT::USING) ? _parse_var(true) : nullptr;

  Exprs columns;
  if (_match(TT::L_PAREN, false)) {
    columns = _parse_wrapped_csv([&] { return _parse_with_operator(); });
  }

  Exprs include;
  if (_match_text_seq("INCLUDE")) include = _parse_wrapped_id_vars();
  Exprs partition_by = _parse_partition_by();
  Exprs with_storage;
  if (_match(TT::WITH)) with_storage = _parse_wrapped_properties();
  Expr* tablespace = _match_text_seq({"USING", "INDEX", "TABLESPACE"}) ? _parse_var(true) : nullptr;
  Expr* where = _parse_where();

  Expr* on = _match(TT::ON) ? _parse_field() : nullptr;

  return build(exp::IndexParameters, {{key::using_, using_},
                                      {key::columns, list_or_null(columns)},
                                      {key::include, list_or_null(include)},
                                      {key::partition_by, list_or_null(partition_by)},
                                      {key::where, where},
                                      {key::with_storage, list_or_null(with_storage)},
                                      {key::tablespace, tablespace},
                                      {key::on, on}});
}

Expr* Parser::_parse_index(Expr* index, bool anonymous) {
  bool unique = false;
  bool primary = false;
  bool amp = false;
  Expr* table = nullptr;
  if (index != nullptr || anonymous) {
    _match(TT::ON);
    _match(TT::TABLE);  // hive
    table = _parse_table_parts(true);
  } else {
    unique = _match(TT::UNIQUE);
    primary = _match_text_seq("PRIMARY");
    amp = _match_text_seq("AMP");
    if (!_match(TT::INDEX)) return nullptr;
    index = _parse_id_var();
  }

  Expr* params = _parse_index_params();
  auto flag = [](bool b, bool as_none) { return as_none ? Value() : Value(b); };
  bool none = index != nullptr && table != nullptr;
  return build(exp::Index, {{key::this_, index},
                            {key::table, table},
                            {key::unique, flag(unique, none)},
                            {key::primary, flag(primary, none)},
                            {key::amp, flag(amp, none)},
                            {key::params, params}});
}

Exprs Parser::_parse_table_hints() {
  Exprs hints;
  if (_match_pair(TT::WITH, TT::L_PAREN)) {
    // T-SQL table hints.
    Exprs expressions = _parse_csv([&] {
      Expr* function = _parse_function();
      return function != nullptr ? function : _parse_var(true);
    });
    hints.push_back(build(exp::WithTableHint, {{key::expressions, expressions}}));
    _match_r_paren();
  } else {
    // MySQL index hints.
    while (_match_set(tables_->table_index_hint_tokens)) {
      std::string hint_kind = upper(_prev->text);
      Expr* hint = make(exp::IndexTableHint, {{key::this_, hint_kind}});
      _match_set(TokenSet{TT::INDEX, TT::KEY});
      if (_match(TT::FOR)) {
        if (_advance_any() != nullptr) {
          std::string target = upper(_prev->text);
          hint->set(key::target, target);
        } else {
          hint->set(key::target, false);
        }
      }
      hint->set(key::expressions, _parse_wrapped_id_vars());
      hints.push_back(hint);
    }
  }
  return hints;
}

// ----- tables -----

Expr* Parser::_parse_table_part(bool schema) {
  Expr* part = nullptr;
  if (!schema) part = _parse_function(nullptr, false, false);
  if (part == nullptr) part = _parse_id_var(false);
  if (part == nullptr) part = _parse_string_as_identifier();
  if (part == nullptr) part = _parse_placeholder();
  return part;
}

Expr* Parser::_parse_table_parts_fast() {
  Exprs& parts = name_parts_;
  parts.clear();
  std::vector<std::string> all_comments;
  if (!_parse_fast_name_parts(parts, all_comments, /*column=*/false)) return nullptr;

  if (parts.empty()) return nullptr;

  size_t n = parts.size();
  Expr* table = nullptr;
  if (n == 1) {
    table = make(exp::Table, {{key::this_, parts[0]}});
  } else if (n == 2) {
    table = make(exp::Table, {{key::this_, parts[1]}, {key::db, parts[0]}});
  } else {
    Expr* this_ = parts[2];
    for (size_t i = 3; i < n; ++i) {
      this_ = make(exp::Dot, {{key::this_, this_}, {key::expression, parts[i]}});
    }
    table = make(exp::Table, {{key::this_, this_}, {key::db, parts[1]}, {key::catalog, parts[0]}});
  }

  if (!all_comments.empty()) table->add_comments(all_comments);
  return table;
}

Expr* Parser::_parse_table_parts(bool schema, bool is_db_reference, bool wildcard, bool fast) {
  if (fast) return _parse_table_parts_fast();

  // A part is a node, or "" for the empty part of T-SQL's FROM a..b, or none.
  struct Part {
    Expr* node = nullptr;
    bool empty_text = false;
    bool truthy() const { return node != nullptr; }
    Value value() const { return node != nullptr ? Value(node) : empty_text ? Value("") : Value(); }
  };
  Part catalog;
  Part db;
  Part table{_parse_table_part(schema)};

  while (_match(TT::DOT)) {
    if (catalog.truthy()) {
      // Tables nest in arbitrarily many dots.
      Expr* part = _parse_table_part(schema);
      table = {build(exp::Dot, {{key::this_, table.value()}, {key::expression, part}})};
    } else {
      catalog = db;
      db = table;
      table = {_parse_table_part(schema)};
      table.empty_text = table.node == nullptr;
    }
  }

  if (wildcard && _is_connected() && (table.node == nullptr || table.node->is(exp::Identifier)) &&
      _match(TT::STAR)) {
    if (table.node != nullptr) {
      std::string name = std::string(table.node->name()) + "*";
      table.node->set(key::this_, name);
    } else {
      table = {make(exp::Identifier, {{key::this_, "*"}})};
    }
  }

  if (is_db_reference) {
    catalog = db;
    db = table;
    table = {};
  }

  if (!table.truthy() && !is_db_reference) {
    raise_error("Expected table name but got " + token_repr(*_curr));
  }
  if (!db.truthy() && is_db_reference) {
    raise_error("Expected database name but got " + token_repr(*_curr));
  }

  Expr* result =
      make(exp::Table,
           {{key::this_, table.value()}, {key::db, db.value()}, {key::catalog, catalog.value()}});
  result = expression(result);

  // Comments bubble up from the parts to the Table.
  std::vector<std::string> comments;
  for (ArgKey k : {key::catalog, key::db, key::this_}) {
    Expr* part = result->arg(k).node();
    if (part != nullptr && part->has_comments()) {
      auto popped = part->pop_comments();
      comments.insert(comments.end(), popped.begin(), popped.end());
    }
  }
  if (!comments.empty()) result->add_comments(comments);

  if (Expr* changes = _parse_changes()) result->set(key::changes, changes);
  if (Expr* at_before = _parse_historical_data()) result->set(key::when, at_before);
  Exprs pivots = _parse_pivots();
  if (!pivots.empty()) result->set(key::pivots, pivots);

  return result;
}

Expr* Parser::_parse_table(bool schema, bool joins, const TokenSet* alias_tokens,
                           bool parse_bracket, bool is_db_reference, bool parse_partition,
                           bool consume_pipe) {
  const TokenSet& alias_set = alias_tokens != nullptr ? *alias_tokens : tables_->table_alias_tokens;
  if (!schema && !is_db_reference && !consume_pipe && !joins) {
    int64_t index = _index;
    Expr* table = _parse_table_parts(false, false, false, true);

    if (table != nullptr) {
      TokenType curr_tt = _curr->token_type;
      TokenType next_tt = _next->token_type;
      const TokenSet& fast_terminators = tables_->table_terminators;

      // Only when no other operator follows; MATCH_CONDITION accepts any alias before it.
      if (fast_terminators.contains(curr_tt) && next_tt != TT::MATCH_CONDITION) return table;

      const TokenSet& postfix_tokens = tables_->table_postfix_tokens;
      if (!postfix_tokens.contains(curr_tt) && !postfix_tokens.contains(next_tt)) {
        if (Expr* alias = _parse_table_alias(&alias_set)) table->set(key::alias, alias);
        if (fast_terminators.contains(_curr->token_type)) return table;
      }
      _retreat(index);
    }
  }

  if (Expr* stream = _parse_stream()) return stream;
  if (Expr* lateral = _parse_lateral()) return lateral;
  if (Expr* unnest = _parse_unnest()) return unnest;
  if (Expr* values = _parse_derived_table_values()) return values;

  if (Expr* subquery = _parse_select(false, true, true, true, consume_pipe)) {
    if (!subquery->find_arg(key::pivots).truthy()) {
      Exprs pivots = _parse_pivots();
      subquery->set(key::pivots, list_or_null(pivots));
    }
    if (joins) {
      for (Expr* join : _parse_joins()) subquery->append(key::joins, join);
    }
    return subquery;
  }

  Expr* bracket = parse_bracket ? _parse_bracket(nullptr) : nullptr;
  if (bracket != nullptr) bracket = build(exp::Table, {{key::this_, bracket}});

  Exprs rows_from_tables;
  if (_match_text_seq({"ROWS", "FROM"})) {
    rows_from_tables = _parse_wrapped_csv([&] { return _parse_table(); });
  }
  Expr* rows_from =
      !rows_from_tables.empty() ? build(exp::Table, {{key::rows_from, rows_from_tables}}) : nullptr;

  bool only = _match(TT::ONLY);

  Expr* this_ = bracket;
  if (this_ == nullptr) this_ = rows_from;
  if (this_ == nullptr) {
    this_ = _parse_bracket(_parse_table_parts(schema, is_db_reference));
  }
  if (this_ == nullptr) return nullptr;

  if (only) this_->set(key::only, only);

  // Postgres' table wildcard suffix is a no-op here.
  _match(TT::STAR);

  parse_partition = parse_partition || tables_->supports_partition_selection;
  if (parse_partition && _match(TT::PARTITION, false)) {
    this_->set(key::partition, _parse_partition());
  }

  if (schema) return _parse_schema(this_);

  if (dialect().alias_post_version) this_->set(key::version, _parse_version());

  if (dialect().alias_post_tablesample) this_->set(key::sample, _parse_table_sample());

  if (Expr* alias = _parse_table_alias(&alias_set)) this_->set(key::alias, alias);

  if (_match(TT::INDEXED_BY)) {
    this_->set(key::indexed, _parse_table_parts());
  } else if (_match_text_seq({"NOT", "INDEXED"})) {
    this_->set(key::indexed, false);
  }

  if (this_->is(exp::Table) && _match_text_seq("AT")) {
    Exprs parts;
    for (ArgKey k : {key::catalog, key::db, key::this_}) {
      if (Expr* part = this_->arg(k).node()) parts.push_back(part);
    }
    Expr* as_column = nullptr;
    if (parts.size() == 1) {
      as_column = make(exp::Column, {{key::this_, parts[0]}});
    } else if (parts.size() == 2) {
      as_column = make(exp::Column, {{key::this_, parts[1]}, {key::table, parts[0]}});
    } else if (parts.size() >= 3) {
      as_column =
          make(exp::Column, {{key::this_, parts[2]}, {key::table, parts[1]}, {key::db, parts[0]}});
    }
    if (Expr* alias = this_->arg(key::alias).node()) {
      as_column = make(exp::Alias, {{key::this_, as_column}, {key::alias, alias->this_()}});
    }
    return build(exp::AtIndex, {{key::this_, as_column}, {key::expression, _parse_id_var()}});
  }

  this_->set(key::hints, list_or_null(_parse_table_hints()));

  if (!this_->find_arg(key::pivots).truthy())
    this_->set(key::pivots, list_or_null(_parse_pivots()));

  if (!dialect().alias_post_tablesample) this_->set(key::sample, _parse_table_sample());

  if (!dialect().alias_post_version) this_->set(key::version, _parse_version());

  if (joins) {
    for (Expr* join : _parse_joins(alias_tokens)) this_->append(key::joins, join);
  }

  if (_match_pair(TT::WITH, TT::ORDINALITY)) {
    this_->set(key::ordinality, true);
    this_->set(key::alias, _parse_table_alias());
  }
  return this_;
}

Expr* Parser::_parse_version() {
  std::string this_;
  if (_match(TT::TIMESTAMP_SNAPSHOT)) {
    this_ = "TIMESTAMP";
  } else if (_match(TT::VERSION_SNAPSHOT)) {
    this_ = "VERSION";
  } else {
    return nullptr;
  }

  std::string kind;
  Expr* expression = nullptr;
  if (_match_set(TokenSet{TT::FROM, TT::BETWEEN})) {
    kind = upper(_prev->text);
    Expr* start = _parse_bitwise();
    _match_texts({"TO", "AND"});
    Expr* end = _parse_bitwise();
    expression = build(exp::Tuple, {{key::expressions, Exprs{start, end}}});
  } else if (_match_text_seq({"CONTAINED", "IN"})) {
    kind = "CONTAINED IN";
    Exprs items = _parse_wrapped_csv([&] { return _parse_bitwise(); });
    expression = build(exp::Tuple, {{key::expressions, items}});
  } else if (_match(TT::ALL)) {
    kind = "ALL";
  } else {
    _match_text_seq({"AS", "OF"});
    kind = "AS OF";
    expression = _parse_type();
  }
  return build(exp::Version,
               {{key::this_, this_}, {key::expression, expression}, {key::kind, kind}});
}

Expr* Parser::_parse_historical_data() {
  // Snowflake's AT | BEFORE (...)
  int64_t index = _index;
  if (!_match_texts(tables_->historical_data_prefix)) return nullptr;
  std::string this_ = upper(_prev->text);
  Value kind = Value(false);
  std::string kind_text;
  if (_match(TT::L_PAREN)) {
    if (_match_texts(tables_->historical_data_kind)) {
      kind_text = upper(_prev->text);
      kind = Value::text_in(arena(), kind_text);
    }
  }
  Expr* expression = _match(TT::FARROW) ? _parse_bitwise() : nullptr;
  if (expression == nullptr) {
    _retreat(index);
    return nullptr;
  }
  _match_r_paren();
  return build(exp::HistoricalData,
               {{key::this_, this_}, {key::kind, kind}, {key::expression, expression}});
}

Expr* Parser::_parse_changes() {
  if (!_match_text_seq({"CHANGES", "(", "INFORMATION", "=>"})) return nullptr;
  Expr* information = _parse_var(true);
  _match_r_paren();
  Expr* at_before = _parse_historical_data();
  Expr* end = _parse_historical_data();
  return build(exp::Changes,
               {{key::information, information}, {key::at_before, at_before}, {key::end, end}});
}

Expr* Parser::_parse_unnest(bool with_alias) {
  if (!_match_pair(TT::UNNEST, TT::L_PAREN, false)) return nullptr;
  _advance();

  Exprs expressions = _parse_wrapped_csv([&] { return _parse_equality(); });
  bool offset_flag = _match_pair(TT::WITH, TT::ORDINALITY);
  Expr* offset = nullptr;

  Expr* alias = with_alias ? _parse_table_alias() : nullptr;

  if (alias != nullptr) {
    if (dialect().unnest_column_only) {
      if (alias->arg(key::columns).truthy())
        raise_error("Unexpected extra column alias in unnest.");
      Expr* name = alias->this_();
      alias->set(key::this_, nullptr);
      alias->set(key::columns, name != nullptr ? ValueRef(Exprs{name}) : Value());
    }
    auto columns = alias->arg(key::columns).list();
    if (offset_flag && expressions.size() < columns.size()) {
      offset = columns.back();
      Exprs rest(columns.begin(), columns.end() - 1);
      alias->set(key::columns, rest);
    }
  }

  if (!offset_flag && offset == nullptr && _match_pair(TT::WITH, TT::OFFSET)) {
    _match(TT::ALIAS);
    offset = _parse_id_var(false, &tables_->unnest_offset_alias_tokens);
    if (offset == nullptr) offset = identifier("offset");
  }

  Value offset_value = offset != nullptr ? Value(offset) : Value(offset_flag);
  return build(exp::Unnest,
               {{key::expressions, expressions}, {key::alias, alias}, {key::offset, offset_value}});
}

Expr* Parser::_parse_derived_table_values() {
  bool is_derived = _match_pair(TT::L_PAREN, TT::VALUES);
  if (!is_derived && !(_match_text_seq("VALUES") || _match_text_seq({"FORMAT", "VALUES"}))) {
    return nullptr;
  }

  Exprs expressions = _parse_csv([&] { return _parse_value(); });
  Expr* alias = _parse_table_alias();

  if (is_derived) _match_r_paren();

  if (alias == nullptr) alias = _parse_table_alias();
  return build(exp::Values, {{key::expressions, expressions}, {key::alias, alias}});
}

Expr* Parser::_parse_table_sample(bool as_modifier) {
  if (!_match(TT::TABLE_SAMPLE) && !(as_modifier && _match_text_seq({"USING", "SAMPLE"}))) {
    return nullptr;
  }

  Expr* bucket_numerator = nullptr;
  Expr* bucket_denominator = nullptr;
  Expr* bucket_field = nullptr;
  Expr* percent = nullptr;
  Expr* size = nullptr;
  Value seed;

  const TokenSet row_token = {TT::ROW};
  Expr* method = _parse_var(false, &row_token, true);
  bool matched_l_paren = _match(TT::L_PAREN);

  Exprs expressions;
  Expr* num = nullptr;
  if (tables_->tablesample_csv) {
    expressions = _parse_csv([&] { return _parse_primary(); });
  } else {
    if (_match(TT::NUMBER, false)) {
      num = _parse_factor();
    } else {
      num = _parse_primary();
      if (num == nullptr) num = _parse_placeholder();
    }
  }

  if (_match_text_seq("BUCKET")) {
    bucket_numerator = _parse_number();
    _match_text_seq({"OUT", "OF"});
    bucket_denominator = _parse_number();
    _match(TT::ON);
    bucket_field = _parse_field();
  } else if (_match_set(TokenSet{TT::PERCENT, TT::MOD})) {
    percent = num;
  } else if (_match(TT::ROWS) || !dialect().tablesample_size_is_percent) {
    size = num;
  } else {
    percent = num;
  }

  if (matched_l_paren) _match_r_paren();

  if (_match(TT::L_PAREN)) {
    method = _parse_var(false, nullptr, true);
    if (_match(TT::COMMA)) {
      seed = Value(_parse_number());
    } else {
      seed = Value(false);
    }
    _match_r_paren();
  } else if (_match_texts({"SEED", "REPEATABLE"})) {
    seed = Value(_parse_wrapped([&] { return _parse_number(); }));
  }

  if (method == nullptr && tables_->default_sampling_method) {
    method = var(*tables_->default_sampling_method);
  }

  return build(exp::TableSample, {{key::expressions, list_or_null(expressions)},
                                  {key::method, method},
                                  {key::bucket_numerator, bucket_numerator},
                                  {key::bucket_denominator, bucket_denominator},
                                  {key::bucket_field, bucket_field},
                                  {key::percent, percent},
                                  {key::size, size},
                                  {key::seed, seed}});
}

// ----- PIVOT and UNPIVOT -----

Exprs Parser::_parse_pivots() {
  if (_curr->token_type != TT::PIVOT && _curr->token_type != TT::UNPIVOT) return {};
  Exprs pivots;
  while (Expr* pivot = _parse_pivot()) pivots.push_back(pivot);
  return pivots;
}

Expr* Parser::_parse_unpivot_columns() {
  if (!_match(TT::INTO)) return nullptr;
  // Without NAME (VALUE) the reference leaves `this` (`expressions`) False, which passes
  // validation.
  Expr* columns = make(exp::UnpivotColumns);
  if (_match_text_seq("NAME")) {
    columns->set(key::this_, _parse_column());
  } else {
    columns->set(key::this_, false);
  }
  if (_match_text_seq("VALUE")) {
    columns->set(key::expressions, _parse_csv([&] { return _parse_column(); }));
  } else {
    columns->set(key::expressions, false);
  }
  return expression(columns);
}

Expr* Parser::_parse_simplified_pivot(std::optional<bool> is_unpivot) {
  auto parse_on = [&]() -> Expr* {
    Expr* this_ = _parse_bitwise();
    // PIVOT ... ON col IN (v1, v2)
    if (_match(TT::IN)) return _parse_in(this_);
    // UNPIVOT ... ON (c1, c2) AS name
    if (_match(TT::ALIAS, false)) return _parse_alias(this_);
    return this_;
  };

  Expr* this_ = _parse_table();
  Exprs expressions;
  if (_match(TT::ON)) expressions = _parse_csv(parse_on);
  Expr* into = _parse_unpivot_columns();
  Exprs using_;
  if (_match(TT::USING)) using_ = _parse_csv([&] { return _parse_alias(_parse_column()); });
  Expr* group = _parse_group();

  return build(exp::Pivot, {{key::this_, this_},
                            {key::expressions, expressions},
                            {key::using_, using_},
                            {key::group, group},
                            {key::unpivot, is_unpivot ? Value(*is_unpivot) : Value()},
                            {key::into, into}});
}

Expr* Parser::_parse_pivot_in() {
  auto parse_aliased_expression = [&]() -> Expr* {
    Expr* this_ = _parse_select_or_expression();
    _match(TT::ALIAS);
    Expr* alias = _parse_bitwise();
    if (alias != nullptr) {
      if (alias->is(exp::Column) && alias->arg(key::db).is_null()) alias = alias->this_();
      return build(exp::PivotAlias, {{key::this_, this_}, {key::alias, alias}});
    }
    return this_;
  };

  Expr* value = _parse_column();

  if (!_match(TT::IN)) raise_error("Expecting IN");

  if (_match(TT::L_PAREN)) {
    Exprs exprs;
    if (_match(TT::ANY)) {
      exprs = {build(exp::PivotAny, {{key::this_, _parse_order()}})};
      exprs[0] = make(exp::PivotAny, {{key::this_, exprs[0]->this_()}});
    } else {
      exprs = _parse_csv(parse_aliased_expression);
    }
    _match_r_paren();
    return build(exp::In, {{key::this_, value}, {key::expressions, exprs}});
  }
  return build(exp::In, {{key::this_, value}, {key::field, _parse_id_var()}});
}

Expr* Parser::_parse_pivot_aggregation() {
  Expr* func = _parse_function();
  if (func == nullptr) {
    if (_prev->token_type == TT::COMMA) return nullptr;
    raise_error("Expecting an aggregation function in PIVOT");
  }
  return _parse_alias(func);
}

// UNPIVOT's value and FOR names are new output names, not column references.
static Expr* unpivot_target(Expr* expr) {
  if (expr->is(exp::Column) && expr->arg(key::table).is_null()) return expr->this_();
  if (expr->is(exp::Tuple)) {
    Exprs items;
    for (Expr* e : expr->expressions()) items.push_back(unpivot_target(e));
    expr->set(key::expressions, items);
  }
  return expr;
}

Expr* Parser::_parse_pivot() {
  int64_t index = _index;
  Value include_nulls;
  bool unpivot = false;

  if (_match(TT::PIVOT)) {
    unpivot = false;
  } else if (_match(TT::UNPIVOT)) {
    unpivot = true;
    if (_match_text_seq({"INCLUDE", "NULLS"})) {
      include_nulls = Value(true);
    } else if (_match_text_seq({"EXCLUDE", "NULLS"})) {
      include_nulls = Value(false);
    }
  } else {
    return nullptr;
  }

  if (!_match(TT::L_PAREN)) {
    _retreat(index);
    return nullptr;
  }

  Exprs expressions = unpivot ? _parse_csv([&] { return _parse_column(); })
                              : _parse_csv([&] { return _parse_pivot_aggregation(); });

  if (expressions.empty()) raise_error("Failed to parse PIVOT's aggregation list");

  if (!_match(TT::FOR)) raise_error("Expecting FOR");

  Exprs fields;
  // A field starts with a column, so at ')' the attempt would only fail (and throw).
  while (_curr->token_type != TT::R_PAREN) {
    Expr* field = _try_parse([&] { return _parse_pivot_in(); });
    if (field == nullptr) break;
    fields.push_back(field);
  }

  Expr* default_on_null = nullptr;
  if (_match_text_seq({"DEFAULT", "ON", "NULL"})) {
    default_on_null = _parse_wrapped([&] { return _parse_bitwise(); });
  }

  Expr* group = _parse_group();

  _match_r_paren();

  Expr* pivot = build(exp::Pivot, {{key::expressions, expressions},
                                   {key::fields, fields},
                                   {key::unpivot, unpivot},
                                   {key::include_nulls, include_nulls},
                                   {key::default_on_null, default_on_null},
                                   {key::group, group}});

  if (unpivot) {
    Exprs targets;
    for (Expr* e : pivot->expressions()) targets.push_back(unpivot_target(e));
    pivot->set(key::expressions, targets);
    for (Expr* pivot_field : pivot->arg(key::fields).list()) {
      if (pivot_field->is(exp::In) && pivot_field->this_() != nullptr) {
        pivot_field->set(key::this_, unpivot_target(pivot_field->this_()));
      }
    }
  }

  if (!_match_set(TokenSet{TT::PIVOT, TT::UNPIVOT}, false)) {
    pivot->set(key::alias, _parse_table_alias());
  }

  if (!unpivot) {
    std::vector<std::string> names = _pivot_column_names(expressions);

    Exprs columns;
    std::vector<std::vector<std::string>> all_fields;
    for (Expr* pivot_field : pivot->arg(key::fields).list()) {
      auto field_expressions = pivot_field->expressions();
      // ANY ORDER BY <column> cannot be expanded.
      if (!field_expressions.empty() && field_expressions[0]->is(exp::PivotAny)) continue;
      std::vector<std::string> names_of_field;
      for (Expr* fld : field_expressions) {
        names_of_field.push_back(_pivot_field_name(fld));
      }
      all_fields.push_back(std::move(names_of_field));
    }

    if (!all_fields.empty()) {
      if (!names.empty()) all_fields.push_back(names);

      // Every combination of the pivot values (and the aggregation names).
      std::vector<std::vector<std::string>> product = {{}};
      for (const auto& options : all_fields) {
        std::vector<std::vector<std::string>> next;
        for (const auto& prefix : product) {
          for (const auto& option : options) {
            auto combined = prefix;
            combined.push_back(option);
            next.push_back(std::move(combined));
          }
        }
        product = std::move(next);
      }
      for (auto& fld_parts : product) {
        if (!names.empty() && tables_->prefixed_pivot_columns) {
          std::string last = fld_parts.back();
          fld_parts.pop_back();
          fld_parts.insert(fld_parts.begin(), last);
        }
        std::string joined;
        for (size_t i = 0; i < fld_parts.size(); ++i) {
          if (i > 0) joined += "_";
          joined += fld_parts[i];
        }
        columns.push_back(identifier(joined));
      }
    }

    pivot->set(key::columns, columns);
    pivot->set(key::identify_pivot_strings, tables_->identify_pivot_strings);
    pivot->set(key::prefixed_pivot_columns, tables_->prefixed_pivot_columns);
    pivot->set(key::pivot_column_naming, tables_->pivot_column_naming);
  }
  return pivot;
}

std::string Parser::_pivot_field_name(Expr* field) { return std::string(field->alias_or_name()); }

std::vector<std::string> Parser::_pivot_column_names(const Exprs& aggregations) {
  std::vector<std::string> names;
  for (Expr* agg : aggregations) {
    if (!agg->alias().empty()) names.emplace_back(agg->alias());
  }
  return names;
}

// ----- WHERE, GROUP BY, HAVING, QUALIFY, CONNECT BY -----

Expr* Parser::_parse_prewhere(bool skip_where_token) {
  if (!skip_where_token && !_match(TT::PREWHERE)) return nullptr;
  const std::vector<std::string>& comments = _prev_comments();
  return build(exp::PreWhere, {{key::this_, _parse_disjunction()}}, &comments);
}

Expr* Parser::_parse_where(bool skip_where_token) {
  if (!skip_where_token && !_match(TT::WHERE)) return nullptr;
  const std::vector<std::string>& comments = _prev_comments();
  return build(exp::Where, {{key::this_, _parse_disjunction()}}, &comments);
}

Expr* Parser::_parse_group(bool skip_group_by_token) {
  if (!skip_group_by_token && !_match(TT::GROUP_BY)) return nullptr;
  const std::vector<std::string>& comments = _prev_comments();

  // The elements in the order the reference's defaultdict fills them.
  std::vector<ArgKey> order;
  std::unordered_map<uint16_t, Exprs> lists;
  std::optional<bool> all;
  bool totals = false;
  auto touch = [&](ArgKey k) {
    if (std::find(order.begin(), order.end(), k) == order.end()) order.push_back(k);
  };

  if (_match(TT::ALL)) {
    all = true;
    touch(key::all);
  } else if (_match(TT::DISTINCT)) {
    all = false;
    touch(key::all);
  }

  auto finish = [&]() {
    std::vector<KeyedValue> args;
    for (ArgKey k : order) {
      if (k == key::all) {
        args.push_back({k, *all});
      } else if (k == key::totals) {
        args.push_back({k, totals});
      } else {
        args.push_back({k, Value::list_in(*arena_, lists[k.id()])});
      }
    }
    return expression(arena_->make(exp::Group, std::span<const KeyedValue>(args)), nullptr,
                      &comments);
  };

  if (_match_set(tables_->query_modifier_tokens, false)) return finish();

  while (true) {
    int64_t index = _index;

    touch(key::expressions);
    Exprs expressions = _parse_csv([&]() -> Expr* {
      if (_match_set(TokenSet{TT::CUBE, TT::ROLLUP}, false)) return nullptr;
      return _parse_disjunction();
    });
    auto& list = lists[key::expressions.id()];
    list.insert(list.end(), expressions.begin(), expressions.end());

    int64_t before_with_index = _index;
    bool with_prefix = _match(TT::WITH);

    if (Expr* cube_or_rollup = _parse_cube_or_rollup(with_prefix)) {
      ArgKey k = cube_or_rollup->is(exp::Rollup) ? key::rollup : key::cube;
      touch(k);
      lists[k.id()].push_back(cube_or_rollup);
    } else if (Expr* grouping_sets = _parse_grouping_sets()) {
      touch(key::grouping_sets);
      lists[key::grouping_sets.id()].push_back(grouping_sets);
    } else if (_match_text_seq("TOTALS")) {
      totals = true;
      touch(key::totals);
    }

    if (before_with_index <= _index && _index <= before_with_index + 1) {
      _retreat(before_with_index);
      break;
    }

    if (index == _index) break;
  }
  return finish();
}

Expr* Parser::_parse_cube_or_rollup(bool with_prefix) {
  const NodeClass* kind = nullptr;
  if (_match(TT::CUBE)) {
    kind = exp::Cube;
  } else if (_match(TT::ROLLUP)) {
    kind = exp::Rollup;
  } else {
    return nullptr;
  }
  Exprs expressions;
  if (!with_prefix) expressions = _parse_wrapped_csv([&] { return _parse_bitwise(); });
  return build(kind, {{key::expressions, expressions}});
}

Expr* Parser::_parse_grouping_sets() {
  if (!_match(TT::GROUPING_SETS)) return nullptr;
  Exprs sets = _parse_wrapped_csv([&] { return _parse_grouping_set(); });
  return build(exp::GroupingSets, {{key::expressions, sets}});
}

Expr* Parser::_parse_grouping_set() {
  if (Expr* sets = _parse_grouping_sets()) return sets;
  if (Expr* cube = _parse_cube_or_rollup()) return cube;
  return _parse_bitwise();
}

Expr* Parser::_parse_having(bool skip_having_token) {
  if (!skip_having_token && !_match(TT::HAVING)) return nullptr;
  const std::vector<std::string>& comments = _prev_comments();
  return build(exp::Having, {{key::this_, _parse_disjunction()}}, &comments);
}

Expr* Parser::_parse_qualify() {
  if (!_match(TT::QUALIFY)) return nullptr;
  return build(exp::Qualify, {{key::this_, _parse_disjunction()}});
}

Expr* Parser::_parse_connect_with_prior() {
  // PRIOR is a function only inside CONNECT BY.
  bool saved = prior_is_function_;
  prior_is_function_ = true;
  Expr* connect = nullptr;
  try {
    connect = _parse_disjunction();
  } catch (...) {
    prior_is_function_ = saved;
    throw;
  }
  prior_is_function_ = saved;
  return connect;
}

Expr* Parser::_parse_connect(bool skip_start_token) {
  Expr* start = nullptr;
  if (!skip_start_token) {
    if (!_match(TT::START_WITH)) return nullptr;
    start = _parse_disjunction();
  }

  _match(TT::CONNECT_BY);
  bool nocycle = _match_text_seq("NOCYCLE");
  Expr* connect = _parse_connect_with_prior();

  if (start == nullptr && _match(TT::START_WITH)) start = _parse_disjunction();

  return build(exp::Connect,
               {{key::start, start}, {key::connect, connect}, {key::nocycle, nocycle}});
}

Expr* Parser::_parse_name_as_expression() {
  Expr* this_ = _parse_id_var(true);
  if (_match(TT::ALIAS)) {
    this_ = build(exp::Alias, {{key::alias, this_}, {key::this_, _parse_disjunction()}});
  }
  return this_;
}

Exprs Parser::_parse_interpolate() {
  if (_match_text_seq("INTERPOLATE")) {
    return _parse_wrapped_csv([&] { return _parse_name_as_expression(); });
  }
  return {};
}

// ----- ORDER BY, LIMIT, OFFSET, FETCH, locks -----

Expr* Parser::_parse_order(Expr* this_, bool skip_order_token) {
  Value siblings;
  if (!skip_order_token && !_match(TT::ORDER_BY)) {
    if (!_match(TT::ORDER_SIBLINGS_BY)) return this_;
    siblings = Value(true);
  }

  const std::vector<std::string>& comments = _prev_comments();
  Exprs expressions = _parse_csv([&] { return _parse_ordered(); });
  return build(exp::Order,
               {{key::this_, this_}, {key::expressions, expressions}, {key::siblings, siblings}},
               &comments);
}

Expr* Parser::_parse_sort(const NodeClass* exp_class, TokenType token) {
  if (!_match(token)) return nullptr;
  return build(exp_class, {{key::expressions, _parse_csv([&] { return _parse_ordered(); })}});
}

Expr* Parser::_parse_ordered(const ParseMethod& parse_method) {
  Expr* this_ = parse_method ? parse_method() : _parse_disjunction();
  if (this_ == nullptr) return nullptr;

  if (upper(this_->name()) == "ALL" && dialect().supports_order_by_all) this_ = var("ALL");

  bool asc = _match(TT::ASC);
  Value desc;
  bool is_desc = false;
  if (_match(TT::DESC)) {
    desc = Value(true);
    is_desc = true;
  } else if (asc) {
    desc = Value(false);
  }

  bool is_nulls_first = _match_text_seq({"NULLS", "FIRST"});
  bool is_nulls_last = _match_text_seq({"NULLS", "LAST"});

  bool nulls_first = is_nulls_first;
  bool explicitly_null_ordered = is_nulls_first || is_nulls_last;

  NullOrdering ordering = dialect().null_ordering;
  if (!explicitly_null_ordered &&
      ((!is_desc && ordering == NullOrdering::NULLS_ARE_SMALL) ||
       (is_desc && ordering != NullOrdering::NULLS_ARE_SMALL)) &&
      ordering != NullOrdering::NULLS_ARE_LAST) {
    nulls_first = true;
  }

  Expr* with_fill = nullptr;
  if (_match_text_seq({"WITH", "FILL"})) {
    Expr* from = _match(TT::FROM) ? _parse_bitwise() : nullptr;
    Expr* to = _match_text_seq("TO") ? _parse_bitwise() : nullptr;
    Expr* step = _match_text_seq("STEP") ? _parse_bitwise() : nullptr;
    Exprs interpolate = _parse_interpolate();
    with_fill = build(exp::WithFill, {{key::from_, from},
                                      {key::to, to},
                                      {key::step, step},
                                      {key::interpolate, list_or_null(interpolate)}});
  }

  return build(exp::Ordered, {{key::this_, this_},
                              {key::desc, desc},
                              {key::nulls_first, nulls_first},
                              {key::with_fill, with_fill}});
}

Expr* Parser::_parse_limit_options() {
  bool percent = _match_set(TokenSet{TT::PERCENT, TT::MOD});
  bool rows = _match_set(TokenSet{TT::ROW, TT::ROWS});
  _match_text_seq("ONLY");
  bool with_ties = _match_text_seq({"WITH", "TIES"});

  if (!(percent || rows || with_ties)) return nullptr;
  return build(exp::LimitOptions,
               {{key::percent, percent}, {key::rows, rows}, {key::with_ties, with_ties}});
}

Expr* Parser::_parse_limit(Expr* this_, bool top, bool skip_limit_token) {
  if (skip_limit_token || _match(top ? TT::TOP : TT::LIMIT)) {
    const std::vector<std::string>& comments = _prev_comments();
    Expr* expression = nullptr;
    if (top) {
      bool limit_paren = _match(TT::L_PAREN);
      if (limit_paren) {
        expression = _parse_term();
        if (expression == nullptr) expression = _parse_select();
        _match_r_paren();
      } else {
        expression = _parse_number();
      }
    } else {
      if (dialect().supports_limit_all && _match(TT::ALL)) return this_;

      // LIMIT x% parsed as a term would be a Mod: take the factor and the percentage apart.
      int64_t index = _index;
      expression = _try_parse([&] { return _parse_term(); });
      if (expression != nullptr && expression->is(exp::Mod)) {
        _retreat(index);
        expression = _parse_factor();
      } else if (expression == nullptr) {
        expression = _parse_factor();
      }
    }
    Expr* limit_options = _parse_limit_options();

    Expr* offset = nullptr;
    if (_match(TT::COMMA)) {
      offset = expression;
      expression = _parse_term();
    }

    Exprs limit_by = _parse_limit_by();
    return build(exp::Limit,
                 {{key::this_, this_},
                  {key::expression, expression},
                  {key::offset, offset},
                  {key::limit_options, limit_options},
                  {key::expressions, list_or_null(limit_by)}},
                 &comments);
  }

  if (_match(TT::FETCH)) {
    std::string direction =
        _match_set(TokenSet{TT::FIRST, TT::NEXT}) ? upper(_prev->text) : "FIRST";
    Expr* count = _parse_field(false, &tables_->fetch_tokens);
    Expr* limit_options = _parse_limit_options();
    return build(
        exp::Fetch,
        {{key::direction, direction}, {key::count, count}, {key::limit_options, limit_options}});
  }
  return this_;
}

Expr* Parser::_parse_offset(Expr* this_) {
  if (!_match(TT::OFFSET)) return this_;
  Expr* count = _parse_term();
  _match_set(TokenSet{TT::ROW, TT::ROWS});
  Exprs limit_by = _parse_limit_by();
  return build(
      exp::Offset,
      {{key::this_, this_}, {key::expression, count}, {key::expressions, list_or_null(limit_by)}});
}

bool Parser::_can_parse_limit_or_offset() {
  if (!_match_set(tables_->ambiguous_alias_tokens, false)) return false;

  int64_t index = _index;
  bool result = _try_parse([&] { return _parse_limit(); }, true) != nullptr ||
                _try_parse([&] { return _parse_offset(); }, true) != nullptr;
  _retreat(index);

  // MATCH_CONDITION (...) is not for LIMIT or OFFSET to take.
  if (_next->token_type == TT::MATCH_CONDITION) result = false;
  return result;
}

bool Parser::_can_parse_named_window() {
  // WINDOW <id> AS ( starts a named-window clause, not an alias.
  if (!_match(TT::WINDOW, false)) return false;
  auto token_at = [&](int64_t offset) -> const Token* {
    int64_t i = _index + offset;
    return i < _tokens_size ? &_tokens[static_cast<size_t>(i)] : nullptr;
  };
  const Token* name = token_at(1);
  if (name == nullptr || !tables_->id_var_tokens.contains(name->token_type)) return false;
  const Token* alias_tok = token_at(2);
  if (alias_tok == nullptr || alias_tok->token_type != TT::ALIAS) return false;
  const Token* body = token_at(3);
  return body != nullptr && body->token_type == TT::L_PAREN;
}

Exprs Parser::_parse_limit_by() {
  if (_match_text_seq("BY")) return _parse_csv([&] { return _parse_bitwise(); });
  return {};
}

Exprs Parser::_parse_locks() {
  Exprs locks;
  while (true) {
    Value update;
    Value key_value;
    if (_match_text_seq({"FOR", "UPDATE"})) {
      update = Value(true);
    } else if (_match_text_seq({"FOR", "SHARE"}) ||
               _match_text_seq({"LOCK", "IN", "SHARE", "MODE"})) {
      update = Value(false);
    } else if (_match_text_seq({"FOR", "KEY", "SHARE"})) {
      update = Value(false);
      key_value = Value(true);
    } else if (_match_text_seq({"FOR", "NO", "KEY", "UPDATE"})) {
      update = Value(true);
      key_value = Value(true);
    } else {
      break;
    }

    Exprs expressions;
    if (_match_text_seq("OF")) expressions = _parse_csv([&] { return _parse_table(true); });

    Value wait;
    if (_match_text_seq("NOWAIT")) {
      wait = Value(true);
    } else if (_match_text_seq("WAIT")) {
      wait = Value(_parse_primary());
    } else if (_match_text_seq({"SKIP", "LOCKED"})) {
      wait = Value(false);
    }

    locks.push_back(build(exp::Lock, {{key::update, update},
                                      {key::expressions, list_or_null(expressions)},
                                      {key::wait, wait},
                                      {key::key, key_value}}));
  }
  return locks;
}

// ----- set operations -----

Expr* Parser::parse_set_operation(Expr* this_, bool consume_pipe) {
  int64_t start = _index;
  JoinParts parts = _parse_join_parts();

  std::optional<std::string> side;
  std::optional<std::string> kind;
  if (parts.side != nullptr) side = parts.side->text;
  if (parts.kind != nullptr) kind = parts.kind->text;

  if (!_match_set(tables_->set_operations)) {
    _retreat(start);
    return nullptr;
  }

  TokenType token_type = _prev->token_type;
  const NodeClass* operation = token_type == TT::UNION    ? exp::Union
                               : token_type == TT::EXCEPT ? exp::Except
                                                          : exp::Intersect;

  std::vector<std::string> comments = _prev->comments;

  Value distinct;
  if (_match(TT::DISTINCT)) {
    distinct = Value(true);
  } else if (_match(TT::ALL)) {
    distinct = Value(false);
  } else {
    const auto& defaults = dialect().set_op_distinct_by_default;
    auto it = defaults.find(std::string(operation->name()));
    std::optional<bool> value = it != defaults.end() ? it->second : std::nullopt;
    if (!value) {
      raise_error("Expected DISTINCT or ALL for " + std::string(operation->name()));
    } else {
      distinct = Value(*value);
    }
  }

  Value by_name;
  if (_match_text_seq({"BY", "NAME"}) || _match_text_seq({"STRICT", "CORRESPONDING"})) {
    by_name = Value(true);
  }
  if (_match_text_seq("CORRESPONDING")) {
    by_name = Value(true);
    if (!side && !kind) kind = "INNER";
  }

  Exprs on_column_list;
  if (by_name.kind() != ArgKind::Null && _match_texts({"ON", "BY"})) {
    on_column_list = _parse_wrapped_csv([&] { return _parse_column(); });
  }

  Expr* expression = _parse_select(true, false, true, false, consume_pipe);

  return build(operation,
               {{key::this_, this_},
                {key::distinct, distinct},
                {key::by_name, by_name},
                {key::expression, expression},
                {key::side, text_or_null(side)},
                {key::kind, text_or_null(kind)},
                {key::on, list_or_null(on_column_list)}},
               &comments);
}

Expr* Parser::_parse_set_operations(Expr* this_) {
  // Past the last token no set operation follows.
  while (this_ != nullptr && present(_curr)) {
    Expr* setop = parse_set_operation(this_);
    if (setop == nullptr) break;
    this_ = setop;
  }

  if (this_ != nullptr && this_->is(exp::SetOperation) && tables_->modifiers_attached_to_set_op) {
    Expr* expression = this_->expression();
    if (expression != nullptr) {
      for (ArgKey arg : tables_->set_op_modifiers) {
        Expr* expr = expression->arg(arg).node();
        if (expr != nullptr) this_->set(arg, expr->pop());
      }
    }
  }
  return this_;
}

}  // namespace sqlkit
