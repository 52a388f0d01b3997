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

// Keeps "not written" apart from "written but empty": an absent optional becomes a null Value,
// while a present but empty string is still stored as text.
ValueRef text_or_null(const std::optional<std::string>& text) {
  return text ? ValueRef(*text) : Value();
}

// True for a Subquery that adds nothing but parentheses. One other non-null argument, such as an
// alias or pivots, is enough to make it false, so the result depends on the parser storing absent
// parts as null.
bool is_wrapper_subquery(const Expr* e) {
  if (!e->is(exp::Subquery)) return false;
  for (const Arg& arg : e->args()) {
    // An argument that is set but null counts as absent; parse_subquery relies on this when it
    // passes null pivots, alias and sample.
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
  // Callers pass either a finished From or a bare source such as a table or a Values node.
  // Wrapping just the second kind keeps a From from ending up inside another From.
  Expr* from = from_or_table->is(exp::From) ? from_or_table
                                            : p.make(exp::From, {{key::this_, from_or_table}});
  Expr* select = p.make(exp::Select, {{key::expressions, Exprs{p.make(exp::Star)}}});
  select->set(key::from_, from);
  return select;
}

// Returns null when no partition keyword is next. Otherwise the keyword sets the flag and the
// parenthesized list becomes the expressions: SUBPARTITION (p0, p1) gives subpartition true and
// two expressions.
Expr* Parser::parse_partition_list() {
  if (!match_texts(tables_->partition_keywords)) return nullptr;
  // Read before the list is parsed, because prev_token moves on with the cursor.
  bool subpartition = upper(prev_token->text) == "SUBPARTITION";
  Exprs expressions = parse_wrapped_csv([&] { return parse_disjunction(); });
  return build(exp::Partition,
               {{key::subpartition, subpartition}, {key::expressions, expressions}});
}

// Parses one row and gives it back as a Tuple whichever way it was written: (1, 2) becomes a Tuple
// of two items and a bare 1 a Tuple of one. Returns null when no expression is found. DISTINCT ON
// in parse_select_query also uses it to read its list.
Expr* Parser::parse_value(bool /*values*/) {
  auto parse_value_expression = [&]() -> Expr* {
    // DEFAULT is recognized in the parenthesized form alone, since the bare form below calls
    // parse_expression directly.
    if (dialect().supports_values_default && match_token(TT::DEFAULT))
      return var(upper(prev_token->text));
    return parse_expression();
  };

  if (match_token(TT::L_PAREN)) {
    Exprs expressions = parse_csv(parse_value_expression);
    match_r_paren();
    return build(exp::Tuple, {{key::expressions, expressions}});
  }

  // VALUES 1, 2 is one column and two rows in some dialects.
  Expr* expression = parse_expression();
  // A bare value is wrapped too, so code that reads the rows can treat each of them as a Tuple.
  if (expression != nullptr) return build(exp::Tuple, {{key::expressions, Exprs{expression}}});
  return nullptr;
}

// Leaves the exclude list empty; parse_select_query then stores it as null.
Projections Parser::parse_projections() { return {parse_expressions(), {}}; }

// Parses what stands between two parentheses. The caller has consumed the opening one and must
// match the closing one. The content may be a simplified PIVOT, a FROM-first query, a table when
// `table` is set, or a nested select.
Expr* Parser::parse_wrapped_select(bool table) {
  Expr* this_ = nullptr;
  // The match consumes the keyword, so prev_token tells PIVOT from UNPIVOT when the flag is passed
  // on.
  if (match_set(TokenSet{TT::PIVOT, TT::UNPIVOT})) {
    this_ = parse_simplified_pivot(prev_token->token_type == TT::UNPIVOT);
  } else if (match_token(TT::FROM)) {
    // FROM is already consumed, hence the skip flag; joins and pipe syntax are allowed after the
    // table.
    Expr* from = parse_from(true, true, true);
    // DuckDB's FROM-first syntax in parentheses.
    Expr* select = parse_select(false, false, true, true, true, from);
    if (select != nullptr) {
      // In (FROM t SELECT a) the FROM was read here, so the inner select has none and receives
      // this one. A select that has its own FROM keeps it.
      if (!select->arg(key::from_).truthy()) select->set(key::from_, from);
      this_ = select;
    } else {
      // Nothing but the FROM was written, as in (FROM t), so it becomes SELECT * FROM t and may
      // still take set operations and modifiers.
      this_ = select_star_from(*this, from);
      this_ = parse_query_modifiers(parse_set_operations(this_));
    }
  } else {
    // The select is asked not to parse set operations itself; the shared step at the end of this
    // branch does that for both the table and the select case.
    this_ = table ? parse_table(false, false, nullptr, false, false, false, true)
                  : parse_select(true, false, true, false);

    // A VALUES with an alias becomes a Table so that modifiers (a join) can follow it.
    if (table && this_ != nullptr && this_->is(exp::Values) && !this_->alias().empty()) {
      // The alias is detached from the Values node before the Table takes it, so the node does not
      // stay attached in two places.
      Expr* alias = this_->arg(key::alias).node()->pop();
      this_ = make(exp::Table, {{key::this_, this_}, {key::alias, alias}});
    }

    // Set operations come before modifiers, so in (SELECT 1) UNION (SELECT 2) ORDER BY 1 the ORDER
    // BY left over after the second operand is offered to the whole union and not to one side.
    this_ = parse_query_modifiers(parse_set_operations(this_));
  }
  return this_;
}

// Adds two things around parse_select_query: a limit on nesting and the pipe syntax. `from_` is a
// FROM the caller has already parsed; it is used here just when no query was found and a pipe
// operator follows.
Expr* Parser::parse_select(bool nested, bool table, bool parse_subquery_alias,
                           bool parse_set_operation, bool consume_pipe, Expr* from_) {
  // Queries nest through subqueries and set operations without passing an operand.
  const NestingGuard nesting(*this);
  Expr* query = parse_select_query(nested, table, parse_subquery_alias, parse_set_operation);

  // A look ahead that leaves the pipe token in place for parse_pipe_syntax_query.
  if (consume_pipe && match_token(TT::PIPE_GT, false)) {
    // FROM x |> ... has no SELECT for the pipe steps to work on, so SELECT * FROM x is built as
    // the starting query.
    if (query == nullptr && from_ != nullptr) query = select_star_from(*this, from_);
    if (query != nullptr && query->is(exp::Query)) {
      query = parse_pipe_syntax_query(query);
      // A caller that asked for a table gets the piped query as a Subquery, which can stand as a
      // source in FROM.
      if (query != nullptr && table) query = make(exp::Subquery, {{key::this_, query}});
    }
  }
  return query;
}

// Chooses the form of the query from its first tokens: WITH, a leading FROM, SELECT, a
// parenthesis, VALUES, SUMMARIZE or DESCRIBE. When none fits the result is null, which callers
// such as parse_table use to try something else.
Expr* Parser::parse_select_query(bool nested, bool table, bool parse_subquery_alias,
                                 bool parse_set_operation) {
  // A WITH clause is handled first and the rest goes through parse_statement, because the
  // statement after the CTEs need not be a SELECT.
  Expr* cte = parse_with();

  if (cte != nullptr) {
    Expr* this_ = parse_statement();

    if (this_ == nullptr) {
      raise_error("Failed to parse any statement following CTE");
      // If raise_error comes back instead of throwing, the WITH node that was already parsed is
      // returned.
      return cte;
    }

    while (is_wrapper_subquery(this_)) this_ = this_->this_();

    // Not every statement class takes a WITH clause, so the class is asked before the argument is
    // set.
    if (this_->cls()->has_arg_type(key::with_)) {
      if (Expr* inner_cte = this_->arg(key::with_).node()) {
        // WITH a AS (...) (WITH b AS (...) SELECT ...) ends up with a single WITH holding a, then
        // b. The outer CTEs come first because the inner ones may refer to them.
        Exprs merged(cte->expressions().begin(), cte->expressions().end());
        merged.insert(merged.end(), inner_cte->expressions().begin(),
                      inner_cte->expressions().end());
        cte->set(key::expressions, merged);
        // One recursive WITH among the two makes the merged one recursive; otherwise the outer
        // node keeps its own setting.
        if (inner_cte->arg(key::recursive).truthy()) cte->set(key::recursive, true);
      }
      // Replaces an inner WITH, whose CTEs were merged into `cte` just above.
      this_->set(key::with_, cte);
    } else {
      raise_error(std::string(this_->key()) + " does not support CTE");
      this_ = cte;
    }
    return this_;
  }

  // DuckDB queries may start with FROM x.
  Expr* from = match_token(TT::FROM, false) ? parse_from(true, false, true) : nullptr;

  Expr* this_ = nullptr;
  if (match_token(TT::SELECT)) {
    // Bound while SELECT is still the last token consumed, since prev_comments() follows the
    // cursor and the hint or projections would move it.
    const std::vector<std::string>& comments = prev_comments();

    Expr* hint = parse_hint();

    bool all = false;
    bool matched_distinct = false;
    // ALL or DISTINCT followed by a dot is a name, as in SELECT all.x, and the same goes for a
    // last word with nothing after it. In both cases the word is left for the projections.
    if (present(next_token) && next_token->token_type != TT::DOT) {
      all = match_token(TT::ALL);
      matched_distinct = match_set(tables_->distinct_tokens);
    }

    std::optional<std::string> kind;
    // Reads SELECT AS STRUCT and SELECT AS VALUE; for a plain SELECT the kind stays empty and is
    // stored as null.
    if (match_token(TT::ALIAS) && match_texts({"STRUCT", "VALUE"})) kind = upper(prev_token->text);

    // For DISTINCT ON (a, b) the list becomes a Tuple of a and b through parse_value. A plain
    // DISTINCT has a null `on`. It is a lambda because DISTINCT may stand before or after TOP.
    auto parse_distinct = [&] {
      Expr* on = match_token(TT::ON) ? parse_value(false) : nullptr;
      return build(exp::Distinct, {{key::on, on}});
    };
    Expr* distinct = matched_distinct ? parse_distinct() : nullptr;

    Exprs operation_modifiers;
    // Several modifiers may follow one another; they are kept in source order as upper-case
    // variables.
    while (present(curr_token) && match_texts(tables_->operation_modifiers)) {
      operation_modifiers.push_back(var(upper(prev_token->text)));
    }

    // With `top` set, parse_limit looks for TOP in place of LIMIT, so SELECT TOP 5 a has its limit
    // read before the projections.
    Expr* limit = parse_limit(nullptr, true);

    // SELECT TOP N DISTINCT ... (Redshift, T-SQL)
    if (limit != nullptr && !matched_distinct && !all) {
      matched_distinct = match_set(tables_->distinct_tokens);
      if (matched_distinct) {
        distinct = parse_distinct();
      } else {
        all = match_token(TT::ALL);
      }
    }

    // Reached by SELECT ALL DISTINCT, where both words were matched one after the other.
    if (all && distinct != nullptr) {
      raise_error("Cannot specify both ALL and DISTINCT after SELECT");
    }

    Projections projections = parse_projections();

    // TOP is stored in the same argument as LIMIT. If a LIMIT clause follows later,
    // parse_query_modifiers finds the argument taken and reports a duplicate.
    this_ = build(exp::Select, {{key::kind, text_or_null(kind)},
                                {key::hint, hint},
                                {key::distinct, distinct},
                                {key::expressions, projections.expressions},
                                {key::limit, limit},
                                {key::exclude, list_or_null(projections.exclude)},
                                {key::operation_modifiers, list_or_null(operation_modifiers)}});
    this_->set_comments(comments);

    if (Expr* into = parse_into_clause()) this_->set(key::into, into);

    // With a FROM-first query such as FROM x SELECT a, `from` is already filled and no second FROM
    // is looked for.
    if (from == nullptr) from = parse_from();
    if (from != nullptr) this_->set(key::from_, from);

    this_ = parse_query_modifiers(this_);
  } else if ((table || nested) && match_token(TT::L_PAREN)) {
    // These are the comments of the opening parenthesis, picked up before the content moves the
    // cursor.
    const std::vector<std::string>& comments = prev_comments();
    {
      // The level covers the content alone: the inner scope ends it before the closing parenthesis
      // is matched.
      const ParenthesisLevel level(*this);
      this_ = parse_wrapped_select(table);
    }
    // The comments go to the inner query, not to the Subquery that parse_subquery puts around it.
    if (this_ != nullptr && !comments.empty()) this_->add_comments(comments, true);

    // Return early so that a following UNION becomes the parent, not part of the subquery.
    match_r_paren();
    // This path skips parse_set_operations even when it was asked for, so the caller must run it,
    // as parse_wrapped_select does.
    return parse_subquery(this_, parse_subquery_alias);
  } else if (match_token(TT::VALUES, false)) {
    this_ = parse_derived_table_values();
  } else if (from != nullptr) {
    // A leading FROM with no SELECT after it: FROM x WHERE a becomes SELECT * FROM x WHERE a.
    this_ = select_star_from(*this, from->this_());
    this_ = parse_query_modifiers(this_);
  } else if (match_token(TT::SUMMARIZE)) {
    bool is_table = match_token(TT::TABLE);
    // The target is tried as a query, then as a string, then as a table name. The name comes last
    // because parse_table raises an error when it finds no name.
    Expr* target = parse_select();
    if (target == nullptr) target = parse_string();
    if (target == nullptr) target = parse_table();
    return build(exp::Summarize, {{key::this_, target}, {key::table, is_table}});
  } else if (match_token(TT::DESCRIBE)) {
    this_ = parse_describe();
  }

  // The right operand of a set operation is parsed with this flag off. The loop in
  // parse_set_operations can then group a UNION b UNION c from the left.
  return parse_set_operation ? parse_set_operations(this_) : this_;
}

// Parses the clause that orders or tracks a recursive CTE. After the kind, the pieces go to fixed
// places: in ... FIRST BY id SET ord, id becomes `this`, ord becomes `expression`, and a name
// after USING becomes `using`.
Expr* Parser::parse_recursive_with_search() {
  // SEARCH is optional here, and so is FIRST BY below, so a kind that is written without these
  // words passes through the same code. The kind itself is required.
  match_text_seq("SEARCH");
  if (!match_texts(tables_->recursive_cte_search_kind)) return nullptr;
  std::string kind = upper(prev_token->text);

  match_text_seq({"FIRST", "BY"});

  Expr* this_ = parse_id_var();
  Expr* expression = match_text_seq("SET") ? parse_id_var() : nullptr;
  Expr* using_ = match_text_seq("USING") ? parse_id_var() : nullptr;
  return build(exp::RecursiveWithSearch, {{key::kind, kind},
                                          {key::this_, this_},
                                          {key::expression, expression},
                                          {key::using_, using_}});
}

// Reads the CTE list and returns null when there is no WITH. With `skip_with_token` set, the
// caller must have consumed WITH just before, because the comments are taken from the previous
// token.
Expr* Parser::parse_with(bool skip_with_token) {
  if (!skip_with_token && !match_token(TT::WITH)) return nullptr;

  const std::vector<std::string>& comments = prev_comments();
  bool recursive = match_token(TT::RECURSIVE);

  std::vector<std::string> last_comments;
  Exprs expressions;
  while (true) {
    Expr* cte = parse_cte();
    // parse_cte returns null when the text turns out not to be a CTE; such an entry is left out of
    // the list.
    if (cte != nullptr && cte->is(exp::CTE)) {
      expressions.push_back(cte);
      // Comments that stood on the separator belong to the CTE after it, so they are carried over
      // from the previous round.
      if (!last_comments.empty()) cte->add_comments(last_comments);
    }

    // Accepts a comma, a repeated WITH, or both as the separator: WITH a AS (...), WITH b AS (...)
    // gives one list of two.
    if (!match_token(TT::COMMA) && !match_token(TT::WITH)) break;
    match_token(TT::WITH);
    last_comments = prev_comments();
  }

  Expr* search = parse_recursive_with_search();
  // `recursive` is either true or null, so a plain WITH does not carry an explicit false.
  return build(exp::With,
               {{key::expressions, expressions},
                {key::recursive, recursive ? Value(true) : Value()},
                {key::search, search}},
               &comments);
}

// Parses one entry as alias, optional USING KEY list, AS, optional MATERIALIZED and a statement in
// parentheses. The body goes through parse_statement, so it is not limited to queries.
Expr* Parser::parse_cte() {
  int64_t index = token_index;

  Expr* alias = parse_table_alias(&tables_->id_var_tokens);
  if (alias == nullptr || alias->this_() == nullptr) raise_error("Expected CTE to have alias");

  Exprs key_expressions;
  if (match_text_seq({"USING", "KEY"})) key_expressions = parse_wrapped_id_vars();

  // Where the dialect requires AS and it is missing, the cursor goes back to before the alias, so
  // the caller sees the text as if nothing had been read.
  if (!match_token(TT::ALIAS) && !tables_->optional_alias_token_cte) {
    retreat_to(index);
    return nullptr;
  }

  const std::vector<std::string>& comments = prev_comments();

  // Three states: null when nothing was written, false for NOT MATERIALIZED and true for
  // MATERIALIZED.
  Value materialized;
  if (match_text_seq({"NOT", "MATERIALIZED"})) {
    materialized = Value(false);
  } else if (match_text_seq("MATERIALIZED")) {
    materialized = Value(true);
  }

  Expr* body = parse_wrapped([&] { return parse_statement(); });
  Expr* cte = build(exp::CTE,
                    {{key::this_, body},
                     {key::alias, alias},
                     {key::materialized, materialized},
                     {key::key_expressions, list_or_null(key_expressions)}},
                    &comments);

  Expr* values = cte->this_();
  // A VALUES body is turned into SELECT * FROM (VALUES ...), so code that works on a CTE finds a
  // query there. An alias on the VALUES is kept; without one the name _values is given.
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

// Reads an alias with an optional column list, as in AS t (a, b). Either half may be missing, and
// null is returned when both are. Callers pass a token set to decide which words may be an alias
// without AS.
Expr* Parser::parse_table_alias(const TokenSet* alias_tokens) {
  // LIMIT and OFFSET may be clauses or aliases: a clause wins when it parses.
  if (can_parse_limit_or_offset()) return nullptr;

  // After AS any token may be the name. Without it the name must come from the token set, so that
  // a keyword opening the next clause is not swallowed as an alias.
  bool any_token = match_token(TT::ALIAS);
  Expr* alias = parse_id_var(any_token,
                             alias_tokens != nullptr ? alias_tokens : &tables_->table_alias_tokens);
  if (alias == nullptr) alias = parse_string_as_identifier();

  // Marks the place before a possible column list. If the parentheses hold no parameters, they
  // belong to something else and the cursor returns here.
  int64_t index = token_index;
  Exprs columns;
  bool has_columns = false;
  if (match_token(TT::L_PAREN)) {
    columns = parse_csv([&] { return parse_function_parameter(); });
    if (!columns.empty()) {
      match_r_paren();
      has_columns = true;
    } else {
      retreat_to(index);
    }
  }

  // A column list without a name is still an alias, as in AS (a, b).
  if (alias == nullptr && !has_columns) return nullptr;

  Expr* table_alias =
      build(exp::TableAlias, {{key::this_, alias}, {key::columns, list_or_null(columns)}});

  // Comments move from the Identifier up to the TableAlias.
  if (alias != nullptr && alias->is(exp::Identifier) && alias->has_comments()) {
    // The comments are popped, not read, so they are not attached to both nodes.
    table_alias->add_comments(alias->pop_comments());
  }
  return table_alias;
}

// Wraps a parsed query and takes what may follow its closing parenthesis, in the order pivots,
// alias, sample. A null query gives null.
Expr* Parser::parse_subquery(Expr* this_, bool parse_alias) {
  if (this_ == nullptr) return nullptr;
  Exprs pivots = parse_pivots();
  Expr* alias = parse_alias ? parse_table_alias() : nullptr;
  Expr* sample = parse_table_sample();
  // Empty pivots are stored as null. is_wrapper_subquery counts a non-null argument as real
  // content, so an empty list here would stop plain parentheses from being peeled off before a
  // WITH is attached.
  return build(exp::Subquery, {{key::this_, this_},
                               {key::pivots, list_or_null(pivots)},
                               {key::alias, alias},
                               {key::sample, sample}});
}

Expr* Parser::implicit_unnests_to_explicit(Expr* this_) {
  // Redshift's implicit UNNEST (FROM t, t.arr): a join on a path of an earlier table.
  auto name_of = [](Expr* e) { return std::string(e->alias_or_name()); };
  // A query without a source has no earlier table that a path could start from.
  Expr* from = this_->find_arg(key::from_).node();
  if (from == nullptr || from->this_() == nullptr) return this_;
  // Holds the lower-case alias or name of the sources seen so far. For FROM orders AS o, o.items
  // AS i it starts as {"o"}, and the first part of o.items is then found in it.
  std::vector<std::string> refs = {lower(name_of(from->this_()))};
  for (Expr* join : this_->arg(key::joins).list()) {
    Expr* table = join->this_();
    if (table == nullptr) continue;
    // A join with an ON condition is a real join, even when its name looks like a path.
    if (table->is(exp::Table) && !join->arg(key::on).truthy()) {
      Exprs parts;
      for (ArgKey k : {key::catalog, key::db, key::this_}) {
        if (Expr* part = table->arg(k).node()) parts.push_back(part);
      }
      // A single name cannot be a path, so at least two parts are needed, and the first must name
      // an earlier source.
      if (parts.size() > 1 &&
          std::find(refs.begin(), refs.end(), lower(parts[0]->name())) != refs.end()) {
        Exprs copies;
        // The parts still belong to the Table that is about to be replaced, so the new column gets
        // copies of them.
        for (Expr* part : parts) copies.push_back(part->copy());
        // Two parts are read as table and column, three as db, table and column: o.items becomes
        // column items of table o.
        Expr* as_column =
            copies.size() == 2
                ? make(exp::Column, {{key::this_, copies[1]}, {key::table, copies[0]}})
                : make(exp::Column,
                       {{key::this_, copies[2]}, {key::table, copies[1]}, {key::db, copies[0]}});
        Expr* unnest = make(exp::Unnest, {{key::expressions, Exprs{as_column}}});
        if (Expr* alias = table->arg(key::alias).node(); alias && alias->is(exp::TableAlias)) {
          Expr* name = alias->this_();
          // In o.items AS i the alias names the unnested value, so it moves from the table name of
          // the alias to its column list.
          Expr* table_alias = make(exp::TableAlias, {{key::columns, Exprs{name}}});
          unnest->set(key::alias, table_alias);
        }
        table->replace(unnest);
        table = unnest;
      }
    }
    // Added after the check, so a path can refer to sources on its left but not to itself.
    refs.push_back(lower(name_of(table)));
  }
  return this_;
}

// Attaches what may follow a query or table: first joins, then laterals, then clauses such as
// WHERE or LIMIT, each through the parser registered for its first token. Null and node classes
// not listed as modifiable get none of these.
Expr* Parser::parse_query_modifiers(Expr* this_) {
  // Past the last token no join, lateral or modifier can follow.
  bool modifiable = false;
  if (this_ != nullptr && present(curr_token)) {
    for (const NodeClass* cls : tables_->modifiables) {
      if (this_->is(cls)) {
        modifiable = true;
        break;
      }
    }
  }
  if (modifiable) {
    for (Expr* join : parse_joins()) this_->append(key::joins, join);
    while (Expr* lateral = parse_lateral()) this_->append(key::laterals, lateral);

    // A look ahead: the registered parser matches its own keyword, so the token must still be
    // there when it runs.
    while (match_set(tables_->query_modifier_parsers, false)) {
      // Kept for the error message below, because the clause parser moves the cursor past it.
      const Token* modifier_token = curr_token;
      ModifierRule parser = tables_->query_modifier_parsers[modifier_token->token_type];
      QueryModifier modifier = parser(*this);
      // An empty value means the parser declined the token. Without this exit the same token would
      // be offered again.
      if (modifier.value.empty()) break;

      if (this_->arg(modifier.key).truthy()) {
        // Points the error at the keyword of the second clause. If raise_error comes back, the
        // later clause replaces the earlier one.
        raise_error("Found multiple '" + upper(modifier_token->text) + "' clauses", modifier_token);
      }

      if (modifier.value.is_list) {
        this_->set(modifier.key, modifier.value.list);
      } else {
        this_->set(modifier.key, modifier.value.node);
      }
      // LIMIT 5, 10 arrives as a limit of 10 with an offset of 5 inside it. The offset is moved
      // into its own Offset node on the query, which is the same shape that LIMIT 10 OFFSET 5
      // gives.
      if (modifier.key == key::limit) {
        Expr* limit = modifier.value.node;
        Expr* offset = limit->find_arg(key::offset).node();
        // Cleared before the Offset node takes the expression, so that it is not held in two
        // places.
        limit->set(key::offset, nullptr);
        if (offset != nullptr) {
          Expr* offset_node = make(exp::Offset, {{key::expression, offset}});
          this_->set(key::offset, offset_node);
          // The list is copied out before the argument is cleared. In LIMIT 5, 10 BY x the BY list
          // thereby moves to the Offset along with the offset value.
          Exprs limit_by(limit->expressions().begin(), limit->expressions().end());
          limit->set(key::expressions, nullptr);
          offset_node->set(key::expressions, list_or_null(limit_by));
        }
      }
    }
  }

  // Runs for a null or unmodifiable input as well, hence the null test. Only a query with a FROM
  // can hold implicit unnests.
  if (tables_->supports_implicit_unnest && this_ != nullptr &&
      this_->find_arg(key::from_).truthy()) {
    this_ = implicit_unnests_to_explicit(this_);
  }
  return this_;
}

// ----- hints, INTO, FROM -----

Expr* Parser::parse_hint_fallback_to_string() {
  // Takes all remaining tokens as one piece of source text, without trying to understand them. It
  // leaves the cursor at the end, so nothing is left over for the caller to object to.
  const Token* start = curr_token;
  while (present(curr_token)) advance_cursor();
  // The cursor stands past the last token, so the token before it closes the range.
  const Token* end = &token_list[static_cast<size_t>(token_index - 1)];
  std::string text = find_sql(start, end);
  Expr* hint = make(exp::Hint);
  hint->append(key::expressions, text);
  return hint;
}

Expr* Parser::parse_hint_function_call() { return parse_function_call(); }

// Parses hints as function calls or plain words. If an error occurs or tokens are left over, the
// partial result is dropped and the whole text is kept as a string, so that an unknown hint does
// not fail the query.
Expr* Parser::parse_hint_body() {
  int64_t start_index = token_index;
  bool should_fallback_to_string = false;

  Exprs hints;
  try {
    // The inner call reads a comma-separated run and the outer loop starts another one, so hints
    // separated by blanks are collected too. An empty run ends the loop.
    while (true) {
      Exprs hint = parse_csv([&] {
        Expr* call = parse_hint_function_call();
        return call != nullptr ? call : parse_var(false, nullptr, true);
      });
      if (hint.empty()) break;
      hints.insert(hints.end(), hint.begin(), hint.end());
    }
  } catch (const ParseError&) {
    should_fallback_to_string = true;
  }

  // Goes back to the first token, so the string covers the part that had already been understood
  // as well.
  if (should_fallback_to_string || present(curr_token)) {
    retreat_to(start_index);
    return parse_hint_fallback_to_string();
  }
  return build(exp::Hint, {{key::expressions, hints}});
}

Expr* Parser::parse_hint() {
  // The text of the hint is carried as the first comment of the HINT token, so a token without
  // comments yields no hint.
  if (match_token(TT::HINT) && !prev_comments().empty()) {
    // The hint's text is parsed on its own, as the reference's maybe_parse(into=Hint).
    std::string text = prev_comments()[0];
    Expr* hint = nullptr;
    try {
      // The nested parse reports errors at once, so a failure shows up as an exception here and
      // can be rethrown with the hint text in its message.
      hint = parse_nested(exp::Hint, text, ErrorLevel::IMMEDIATE);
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

// Reads INTO with its optional TEMPORARY, UNLOGGED and TABLE words. TABLE changes nothing in the
// result and is just skipped.
Expr* Parser::parse_into_clause() {
  if (!match_token(TT::INTO)) return nullptr;

  bool temp = match_token(TT::TEMPORARY);
  bool unlogged = match_text_seq("UNLOGGED");
  match_token(TT::TABLE);

  // Schema mode makes parse_table stop before aliases, hints and joins, so the words that follow
  // stay available for the FROM clause.
  Expr* table = parse_table(true);
  return build(exp::Into, {{key::this_, table}, {key::temporary, temp}, {key::unlogged, unlogged}});
}

// With `skip_from_token` set, the caller must have consumed FROM immediately before, because the
// comments are read from the previous token.
Expr* Parser::parse_from(bool joins, bool skip_from_token, bool consume_pipe) {
  if (!skip_from_token && !match_token(TT::FROM)) return nullptr;

  const std::vector<std::string>& comments = prev_comments();
  Expr* table = parse_table(false, joins, nullptr, false, false, false, consume_pipe);
  return build(exp::From, {{key::this_, table}}, &comments);
}

// ----- MATCH_RECOGNIZE -----

Expr* Parser::parse_match_recognize_measure() {
  Value window_frame;
  std::string frame;
  // FINAL or RUNNING in front of a measure is kept as its window frame; without either, the frame
  // stays null.
  if (match_texts({"FINAL", "RUNNING"})) {
    frame = upper(prev_token->text);
    window_frame = Value::text_in(arena(), frame);
  }
  Expr* this_ = parse_expression();
  return build(exp::MatchRecognizeMeasure,
               {{key::window_frame, window_frame}, {key::this_, this_}});
}

// Reads the sub-clauses in one fixed order: PARTITION BY, ORDER BY, MEASURES, rows per match,
// AFTER MATCH, PATTERN, DEFINE. Each may be missing. One that stands out of order is not
// recognized and runs into the check for the closing parenthesis.
Expr* Parser::parse_match_recognize() {
  if (!match_token(TT::MATCH_RECOGNIZE)) return nullptr;

  match_l_paren();

  Exprs partition = parse_partition_by();
  Expr* order = parse_order();

  Exprs measures;
  if (match_text_seq("MEASURES")) {
    measures = parse_csv([&] { return parse_match_recognize_measure(); });
  }

  Expr* rows = nullptr;
  // The option is kept as a variable with fixed upper-case text, so the spelling and spacing in
  // the source do not matter.
  if (match_text_seq({"ONE", "ROW", "PER", "MATCH"})) {
    rows = var("ONE ROW PER MATCH");
  } else if (match_text_seq({"ALL", "ROWS", "PER", "MATCH"})) {
    std::string text = "ALL ROWS PER MATCH";
    if (match_text_seq({"SHOW", "EMPTY", "MATCHES"})) {
      text += " SHOW EMPTY MATCHES";
    } else if (match_text_seq({"OMIT", "EMPTY", "MATCHES"})) {
      text += " OMIT EMPTY MATCHES";
    } else if (match_text_seq({"WITH", "UNMATCHED", "ROWS"})) {
      text += " WITH UNMATCHED ROWS";
    }
    rows = var(text);
  }

  Expr* after = nullptr;
  if (match_text_seq({"AFTER", "MATCH", "SKIP"})) {
    std::string text = "AFTER MATCH SKIP";
    if (match_text_seq({"PAST", "LAST", "ROW"})) {
      text += " PAST LAST ROW";
    } else if (match_text_seq({"TO", "NEXT", "ROW"})) {
      text += " TO NEXT ROW";
    } else if (match_text_seq({"TO", "FIRST"})) {
      // The target of the skip is a pattern variable and may be any word. If no token is left, an
      // empty string is added.
      const Token* token = advance_any();
      text += " TO FIRST " + (token ? token->text : std::string());
    } else if (match_text_seq({"TO", "LAST"})) {
      const Token* token = advance_any();
      text += " TO LAST " + (token ? token->text : std::string());
    }
    after = var(text);
  }

  Expr* pattern = nullptr;
  if (match_text_seq("PATTERN")) {
    match_l_paren();

    if (!present(curr_token)) raise_error("Expecting )", curr_token);

    // The pattern is scanned by counting parentheses, not parsed, because it has its own
    // regular-expression-like syntax. The count starts at 1 for the one already consumed. For
    // PATTERN (a (b | c)+) it goes 1, 2, 1, 0 and the kept text is a (b | c)+.
    int paren = 1;
    const Token* start = curr_token;
    const Token* end = prev_token;
    while (present(curr_token) && paren > 0) {
      if (curr_token->token_type == TT::L_PAREN) ++paren;
      if (curr_token->token_type == TT::R_PAREN) --paren;
      // Set before the cursor moves. When the closing parenthesis is the current token, `end` is
      // the token before it, which keeps that parenthesis out of the text.
      end = prev_token;
      advance_cursor();
    }

    // The tokens ran out before the pattern was closed.
    if (paren > 0) raise_error("Expecting )", curr_token);

    pattern = var(find_sql(start, end));
  }

  Exprs define;
  if (match_text_seq("DEFINE")) define = parse_csv([&] { return parse_name_as_expression(); });

  match_r_paren();

  Expr* alias = parse_table_alias();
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

Expr* Parser::parse_lateral() {
  // Three states: true for CROSS APPLY, false for OUTER APPLY, and empty for LATERAL, where it is
  // stored as null.
  std::optional<bool> cross_apply;
  if (match_pair(TT::CROSS, TT::APPLY)) {
    cross_apply = true;
  } else if (match_pair(TT::OUTER, TT::APPLY)) {
    cross_apply = false;
  }

  Expr* this_ = nullptr;
  bool view = false;
  bool outer = false;
  if (cross_apply.has_value()) {
    // Passing `table` lets the select accept a parenthesized subquery as the right side.
    this_ = parse_select(false, true);
  } else if (match_token(TT::LATERAL)) {
    // The subquery is tried first. LATERAL VIEW does not start a query, so the select gives null
    // and VIEW and OUTER are matched next.
    this_ = parse_select(false, true);
    view = match_token(TT::VIEW);
    outer = match_token(TT::OUTER);
  } else {
    return nullptr;
  }

  if (this_ == nullptr) {
    // Not a subquery: try UNNEST, then a function, then a plain name.
    this_ = parse_unnest();
    if (this_ == nullptr) this_ = parse_function();
    if (this_ == nullptr) this_ = parse_id_var(false);

    // Qualified names nest to the left: a.b.c becomes Dot(Dot(a, b), c). Each part may be a
    // function call.
    while (match_token(TT::DOT)) {
      Expr* part = parse_function();
      if (part == nullptr) part = parse_id_var(false);
      this_ = make(exp::Dot, {{key::this_, this_}, {key::expression, part}});
    }
  }

  Value ordinality;
  Expr* table_alias = nullptr;
  if (view) {
    // In LATERAL VIEW explode(x) t AS a, b the name t is the table and a and b are its columns.
    // The name comes before AS, which is the reverse of a normal alias.
    Expr* table = parse_id_var(false);
    Exprs columns;
    if (match_token(TT::ALIAS)) columns = parse_csv([&] { return parse_id_var(); });
    table_alias = build(exp::TableAlias, {{key::this_, table}, {key::columns, columns}});
  } else if (this_ != nullptr && this_->is({exp::Subquery, exp::Unnest}) &&
             !this_->alias().empty()) {
    // The alias moves from the lateral's child to the lateral itself.
    table_alias = this_->arg(key::alias).node()->pop();
  } else {
    // WITH ORDINALITY stands before the alias, so it must be matched first. The flag stays null in
    // the other two branches, where it is not looked for.
    ordinality = Value(match_pair(TT::WITH, TT::ORDINALITY));
    table_alias = parse_table_alias();
  }

  return build(exp::Lateral, {{key::this_, this_},
                              {key::view, view},
                              {key::outer, outer},
                              {key::alias, table_alias},
                              {key::cross_apply, cross_apply ? Value(*cross_apply) : Value()},
                              {key::ordinality, ordinality}});
}

// STREAM may also be an ordinary table name. If no table follows, the cursor goes back, null is
// returned and parse_table reads the word as a name.
Expr* Parser::parse_stream() {
  int64_t index = token_index;
  if (match_token(TT::STREAM)) {
    if (Expr* this_ = try_parse([&] { return parse_table(); })) {
      return build(exp::Stream, {{key::this_, this_}});
    }
    retreat_to(index);
  }
  return nullptr;
}

// Reads method, side and kind in that order, as in NATURAL LEFT OUTER, with null for a missing
// one. The tokens are consumed, so callers must go back if no JOIN or set operator follows.
JoinParts Parser::parse_join_parts() {
  JoinParts parts;
  parts.method = match_set(tables_->join_methods) ? prev_token : nullptr;
  parts.side = match_set(tables_->join_sides) ? prev_token : nullptr;
  parts.kind = match_set(tables_->join_kinds) ? prev_token : nullptr;
  return parts;
}

// The names in USING are parsed as columns and then reduced to their identifiers, since they stand
// for a column of both sides.
Exprs Parser::parse_using_identifiers() {
  auto parse_column_as_identifier = [&]() -> Expr* {
    Expr* this_ = parse_column();
    if (this_ != nullptr && this_->is(exp::Column)) return this_->this_();
    return this_;
  };
  return parse_wrapped_csv(parse_column_as_identifier, TT::COMMA, true);
}

// Parses one join, or returns null when none starts here. The parts are first collected from
// tokens, then the table, the condition and the pivots are added, and the Join is built once at
// the end. Comma joins and the APPLY forms take paths of their own.
Expr* Parser::parse_join(bool skip_join_token, bool parse_bracket, const TokenSet* alias_tokens) {
  if (match_token(TT::COMMA)) {
    Expr* table = try_parse([&] { return parse_table(false, false, alias_tokens); });
    Expr* cross_join = table != nullptr ? build(exp::Join, {{key::this_, table}}) : nullptr;
    // In dialects where a comma and JOIN bind equally tightly, the comma is stored as an explicit
    // CROSS join.
    if (cross_join != nullptr && tables_->joins_have_equal_precedence) {
      cross_join->set(key::kind, "CROSS");
    }
    return cross_join;
  }

  // Side and kind words can also begin something else, such as a set operation with a side, so the
  // place before them is kept.
  int64_t index = token_index;
  JoinParts parts = parse_join_parts();
  const Token* method = parts.method;
  const Token* side = parts.side;
  const Token* kind = parts.kind;
  bool directed = match_text_seq("DIRECTED");
  std::optional<std::string> hint;
  if (match_texts(tables_->join_hints)) hint = prev_token->text;
  // STRAIGHT_JOIN is kind and keyword in one; no separate JOIN follows it.
  bool join = match_token(TT::JOIN) || (kind != nullptr && kind->token_type == TT::STRAIGHT_JOIN);
  // Token comments stay as they are for the whole parse: no copy unless a join is built.
  const std::vector<std::string>& join_comments = prev_comments();

  // The words read so far did not lead to a JOIN, so they are given back and the three parts are
  // forgotten. In CROSS APPLY this drops the CROSS that was taken for a join kind, and the tests
  // below can see the pair again.
  if (!skip_join_token && !join) {
    retreat_to(index);
    kind = nullptr;
    method = nullptr;
    side = nullptr;
  }

  // These are look aheads. The APPLY words stay in place, because parse_table reaches
  // parse_lateral, which consumes them.
  bool outer_apply = match_pair(TT::OUTER, TT::APPLY, false);
  bool cross_apply = match_pair(TT::CROSS, TT::APPLY, false);

  if (!skip_join_token && !join && !outer_apply && !cross_apply) return nullptr;

  Expr* this_ = parse_table(false, false, alias_tokens, parse_bracket);
  std::vector<KeyedValue> args;
  args.push_back({key::this_, this_});

  Exprs expressions;
  // An ARRAY join can name several sources: the first becomes `this` and the others, after the
  // comma, go to the expressions.
  if (kind != nullptr && kind->token_type == TT::ARRAY && match_token(TT::COMMA)) {
    expressions = parse_csv([&] { return parse_table(false, false, alias_tokens, parse_bracket); });
    args.push_back({key::expressions, Value::list_in(*arena_, expressions)});
  }

  std::string kind_text;
  if (method != nullptr)
    args.push_back({key::method, Value::text_in(*arena_, upper(method->text))});
  if (side != nullptr) args.push_back({key::side, Value::text_in(*arena_, upper(side->text))});
  if (kind != nullptr) {
    // Kept in a variable as well, since the ON TRUE rule near the end compares it.
    kind_text = upper(kind->text);
    args.push_back({key::kind, Value::text_in(*arena_, kind_text)});
  }
  if (hint) args.push_back({key::hint, Value::text_in(*arena_, *hint)});

  if (match_token(TT::MATCH_CONDITION)) {
    args.push_back({key::match_condition, parse_wrapped([&] { return parse_comparison(); })});
  }

  Expr* on = nullptr;
  Exprs using_;
  bool has_using = false;
  if (match_token(TT::ON)) {
    on = parse_disjunction();
  } else if (match_token(TT::USING)) {
    using_ = parse_using_identifiers();
    has_using = true;
  } else if (method == nullptr && !(outer_apply || cross_apply) &&
             !(this_ != nullptr && this_->is(exp::Unnest)) &&
             !(kind != nullptr &&
               (kind->token_type == TT::CROSS || kind->token_type == TT::ARRAY))) {
    // No condition follows yet, so it may come after further joins. In a JOIN b JOIN c ON x ON y,
    // the join of c takes ON x and is nested under b, and ON y then belongs to b. Joins with a
    // method, APPLY, UNNEST, CROSS and ARRAY skip this attempt.
    int64_t before_joins = token_index;
    Exprs joins = parse_joins(alias_tokens);

    bool keep = false;
    if (!joins.empty() && match_token(TT::ON)) {
      on = parse_disjunction();
      keep = true;
    } else if (!joins.empty() && match_token(TT::USING)) {
      using_ = parse_using_identifiers();
      has_using = true;
      keep = true;
    } else {
      // No condition came after the nested joins, as in a JOIN b JOIN c ON x. They are given back,
      // and the loop in parse_joins reads them again as joins of the outer source.
      retreat_to(before_joins);
    }
    // The nested joins hang on the joined table itself, and are null when they were given back.
    if (this_ != nullptr) this_->set(key::joins, keep ? ValueRef(joins) : Value());
  }
  if (on != nullptr) args.push_back({key::on, on});
  if (has_using) args.push_back({key::using_, Value::list_in(*arena_, using_)});

  Exprs pivots = parse_pivots();
  args.push_back({key::pivots, pivots.empty() ? Value() : Value::list_in(*arena_, pivots)});

  // Comments may stand on JOIN or on one of the words before it; all are gathered on the Join
  // node.
  std::vector<std::string> comments = join_comments;
  for (const Token* token : {method, side, kind}) {
    if (token != nullptr)
      comments.insert(comments.end(), token->comments.begin(), token->comments.end());
  }

  // Some dialects need a condition on a plain join, so a JOIN b becomes a JOIN b ON TRUE. A join
  // with a method or with a kind other than INNER and OUTER, such as CROSS, is left alone, and
  // comma joins have returned earlier.
  if (tables_->add_join_on_true && on == nullptr && !has_using && method == nullptr &&
      (kind == nullptr || kind_text == "INNER" || kind_text == "OUTER")) {
    args.push_back({key::on, true_(*arena_)});
  }

  if (directed) args.push_back({key::directed, true});

  return expression(arena_->make(exp::Join, std::span<const KeyedValue>(args)), nullptr, &comments);
}

Exprs Parser::parse_joins(const TokenSet* alias_tokens) {
  Exprs joins;
  while (Expr* join = parse_join(false, false, alias_tokens)) joins.push_back(join);
  return joins;
}

// Reads one indexed expression and a possible operator class after it. Both tests look ahead: if
// the next token neither continues nor ends the column entry, it must be the name of the class, as
// in name text_pattern_ops.
Expr* Parser::parse_opclass() {
  Expr* this_ = parse_disjunction();
  if (match_texts(tables_->opclass_follow_keywords, false)) return this_;
  if (!match_set(tables_->optype_follow_tokens, false)) {
    return build(exp::Opclass, {{key::this_, this_}, {key::expression, parse_table_parts()}});
  }
  return this_;
}

// Collects the clauses that may follow an index name or table, in one fixed order. Each is
// optional and a missing one is stored as null, so the node is built even when none was written.
Expr* Parser::parse_index_params() {
  Expr* using_ = match_token(TT::USING) ? parse_var(true) : nullptr;

  Exprs columns;
  // Looks ahead without consuming, because parse_wrapped_csv matches the parenthesis itself.
  if (match_token(TT::L_PAREN, false)) {
    columns = parse_wrapped_csv([&] { return parse_with_operator(); });
  }

  Exprs include;
  if (match_text_seq("INCLUDE")) include = parse_wrapped_id_vars();
  Exprs partition_by = parse_partition_by();
  Exprs with_storage;
  if (match_token(TT::WITH)) with_storage = parse_wrapped_properties();
  Expr* tablespace = match_text_seq({"USING", "INDEX", "TABLESPACE"}) ? parse_var(true) : nullptr;
  Expr* where = parse_where();

  Expr* on = match_token(TT::ON) ? parse_field() : nullptr;

  return build(exp::IndexParameters, {{key::using_, using_},
                                      {key::columns, list_or_null(columns)},
                                      {key::include, list_or_null(include)},
                                      {key::partition_by, list_or_null(partition_by)},
                                      {key::where, where},
                                      {key::with_storage, list_or_null(with_storage)},
                                      {key::tablespace, tablespace},
                                      {key::on, on}});
}

// Works in two modes. With a given index or `anonymous`, it expects the table, with optional ON
// and TABLE before it. Otherwise it expects UNIQUE, PRIMARY, AMP, then INDEX and a name, and
// returns null without INDEX.
Expr* Parser::parse_index(Expr* index, bool anonymous) {
  bool unique = false;
  bool primary = false;
  bool amp = false;
  Expr* table = nullptr;
  if (index != nullptr || anonymous) {
    match_token(TT::ON);
    match_token(TT::TABLE);  // hive
    // Schema mode keeps t (a, b) from being read as a call of a function t, so the parentheses are
    // left for the column list.
    table = parse_table_parts(true);
  } else {
    unique = match_token(TT::UNIQUE);
    primary = match_text_seq("PRIMARY");
    amp = match_text_seq("AMP");
    if (!match_token(TT::INDEX)) return nullptr;
    index = parse_id_var();
  }

  Expr* params = parse_index_params();
  auto flag = [](bool b, bool as_none) { return as_none ? Value() : Value(b); };
  // With a named index and a table, the three words were not looked for, so they are stored as
  // null. In the other cases they are stored as true or false.
  bool none = index != nullptr && table != nullptr;
  return build(exp::Index, {{key::this_, index},
                            {key::table, table},
                            {key::unique, flag(unique, none)},
                            {key::primary, flag(primary, none)},
                            {key::amp, flag(amp, none)},
                            {key::params, params}});
}

// Reads either one WITH (...) group or a run of index hints, and returns an empty list when
// neither is present.
Exprs Parser::parse_table_hints() {
  Exprs hints;
  if (match_pair(TT::WITH, TT::L_PAREN)) {
    // T-SQL table hints.
    Exprs expressions = parse_csv([&] {
      // A hint with arguments is a function call; a bare word becomes a variable.
      Expr* function = parse_function();
      return function != nullptr ? function : parse_var(true);
    });
    hints.push_back(build(exp::WithTableHint, {{key::expressions, expressions}}));
    match_r_paren();
  } else {
    // MySQL index hints.
    while (match_set(tables_->table_index_hint_tokens)) {
      std::string hint_kind = upper(prev_token->text);
      Expr* hint = make(exp::IndexTableHint, {{key::this_, hint_kind}});
      // INDEX or KEY is a filler word here and is not stored. USE INDEX FOR JOIN (i1) gives `this`
      // USE, target JOIN and the one name i1.
      match_set(TokenSet{TT::INDEX, TT::KEY});
      if (match_token(TT::FOR)) {
        if (advance_any() != nullptr) {
          std::string target = upper(prev_token->text);
          hint->set(key::target, target);
        } else {
          // FOR was the last token, so there is no target to store.
          hint->set(key::target, false);
        }
      }
      hint->set(key::expressions, parse_wrapped_id_vars());
      hints.push_back(hint);
    }
  }
  return hints;
}

// ----- tables -----

Expr* Parser::parse_table_part(bool schema) {
  // Tries a function, an identifier, a quoted string and a placeholder, in that order. In schema
  // mode the function is skipped, because t (a INT) would look like a call.
  Expr* part = nullptr;
  if (!schema) part = parse_function(nullptr, false, false);
  if (part == nullptr) part = parse_id_var(false);
  if (part == nullptr) part = parse_string_as_identifier();
  if (part == nullptr) part = parse_placeholder();
  return part;
}

// Builds a Table from a plain dotted name, without the dialect's special forms. It returns null
// when the text is not such a name, and parse_table then takes the full route.
Expr* Parser::parse_table_parts_fast() {
  // A member used as a buffer, so that no new list is needed for each name. Its content holds just
  // until the next use, so the parts must be built into the node before this method returns.
  Exprs& parts = name_parts_;
  parts.clear();
  std::vector<std::string> all_comments;
  if (!parse_fast_name_parts(parts, all_comments, /*column=*/false)) return nullptr;

  if (parts.empty()) return nullptr;

  size_t n = parts.size();
  Expr* table = nullptr;
  if (n == 1) {
    table = make(exp::Table, {{key::this_, parts[0]}});
  } else if (n == 2) {
    table = make(exp::Table, {{key::this_, parts[1]}, {key::db, parts[0]}});
  } else {
    // The first two of three or more parts are catalog and db. The rest form the table name as a
    // chain of dots: a.b.c.d gives catalog a, db b and Dot(c, d).
    Expr* this_ = parts[2];
    for (size_t i = 3; i < n; ++i) {
      this_ = make(exp::Dot, {{key::this_, this_}, {key::expression, parts[i]}});
    }
    table = make(exp::Table, {{key::this_, this_}, {key::db, parts[1]}, {key::catalog, parts[0]}});
  }

  if (!all_comments.empty()) table->add_comments(all_comments);
  return table;
}

Expr* Parser::parse_table_parts(bool schema, bool is_db_reference, bool wildcard, bool fast) {
  if (fast) return parse_table_parts_fast();

  // A part is a node, or "" for the empty part of T-SQL's FROM a..b, or none.
  struct Part {
    Expr* node = nullptr;
    bool empty_text = false;
    bool truthy() const { return node != nullptr; }
    // Keeps an empty part apart from a missing one: the first is stored as "" and the second as
    // null. truthy() counts neither as a name.
    Value value() const { return node != nullptr ? Value(node) : empty_text ? Value("") : Value(); }
  };
  Part catalog;
  Part db;
  Part table{parse_table_part(schema)};

  // The parts shift to the left as dots are found. For a.b.c, `table` is first a, then b, then c,
  // while a ends in catalog and b in db. Once the catalog is filled, further parts are nested
  // under the table as Dot nodes.
  while (match_token(TT::DOT)) {
    if (catalog.truthy()) {
      // Tables nest in arbitrarily many dots.
      Expr* part = parse_table_part(schema);
      table = {build(exp::Dot, {{key::this_, table.value()}, {key::expression, part}})};
    } else {
      catalog = db;
      db = table;
      table = {parse_table_part(schema)};
      // For a..b the part between the dots parses to nothing and is marked as empty text. The next
      // dot moves it to db, which gives catalog a, db "" and table b.
      table.empty_text = table.node == nullptr;
    }
  }

  // The star must touch the name, so events_* is one name while a separated star is left for the
  // caller.
  if (wildcard && is_connected() && (table.node == nullptr || table.node->is(exp::Identifier)) &&
      match_token(TT::STAR)) {
    if (table.node != nullptr) {
      std::string name = std::string(table.node->name()) + "*";
      table.node->set(key::this_, name);
    } else {
      // A star with no name before it, as in db.*, becomes the name itself.
      table = {make(exp::Identifier, {{key::this_, "*"}})};
    }
  }

  // A database reference has no table part, so the names move up by one: a.b was read as db a and
  // table b, and becomes catalog a and db b.
  if (is_db_reference) {
    catalog = db;
    db = table;
    table = {};
  }

  // An empty part counts as missing here, so a name that ends in a dot is reported.
  if (!table.truthy() && !is_db_reference) {
    raise_error("Expected table name but got " + token_repr(*curr_token));
  }
  if (!db.truthy() && is_db_reference) {
    raise_error("Expected database name but got " + token_repr(*curr_token));
  }

  Expr* result =
      make(exp::Table,
           {{key::this_, table.value()}, {key::db, db.value()}, {key::catalog, catalog.value()}});
  result = expression(result);

  // Comments bubble up from the parts to the Table.
  std::vector<std::string> comments;
  // Goes from the outermost part to the innermost, so the gathered comments keep their source
  // order.
  for (ArgKey k : {key::catalog, key::db, key::this_}) {
    Expr* part = result->arg(k).node();
    if (part != nullptr && part->has_comments()) {
      auto popped = part->pop_comments();
      comments.insert(comments.end(), popped.begin(), popped.end());
    }
  }
  if (!comments.empty()) result->add_comments(comments);

  // These suffixes are read in a fixed order: CHANGES, then the time travel clause, then pivots.
  // As parse_table calls this method, pivots may already be set when it comes to look for them
  // itself.
  if (Expr* changes = parse_changes()) result->set(key::changes, changes);
  if (Expr* at_before = parse_historical_data()) result->set(key::when, at_before);
  Exprs pivots = parse_pivots();
  if (!pivots.empty()) result->set(key::pivots, pivots);

  return result;
}

// Parses one source of a FROM clause. A fast path handles plain names with an optional alias.
// After it come the special sources (stream, lateral, unnest, VALUES, subquery), and last the full
// table name with its suffixes.
Expr* Parser::parse_table(bool schema, bool joins, const TokenSet* alias_tokens, bool parse_bracket,
                          bool is_db_reference, bool parse_partition, bool consume_pipe) {
  const TokenSet& alias_set = alias_tokens != nullptr ? *alias_tokens : tables_->table_alias_tokens;
  // The fast path reads neither schemas, database references, pipes nor joins, so a caller that
  // asks for one of these goes straight to the full route.
  if (!schema && !is_db_reference && !consume_pipe && !joins) {
    int64_t index = token_index;
    Expr* table = parse_table_parts(false, false, false, true);

    if (table != nullptr) {
      TokenType curr_tt = curr_token->token_type;
      TokenType next_tt = next_token->token_type;
      const TokenSet& fast_terminators = tables_->table_terminators;

      // Only when no other operator follows; MATCH_CONDITION accepts any alias before it.
      if (fast_terminators.contains(curr_tt) && next_tt != TT::MATCH_CONDITION) return table;

      const TokenSet& postfix_tokens = tables_->table_postfix_tokens;
      // Both tokens are checked because the next one may be a suffix after an alias: in t x PIVOT
      // (...) the current token is x and the suffix comes after it.
      if (!postfix_tokens.contains(curr_tt) && !postfix_tokens.contains(next_tt)) {
        if (Expr* alias = parse_table_alias(&alias_set)) table->set(key::alias, alias);
        // The result is accepted only if the table clearly ends here.
        if (fast_terminators.contains(curr_token->token_type)) return table;
      }
      // Something more follows, so the name and alias are dropped and read again by the full route
      // from the first token.
      retreat_to(index);
    }
  }

  // Each of these returns null when its form is not present, so the order decides. VALUES is tried
  // before the select, so that (VALUES ...) is taken as a derived table and not as a parenthesized
  // query.
  if (Expr* stream = parse_stream()) return stream;
  if (Expr* lateral = parse_lateral()) return lateral;
  if (Expr* unnest = parse_unnest()) return unnest;
  if (Expr* values = parse_derived_table_values()) return values;

  if (Expr* subquery = parse_select(false, true, true, true, consume_pipe)) {
    // parse_subquery has already looked for pivots right after the parenthesis; these are ones
    // that follow later, such as after the alias.
    if (!subquery->find_arg(key::pivots).truthy()) {
      Exprs pivots = parse_pivots();
      subquery->set(key::pivots, list_or_null(pivots));
    }
    if (joins) {
      for (Expr* join : parse_joins()) subquery->append(key::joins, join);
    }
    return subquery;
  }

  Expr* bracket = parse_bracket ? parse_brackets(nullptr) : nullptr;
  // A bracketed value is wrapped in a Table, so that the suffixes below can be set on it as on a
  // named one.
  if (bracket != nullptr) bracket = build(exp::Table, {{key::this_, bracket}});

  Exprs rows_from_tables;
  // ROWS FROM (f(...), g(...)) holds several table sources inside one Table node that has no name
  // of its own.
  if (match_text_seq({"ROWS", "FROM"})) {
    rows_from_tables = parse_wrapped_csv([&] { return parse_table(); });
  }
  Expr* rows_from =
      !rows_from_tables.empty() ? build(exp::Table, {{key::rows_from, rows_from_tables}}) : nullptr;

  bool only = match_token(TT::ONLY);

  Expr* this_ = bracket;
  if (this_ == nullptr) this_ = rows_from;
  if (this_ == nullptr) {
    this_ = parse_brackets(parse_table_parts(schema, is_db_reference));
  }
  if (this_ == nullptr) return nullptr;

  if (only) this_->set(key::only, only);

  // Postgres' table wildcard suffix is a no-op here.
  match_token(TT::STAR);

  // The caller can ask for partitions even where the dialect does not read them by default.
  parse_partition = parse_partition || tables_->supports_partition_selection;
  if (parse_partition && match_token(TT::PARTITION, false)) {
    this_->set(key::partition, parse_partition_list());
  }

  // In schema mode only a column list may follow, so the alias and the suffixes below are not
  // read.
  if (schema) return parse_schema(this_);

  // Version and sample stand before or after the alias, depending on the dialect. Each has a
  // second test with the opposite condition further down, so it is read once. Reading it on the
  // wrong side would let the alias take the wrong word or miss the clause.
  if (dialect().alias_post_version) this_->set(key::version, parse_version());

  if (dialect().alias_post_tablesample) this_->set(key::sample, parse_table_sample());

  if (Expr* alias = parse_table_alias(&alias_set)) this_->set(key::alias, alias);

  if (match_token(TT::INDEXED_BY)) {
    this_->set(key::indexed, parse_table_parts());
  } else if (match_text_seq({"NOT", "INDEXED"})) {
    this_->set(key::indexed, false);
  }

  // Reads an index on a path, as in t.arr AS x AT i. The table name was really a column path, so
  // its parts are turned into a Column: one part is the column, two are table and column, three
  // are db, table and column.
  if (this_->is(exp::Table) && match_text_seq("AT")) {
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
      // The alias moves from the table to the column built from it.
      as_column = make(exp::Alias, {{key::this_, as_column}, {key::alias, alias->this_()}});
    }
    return build(exp::AtIndex, {{key::this_, as_column}, {key::expression, parse_id_var()}});
  }

  this_->set(key::hints, list_or_null(parse_table_hints()));

  // Pivots may stand directly after the name, where parse_table_parts took them, or after the
  // alias, as in t AS x PIVOT (...). They are looked for here if none were found before.
  if (!this_->find_arg(key::pivots).truthy()) this_->set(key::pivots, list_or_null(parse_pivots()));

  if (!dialect().alias_post_tablesample) this_->set(key::sample, parse_table_sample());

  if (!dialect().alias_post_version) this_->set(key::version, parse_version());

  if (joins) {
    for (Expr* join : parse_joins(alias_tokens)) this_->append(key::joins, join);
  }

  // For a function in FROM, the alias may come after WITH ORDINALITY, as in f(x) WITH ORDINALITY
  // AS t (a, n), so it is read here and replaces the earlier value.
  if (match_pair(TT::WITH, TT::ORDINALITY)) {
    this_->set(key::ordinality, true);
    this_->set(key::alias, parse_table_alias());
  }
  return this_;
}

// Reads a time travel clause. The snapshot token gives `this`, and the words after it give the
// kind: a range, CONTAINED IN, ALL, or AS OF when nothing else fits. Returns null without a
// snapshot token.
Expr* Parser::parse_version() {
  std::string this_;
  if (match_token(TT::TIMESTAMP_SNAPSHOT)) {
    this_ = "TIMESTAMP";
  } else if (match_token(TT::VERSION_SNAPSHOT)) {
    this_ = "VERSION";
  } else {
    return nullptr;
  }

  std::string kind;
  Expr* expression = nullptr;
  if (match_set(TokenSet{TT::FROM, TT::BETWEEN})) {
    kind = upper(prev_token->text);
    // The bounds are read with parse_bitwise, which stops at AND, so BETWEEN x AND y is split into
    // two values and not read as one condition.
    Expr* start = parse_bitwise();
    match_texts({"TO", "AND"});
    Expr* end = parse_bitwise();
    expression = build(exp::Tuple, {{key::expressions, Exprs{start, end}}});
  } else if (match_text_seq({"CONTAINED", "IN"})) {
    kind = "CONTAINED IN";
    Exprs items = parse_wrapped_csv([&] { return parse_bitwise(); });
    expression = build(exp::Tuple, {{key::expressions, items}});
  } else if (match_token(TT::ALL)) {
    // ALL takes no value, so the expression stays null.
    kind = "ALL";
  } else {
    // AS OF is the fallback and its words may be missing; the kind is stored as AS OF either way.
    match_text_seq({"AS", "OF"});
    kind = "AS OF";
    expression = parse_type();
  }
  return build(exp::Version,
               {{key::this_, this_}, {key::expression, expression}, {key::kind, kind}});
}

Expr* Parser::parse_historical_data() {
  // Snowflake's AT | BEFORE (...)
  int64_t index = token_index;
  // The prefix may be just an alias or belong to another clause, so null is returned with the
  // cursor put back unless the arrow form follows. This leaves the AT of an indexed path for
  // parse_table.
  if (!match_texts(tables_->historical_data_prefix)) return nullptr;
  std::string this_ = upper(prev_token->text);
  // False marks a kind that was not recognized; the arrow is still required after it.
  Value kind = Value(false);
  std::string kind_text;
  if (match_token(TT::L_PAREN)) {
    if (match_texts(tables_->historical_data_kind)) {
      kind_text = upper(prev_token->text);
      kind = Value::text_in(arena(), kind_text);
    }
  }
  Expr* expression = match_token(TT::FARROW) ? parse_bitwise() : nullptr;
  // Without an arrow and a value this was not a time travel clause, so even the prefix is given
  // back.
  if (expression == nullptr) {
    retreat_to(index);
    return nullptr;
  }
  match_r_paren();
  return build(exp::HistoricalData,
               {{key::this_, this_}, {key::kind, kind}, {key::expression, expression}});
}

// The whole opening, including the parenthesis and the arrow, must match before anything is taken
// as CHANGES. One or two time travel clauses may follow as start and end; a missing one is null.
Expr* Parser::parse_changes() {
  if (!match_text_seq({"CHANGES", "(", "INFORMATION", "=>"})) return nullptr;
  Expr* information = parse_var(true);
  match_r_paren();
  Expr* at_before = parse_historical_data();
  Expr* end = parse_historical_data();
  return build(exp::Changes,
               {{key::information, information}, {key::at_before, at_before}, {key::end, end}});
}

Expr* Parser::parse_unnest(bool with_alias) {
  // Looks for the pair but consumes UNNEST alone, because the list parser below needs to see the
  // parenthesis.
  if (!match_pair(TT::UNNEST, TT::L_PAREN, false)) return nullptr;
  advance_cursor();

  Exprs expressions = parse_wrapped_csv([&] { return parse_equality(); });
  bool offset_flag = match_pair(TT::WITH, TT::ORDINALITY);
  Expr* offset = nullptr;

  Expr* alias = with_alias ? parse_table_alias() : nullptr;

  if (alias != nullptr) {
    // In these dialects the alias names the column and not the table: UNNEST(x) AS y is stored
    // with no table name and the single column y.
    if (dialect().unnest_column_only) {
      if (alias->arg(key::columns).truthy())
        raise_error("Unexpected extra column alias in unnest.");
      Expr* name = alias->this_();
      alias->set(key::this_, nullptr);
      alias->set(key::columns, name != nullptr ? ValueRef(Exprs{name}) : Value());
    }
    auto columns = alias->arg(key::columns).list();
    // More column names than arrays means that the last one names the ordinality. UNNEST(x) WITH
    // ORDINALITY AS t (a, n) has one expression and two columns, so n becomes the offset and a
    // remains.
    if (offset_flag && expressions.size() < columns.size()) {
      offset = columns.back();
      Exprs rest(columns.begin(), columns.end() - 1);
      alias->set(key::columns, rest);
    }
  }

  // WITH OFFSET comes after the alias and is the alternative to WITH ORDINALITY. Without a name of
  // its own the column is called offset.
  if (!offset_flag && offset == nullptr && match_pair(TT::WITH, TT::OFFSET)) {
    match_token(TT::ALIAS);
    // Without AS too, a name may follow, so the token set limits it to words that do not open the
    // next clause.
    offset = parse_id_var(false, &tables_->unnest_offset_alias_tokens);
    if (offset == nullptr) offset = identifier("offset");
  }

  // Holds the node that names the offset, or else a flag saying whether WITH ORDINALITY was
  // written.
  Value offset_value = offset != nullptr ? Value(offset) : Value(offset_flag);
  return build(exp::Unnest,
               {{key::expressions, expressions}, {key::alias, alias}, {key::offset, offset_value}});
}

Expr* Parser::parse_derived_table_values() {
  // Matches the parenthesis and VALUES together, so a parenthesis that opens something else is
  // left alone.
  bool is_derived = match_pair(TT::L_PAREN, TT::VALUES);
  if (!is_derived && !(match_text_seq("VALUES") || match_text_seq({"FORMAT", "VALUES"}))) {
    return nullptr;
  }

  Exprs expressions = parse_csv([&] { return parse_value(); });
  Expr* alias = parse_table_alias();

  if (is_derived) match_r_paren();

  // The alias may stand inside the parentheses or after them; this second attempt reads (VALUES
  // (1)) AS t.
  if (alias == nullptr) alias = parse_table_alias();
  return build(exp::Values, {{key::expressions, expressions}, {key::alias, alias}});
}

// Reads the sampling clause in its different dialect forms. A number is parsed first and stored as
// a percentage or a size once the word after it is known. USING SAMPLE is accepted just when the
// clause is read as a query modifier.
Expr* Parser::parse_table_sample(bool as_modifier) {
  if (!match_token(TT::TABLE_SAMPLE) && !(as_modifier && match_text_seq({"USING", "SAMPLE"}))) {
    return nullptr;
  }

  Expr* bucket_numerator = nullptr;
  Expr* bucket_denominator = nullptr;
  Expr* bucket_field = nullptr;
  Expr* percent = nullptr;
  Expr* size = nullptr;
  Value seed;

  const TokenSet row_token = {TT::ROW};
  // ROW is passed as an extra allowed token, because it is a keyword and also the name of a
  // sampling method.
  Expr* method = parse_var(false, &row_token, true);
  bool matched_l_paren = match_token(TT::L_PAREN);

  Exprs expressions;
  Expr* num = nullptr;
  if (tables_->tablesample_csv) {
    expressions = parse_csv([&] { return parse_primary(); });
  } else {
    if (match_token(TT::NUMBER, false)) {
      num = parse_factor();
    } else {
      num = parse_primary();
      if (num == nullptr) num = parse_placeholder();
    }
  }

  // BUCKET 1 OUT OF 4 ON x gives numerator 1, denominator 4 and field x.
  if (match_text_seq("BUCKET")) {
    bucket_numerator = parse_number();
    match_text_seq({"OUT", "OF"});
    bucket_denominator = parse_number();
    match_token(TT::ON);
    bucket_field = parse_field();
  } else if (match_set(TokenSet{TT::PERCENT, TT::MOD})) {
    percent = num;
  } else if (match_token(TT::ROWS) || !dialect().tablesample_size_is_percent) {
    // The word ROWS settles it; for a bare number the dialect decides. TABLESAMPLE (10) is thus 10
    // rows in one dialect and 10 percent in another.
    size = num;
  } else {
    percent = num;
  }

  if (matched_l_paren) match_r_paren();

  // A second pair of parentheses holds the method and an optional seed, and replaces a method read
  // before the number. False marks that the parentheses had no seed.
  if (match_token(TT::L_PAREN)) {
    method = parse_var(false, nullptr, true);
    if (match_token(TT::COMMA)) {
      seed = Value(parse_number());
    } else {
      seed = Value(false);
    }
    match_r_paren();
  } else if (match_texts({"SEED", "REPEATABLE"})) {
    seed = Value(parse_wrapped([&] { return parse_number(); }));
  }

  // The default of the dialect is made explicit in the tree when no method was written.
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

Exprs Parser::parse_pivots() {
  // A cheap test first, since this runs after nearly each table and join and most have no pivot.
  if (curr_token->token_type != TT::PIVOT && curr_token->token_type != TT::UNPIVOT) return {};
  Exprs pivots;
  while (Expr* pivot = parse_pivot()) pivots.push_back(pivot);
  return pivots;
}

// Reads INTO NAME n VALUE a, b: n goes to `this` and the value columns to the expressions. Null
// means that there is no INTO.
Expr* Parser::parse_unpivot_columns() {
  if (!match_token(TT::INTO)) return nullptr;
  // Without NAME (VALUE) the reference leaves `this` (`expressions`) False, which passes
  // validation.
  Expr* columns = make(exp::UnpivotColumns);
  if (match_text_seq("NAME")) {
    columns->set(key::this_, parse_column());
  } else {
    columns->set(key::this_, false);
  }
  if (match_text_seq("VALUE")) {
    columns->set(key::expressions, parse_csv([&] { return parse_column(); }));
  } else {
    columns->set(key::expressions, false);
  }
  return expression(columns);
}

// Reads the statement form of a pivot, after its keyword: PIVOT t ON year USING sum(v) GROUP BY
// name gives table t, expression year, the aggregation under `using` and the group. An empty
// `is_unpivot` is stored as null.
Expr* Parser::parse_simplified_pivot(std::optional<bool> is_unpivot) {
  auto parse_on = [&]() -> Expr* {
    Expr* this_ = parse_bitwise();
    // PIVOT ... ON col IN (v1, v2)
    if (match_token(TT::IN)) return parse_in(this_);
    // UNPIVOT ... ON (c1, c2) AS name
    if (match_token(TT::ALIAS, false)) return parse_optional_alias(this_);
    return this_;
  };

  Expr* this_ = parse_table();
  Exprs expressions;
  if (match_token(TT::ON)) expressions = parse_csv(parse_on);
  Expr* into = parse_unpivot_columns();
  Exprs using_;
  if (match_token(TT::USING))
    using_ = parse_csv([&] { return parse_optional_alias(parse_column()); });
  Expr* group = parse_group();

  return build(exp::Pivot, {{key::this_, this_},
                            {key::expressions, expressions},
                            {key::using_, using_},
                            {key::group, group},
                            {key::unpivot, is_unpivot ? Value(*is_unpivot) : Value()},
                            {key::into, into}});
}

// Reads one field after FOR, such as q IN ('Q1' AS first, 'Q2'). Values with an alias become
// PivotAlias nodes and the others stay as they are. parse_pivot calls it under try_parse, so a
// failure here ends the list of fields.
Expr* Parser::parse_pivot_in() {
  auto parse_aliased_expression = [&]() -> Expr* {
    Expr* this_ = parse_select_or_expression();
    // AS is optional; the alias is read as an expression whether or not it was there.
    match_token(TT::ALIAS);
    Expr* alias = parse_bitwise();
    if (alias != nullptr) {
      // An alias is a new name, so one that was parsed as a column is reduced to its identifier.
      if (alias->is(exp::Column) && alias->arg(key::db).is_null()) alias = alias->this_();
      return build(exp::PivotAlias, {{key::this_, this_}, {key::alias, alias}});
    }
    return this_;
  };

  Expr* value = parse_column();

  if (!match_token(TT::IN)) raise_error("Expecting IN");

  if (match_token(TT::L_PAREN)) {
    Exprs exprs;
    if (match_token(TT::ANY)) {
      exprs = {build(exp::PivotAny, {{key::this_, parse_order()}})};
      exprs[0] = make(exp::PivotAny, {{key::this_, exprs[0]->this_()}});
    } else {
      exprs = parse_csv(parse_aliased_expression);
    }
    match_r_paren();
    return build(exp::In, {{key::this_, value}, {key::expressions, exprs}});
  }
  // Without parentheses, IN is followed by a single name, which goes to `field` and leaves the
  // expressions unset.
  return build(exp::In, {{key::this_, value}, {key::field, parse_id_var()}});
}

Expr* Parser::parse_pivot_aggregation() {
  Expr* func = parse_function();
  if (func == nullptr) {
    // A comma just before means a trailing comma after the last aggregation, which is tolerated.
    // Otherwise a function is required.
    if (prev_token->token_type == TT::COMMA) return nullptr;
    raise_error("Expecting an aggregation function in PIVOT");
  }
  return parse_optional_alias(func);
}

// UNPIVOT's value and FOR names are new output names, not column references.
static Expr* unpivot_target(Expr* expr) {
  // An unqualified column becomes its identifier and a tuple is converted item by item: (a, b)
  // turns into a tuple of two identifiers. A qualified column such as t.a stays a column.
  if (expr->is(exp::Column) && expr->arg(key::table).is_null()) return expr->this_();
  if (expr->is(exp::Tuple)) {
    Exprs items;
    for (Expr* e : expr->expressions()) items.push_back(unpivot_target(e));
    expr->set(key::expressions, items);
  }
  return expr;
}

// Parses PIVOT (...) or UNPIVOT (...): the aggregations or columns, then FOR with its fields, then
// optional clauses. For a PIVOT it also works out the names of the output columns. Returns null
// when neither form starts here, which ends the loop in parse_pivots.
Expr* Parser::parse_pivot() {
  int64_t index = token_index;
  // Stays null unless INCLUDE NULLS or EXCLUDE NULLS was written, so the unwritten default is not
  // turned into a choice.
  Value include_nulls;
  bool unpivot = false;

  if (match_token(TT::PIVOT)) {
    unpivot = false;
  } else if (match_token(TT::UNPIVOT)) {
    unpivot = true;
    if (match_text_seq({"INCLUDE", "NULLS"})) {
      include_nulls = Value(true);
    } else if (match_text_seq({"EXCLUDE", "NULLS"})) {
      include_nulls = Value(false);
    }
  } else {
    return nullptr;
  }

  // Without a parenthesis the word is not a pivot clause and is given back.
  if (!match_token(TT::L_PAREN)) {
    retreat_to(index);
    return nullptr;
  }

  Exprs expressions = unpivot ? parse_csv([&] { return parse_column(); })
                              : parse_csv([&] { return parse_pivot_aggregation(); });

  if (expressions.empty()) raise_error("Failed to parse PIVOT's aggregation list");

  if (!match_token(TT::FOR)) raise_error("Expecting FOR");

  Exprs fields;
  // A field starts with a column, so at ')' the attempt would only fail (and throw).
  while (curr_token->token_type != TT::R_PAREN) {
    // Fields follow one another without a separator, as in FOR a IN (...) b IN (...). An attempt
    // that fails ends the list, and the clauses below take over.
    Expr* field = try_parse([&] { return parse_pivot_in(); });
    if (field == nullptr) break;
    fields.push_back(field);
  }

  Expr* default_on_null = nullptr;
  if (match_text_seq({"DEFAULT", "ON", "NULL"})) {
    default_on_null = parse_wrapped([&] { return parse_bitwise(); });
  }

  Expr* group = parse_group();

  match_r_paren();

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

  // When another pivot follows, its keyword must not be read as the alias of this one.
  if (!match_set(TokenSet{TT::PIVOT, TT::UNPIVOT}, false)) {
    pivot->set(key::alias, parse_table_alias());
  }

  if (!unpivot) {
    // The aliases of the aggregations take part in the column names; without aliases the list is
    // empty and the pivot values alone name the columns.
    std::vector<std::string> names = pivot_column_names(expressions);

    Exprs columns;
    std::vector<std::vector<std::string>> all_fields;
    for (Expr* pivot_field : pivot->arg(key::fields).list()) {
      auto field_expressions = pivot_field->expressions();
      // ANY ORDER BY <column> cannot be expanded.
      if (!field_expressions.empty() && field_expressions[0]->is(exp::PivotAny)) continue;
      std::vector<std::string> names_of_field;
      for (Expr* fld : field_expressions) {
        names_of_field.push_back(pivot_field_name(fld));
      }
      all_fields.push_back(std::move(names_of_field));
    }

    if (!all_fields.empty()) {
      // The aggregation names go in last, as one more dimension of the combinations.
      if (!names.empty()) all_fields.push_back(names);

      // Every combination of the pivot values (and the aggregation names).
      std::vector<std::vector<std::string>> product = {{}};
      // Each round extends the names by one dimension. Values 2000 and 2010 with the aggregations
      // s and c give four names: 2000_s, 2000_c, 2010_s and 2010_c. The count is the product of
      // all list sizes.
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
        // The aggregation name is the last part, and in some dialects it has to come first: 2000
        // and s then give s_2000.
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

// An alias wins over the value itself, so 'Q1' AS first names its column first.
std::string Parser::pivot_field_name(Expr* field) { return std::string(field->alias_or_name()); }

std::vector<std::string> Parser::pivot_column_names(const Exprs& aggregations) {
  std::vector<std::string> names;
  for (Expr* agg : aggregations) {
    // Aggregations without an alias add no name, so the result can be shorter than the input.
    if (!agg->alias().empty()) names.emplace_back(agg->alias());
  }
  return names;
}

// ----- WHERE, GROUP BY, HAVING, QUALIFY, CONNECT BY -----

Expr* Parser::parse_prewhere(bool skip_where_token) {
  if (!skip_where_token && !match_token(TT::PREWHERE)) return nullptr;
  // Whether PREWHERE was matched here or already consumed by the caller, it is the previous token
  // at this point, so its comments are the ones picked up.
  const std::vector<std::string>& comments = prev_comments();
  return build(exp::PreWhere, {{key::this_, parse_disjunction()}}, &comments);
}

Expr* Parser::parse_where(bool skip_where_token) {
  if (!skip_where_token && !match_token(TT::WHERE)) return nullptr;
  const std::vector<std::string>& comments = prev_comments();
  return build(exp::Where, {{key::this_, parse_disjunction()}}, &comments);
}

// Collects plain expressions, CUBE, ROLLUP, GROUPING SETS and TOTALS into separate lists, since
// they may be mixed in one clause. The loop runs until a pass finds nothing after its expressions.
Expr* Parser::parse_group(bool skip_group_by_token) {
  if (!skip_group_by_token && !match_token(TT::GROUP_BY)) return nullptr;
  const std::vector<std::string>& comments = prev_comments();

  // The elements in the order the reference's defaultdict fills them.
  std::vector<ArgKey> order;
  std::unordered_map<uint16_t, Exprs> lists;
  // Empty when neither word was written, true for GROUP BY ALL and false for GROUP BY DISTINCT.
  std::optional<bool> all;
  bool totals = false;
  // Records an argument on first use and keeps that order. `finish` sets just the recorded ones,
  // so an element that was not seen is absent from the node.
  auto touch = [&](ArgKey k) {
    if (std::find(order.begin(), order.end(), k) == order.end()) order.push_back(k);
  };

  if (match_token(TT::ALL)) {
    all = true;
    touch(key::all);
  } else if (match_token(TT::DISTINCT)) {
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
        // The key id is the index into the lists; a recorded key without items gives an empty
        // list.
        args.push_back({k, Value::list_in(*arena_, lists[k.id()])});
      }
    }
    return expression(arena_->make(exp::Group, std::span<const KeyedValue>(args)), nullptr,
                      &comments);
  };

  // Another clause follows at once, as in GROUP BY ALL HAVING ..., so there are no expressions to
  // look for.
  if (match_set(tables_->query_modifier_tokens, false)) return finish();

  while (true) {
    int64_t index = token_index;

    touch(key::expressions);
    Exprs expressions = parse_csv([&]() -> Expr* {
      // Stops in front of CUBE and ROLLUP, which would otherwise be parsed as function calls. They
      // are handled below.
      if (match_set(TokenSet{TT::CUBE, TT::ROLLUP}, false)) return nullptr;
      return parse_disjunction();
    });
    auto& list = lists[key::expressions.id()];
    list.insert(list.end(), expressions.begin(), expressions.end());

    int64_t before_with_index = token_index;
    // WITH may introduce WITH ROLLUP, WITH CUBE or WITH TOTALS, but it can also belong to
    // something after the GROUP BY.
    bool with_prefix = match_token(TT::WITH);

    if (Expr* cube_or_rollup = parse_cube_or_rollup(with_prefix)) {
      ArgKey k = cube_or_rollup->is(exp::Rollup) ? key::rollup : key::cube;
      touch(k);
      lists[k.id()].push_back(cube_or_rollup);
    } else if (Expr* grouping_sets = parse_grouping_sets()) {
      touch(key::grouping_sets);
      lists[key::grouping_sets.id()].push_back(grouping_sets);
    } else if (match_text_seq("TOTALS")) {
      totals = true;
      touch(key::totals);
    }

    // At most one token was taken since the expressions ended, so at best a WITH was read and
    // nothing it introduces. It is given back for whoever comes next, and the clause is complete.
    if (before_with_index <= token_index && token_index <= before_with_index + 1) {
      retreat_to(before_with_index);
      break;
    }

    if (index == token_index) break;
  }
  return finish();
}

// ROLLUP (a, b) has its own list. In the form WITH ROLLUP no list follows, because it applies to
// the expressions before it, so the node stays empty.
Expr* Parser::parse_cube_or_rollup(bool with_prefix) {
  const NodeClass* kind = nullptr;
  if (match_token(TT::CUBE)) {
    kind = exp::Cube;
  } else if (match_token(TT::ROLLUP)) {
    kind = exp::Rollup;
  } else {
    return nullptr;
  }
  Exprs expressions;
  if (!with_prefix) expressions = parse_wrapped_csv([&] { return parse_bitwise(); });
  return build(kind, {{key::expressions, expressions}});
}

Expr* Parser::parse_grouping_sets() {
  if (!match_token(TT::GROUPING_SETS)) return nullptr;
  Exprs sets = parse_wrapped_csv([&] { return parse_grouping_set(); });
  return build(exp::GroupingSets, {{key::expressions, sets}});
}

// A set can itself be GROUPING SETS, CUBE or ROLLUP. Other content, such as (a, b), is parsed as
// an expression.
Expr* Parser::parse_grouping_set() {
  if (Expr* sets = parse_grouping_sets()) return sets;
  if (Expr* cube = parse_cube_or_rollup()) return cube;
  return parse_bitwise();
}

Expr* Parser::parse_having(bool skip_having_token) {
  if (!skip_having_token && !match_token(TT::HAVING)) return nullptr;
  const std::vector<std::string>& comments = prev_comments();
  return build(exp::Having, {{key::this_, parse_disjunction()}}, &comments);
}

Expr* Parser::parse_qualify() {
  if (!match_token(TT::QUALIFY)) return nullptr;
  return build(exp::Qualify, {{key::this_, parse_disjunction()}});
}

Expr* Parser::parse_connect_with_prior() {
  // PRIOR is a function only inside CONNECT BY.
  bool saved = prior_is_function_;
  // The old value is restored and not simply reset, so a CONNECT BY inside another one does not
  // switch PRIOR off for the outer condition.
  prior_is_function_ = true;
  Expr* connect = nullptr;
  try {
    connect = parse_disjunction();
  } catch (...) {
    // An error may be caught further up by try_parse and parsing goes on, so the flag must be
    // restored on this path too.
    prior_is_function_ = saved;
    throw;
  }
  prior_is_function_ = saved;
  return connect;
}

// START WITH may stand before or after CONNECT BY. `skip_start_token` is for a caller that begins
// at CONNECT BY; without it, a missing START WITH means null.
Expr* Parser::parse_connect(bool skip_start_token) {
  Expr* start = nullptr;
  if (!skip_start_token) {
    if (!match_token(TT::START_WITH)) return nullptr;
    start = parse_disjunction();
  }

  match_token(TT::CONNECT_BY);
  bool nocycle = match_text_seq("NOCYCLE");
  Expr* connect = parse_connect_with_prior();

  // The second position, tried just when the first did not have it.
  if (start == nullptr && match_token(TT::START_WITH)) start = parse_disjunction();

  return build(exp::Connect,
               {{key::start, start}, {key::connect, connect}, {key::nocycle, nocycle}});
}

Expr* Parser::parse_name_as_expression() {
  Expr* this_ = parse_id_var(true);
  if (match_token(TT::ALIAS)) {
    // The name stands on the left here, the reverse of a normal alias: in DEFINE a AS x > 1 the
    // alias is a and the expression is x > 1.
    this_ = build(exp::Alias, {{key::alias, this_}, {key::this_, parse_disjunction()}});
  }
  return this_;
}

Exprs Parser::parse_interpolate() {
  if (match_text_seq("INTERPOLATE")) {
    return parse_wrapped_csv([&] { return parse_name_as_expression(); });
  }
  return {};
}

// ----- ORDER BY, LIMIT, OFFSET, FETCH, locks -----

Expr* Parser::parse_order(Expr* this_, bool skip_order_token) {
  Value siblings;
  // Without either keyword `this_` is returned as it came, so a caller that passed null can tell
  // that there is no ORDER BY.
  if (!skip_order_token && !match_token(TT::ORDER_BY)) {
    if (!match_token(TT::ORDER_SIBLINGS_BY)) return this_;
    siblings = Value(true);
  }

  const std::vector<std::string>& comments = prev_comments();
  Exprs expressions = parse_csv([&] { return parse_ordered(); });
  return build(exp::Order,
               {{key::this_, this_}, {key::expressions, expressions}, {key::siblings, siblings}},
               &comments);
}

// Shared by the clauses that hold a list of ordered expressions; the caller must pass a node class
// that fits the token.
Expr* Parser::parse_sort(const NodeClass* exp_class, TokenType token) {
  if (!match_token(token)) return nullptr;
  return build(exp_class, {{key::expressions, parse_csv([&] { return parse_ordered(); })}});
}

Expr* Parser::parse_ordered(const ParseMethod& parse_method) {
  Expr* this_ = parse_method ? parse_method() : parse_disjunction();
  if (this_ == nullptr) return nullptr;

  // ORDER BY ALL is a keyword in these dialects; as a variable it is not mistaken for a column
  // named all.
  if (upper(this_->name()) == "ALL" && dialect().supports_order_by_all) this_ = var("ALL");

  bool asc = match_token(TT::ASC);
  // Null when no direction was written, false for ASC, true for DESC. An explicit ASC can thus be
  // told from the default.
  Value desc;
  bool is_desc = false;
  if (match_token(TT::DESC)) {
    desc = Value(true);
    is_desc = true;
  } else if (asc) {
    desc = Value(false);
  }

  bool is_nulls_first = match_text_seq({"NULLS", "FIRST"});
  bool is_nulls_last = match_text_seq({"NULLS", "LAST"});

  bool nulls_first = is_nulls_first;
  bool explicitly_null_ordered = is_nulls_first || is_nulls_last;

  // Works out where nulls go when the query does not say. If nulls count as small, they come first
  // in ascending order and last in descending order. If the dialect puts them last, the flag stays
  // false both ways. With a remaining ordering, DESC alone puts them first.
  NullOrdering ordering = dialect().null_ordering;
  if (!explicitly_null_ordered &&
      ((!is_desc && ordering == NullOrdering::NULLS_ARE_SMALL) ||
       (is_desc && ordering != NullOrdering::NULLS_ARE_SMALL)) &&
      ordering != NullOrdering::NULLS_ARE_LAST) {
    nulls_first = true;
  }

  Expr* with_fill = nullptr;
  // Reads WITH FILL with its optional FROM, TO and STEP bounds and the INTERPOLATE list; each
  // missing piece is null.
  if (match_text_seq({"WITH", "FILL"})) {
    Expr* from = match_token(TT::FROM) ? parse_bitwise() : nullptr;
    Expr* to = match_text_seq("TO") ? parse_bitwise() : nullptr;
    Expr* step = match_text_seq("STEP") ? parse_bitwise() : nullptr;
    Exprs interpolate = parse_interpolate();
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

// Reads the words after a row count, as in 10 PERCENT ROWS WITH TIES. ONLY is skipped and leaves
// no trace, so ONLY by itself still gives null.
Expr* Parser::parse_limit_options() {
  bool percent = match_set(TokenSet{TT::PERCENT, TT::MOD});
  bool rows = match_set(TokenSet{TT::ROW, TT::ROWS});
  match_text_seq("ONLY");
  bool with_ties = match_text_seq({"WITH", "TIES"});

  if (!(percent || rows || with_ties)) return nullptr;
  return build(exp::LimitOptions,
               {{key::percent, percent}, {key::rows, rows}, {key::with_ties, with_ties}});
}

// Handles TOP, LIMIT and FETCH. When none is present `this_` is returned unchanged, which is null
// for most callers.
Expr* Parser::parse_limit(Expr* this_, bool top, bool skip_limit_token) {
  if (skip_limit_token || match_token(top ? TT::TOP : TT::LIMIT)) {
    const std::vector<std::string>& comments = prev_comments();
    Expr* expression = nullptr;
    if (top) {
      // An expression or subquery needs parentheses. Without them a number is all that is read,
      // because in TOP 5 * FROM t a term would take the star for a multiplication.
      bool limit_paren = match_token(TT::L_PAREN);
      if (limit_paren) {
        expression = parse_term();
        if (expression == nullptr) expression = parse_select();
        match_r_paren();
      } else {
        expression = parse_number();
      }
    } else {
      // LIMIT ALL means no limit, so no node is built.
      if (dialect().supports_limit_all && match_token(TT::ALL)) return this_;

      // LIMIT x% parsed as a term would be a Mod: take the factor and the percentage apart.
      int64_t index = token_index;
      expression = try_parse([&] { return parse_term(); });
      if (expression != nullptr && expression->is(exp::Mod)) {
        retreat_to(index);
        expression = parse_factor();
      } else if (expression == nullptr) {
        expression = parse_factor();
      }
    }
    Expr* limit_options = parse_limit_options();

    Expr* offset = nullptr;
    // In LIMIT 5, 10 the first number is the offset and the second the limit.
    // parse_query_modifiers later moves the offset into its own node.
    if (match_token(TT::COMMA)) {
      offset = expression;
      expression = parse_term();
    }

    Exprs limit_by = parse_limit_by();
    return build(exp::Limit,
                 {{key::this_, this_},
                  {key::expression, expression},
                  {key::offset, offset},
                  {key::limit_options, limit_options},
                  {key::expressions, list_or_null(limit_by)}},
                 &comments);
  }

  if (match_token(TT::FETCH)) {
    // FETCH without FIRST or NEXT is stored as FIRST, so the direction is filled in each case.
    std::string direction =
        match_set(TokenSet{TT::FIRST, TT::NEXT}) ? upper(prev_token->text) : "FIRST";
    Expr* count = parse_field(false, &tables_->fetch_tokens);
    Expr* limit_options = parse_limit_options();
    return build(
        exp::Fetch,
        {{key::direction, direction}, {key::count, count}, {key::limit_options, limit_options}});
  }
  return this_;
}

Expr* Parser::parse_offset(Expr* this_) {
  if (!match_token(TT::OFFSET)) return this_;
  Expr* count = parse_term();
  // ROW or ROWS after the count is skipped and not kept.
  match_set(TokenSet{TT::ROW, TT::ROWS});
  Exprs limit_by = parse_limit_by();
  return build(
      exp::Offset,
      {{key::this_, this_}, {key::expression, count}, {key::expressions, list_or_null(limit_by)}});
}

// Decides by trial whether LIMIT or OFFSET starts a clause here. It parses the clause, notes
// whether that worked and puts the cursor back, so parse_table_alias can call it without side
// effects on the position.
bool Parser::can_parse_limit_or_offset() {
  if (!match_set(tables_->ambiguous_alias_tokens, false)) return false;

  int64_t index = token_index;
  bool result = try_parse([&] { return parse_limit(); }, true) != nullptr ||
                try_parse([&] { return parse_offset(); }, true) != nullptr;
  retreat_to(index);

  // MATCH_CONDITION (...) is not for LIMIT or OFFSET to take.
  if (next_token->token_type == TT::MATCH_CONDITION) result = false;
  return result;
}

bool Parser::can_parse_named_window() {
  // WINDOW <id> AS ( starts a named-window clause, not an alias.
  if (!match_token(TT::WINDOW, false)) return false;
  // Looks ahead by index with a bounds check and leaves the cursor alone. For WINDOW w AS ( the
  // offsets 1, 2 and 3 are the name, AS and the parenthesis.
  auto token_at = [&](int64_t offset) -> const Token* {
    int64_t i = token_index + offset;
    return i < tokens_size ? &token_list[static_cast<size_t>(i)] : nullptr;
  };
  const Token* name = token_at(1);
  if (name == nullptr || !tables_->id_var_tokens.contains(name->token_type)) return false;
  const Token* alias_tok = token_at(2);
  if (alias_tok == nullptr || alias_tok->token_type != TT::ALIAS) return false;
  const Token* body = token_at(3);
  return body != nullptr && body->token_type == TT::L_PAREN;
}

Exprs Parser::parse_limit_by() {
  // Reads the list in LIMIT n BY a, b; without BY the result is an empty list, which callers store
  // as null.
  if (match_text_seq("BY")) return parse_csv([&] { return parse_bitwise(); });
  return {};
}

// A query can have several locking clauses, so they are collected until none matches. Two values
// encode the strength: `update` is true for UPDATE and NO KEY UPDATE and false for SHARE and KEY
// SHARE, and `key` is true for the two forms that contain KEY.
Exprs Parser::parse_locks() {
  Exprs locks;
  while (true) {
    Value update;
    Value key_value;
    if (match_text_seq({"FOR", "UPDATE"})) {
      update = Value(true);
    } else if (match_text_seq({"FOR", "SHARE"}) ||
               match_text_seq({"LOCK", "IN", "SHARE", "MODE"})) {
      update = Value(false);
    } else if (match_text_seq({"FOR", "KEY", "SHARE"})) {
      update = Value(false);
      key_value = Value(true);
    } else if (match_text_seq({"FOR", "NO", "KEY", "UPDATE"})) {
      update = Value(true);
      key_value = Value(true);
    } else {
      break;
    }

    Exprs expressions;
    // Schema mode reads no alias, so in OF t SKIP LOCKED the word SKIP is not taken as an alias of
    // t.
    if (match_text_seq("OF")) expressions = parse_csv([&] { return parse_table(true); });

    // Four outcomes share one argument: true for NOWAIT, the parsed value for WAIT n, false for
    // SKIP LOCKED and null when nothing was written.
    Value wait;
    if (match_text_seq("NOWAIT")) {
      wait = Value(true);
    } else if (match_text_seq("WAIT")) {
      wait = Value(parse_primary());
    } else if (match_text_seq({"SKIP", "LOCKED"})) {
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
  // A side or kind may stand before the operator, and the same words may start a join. They are
  // read first and given back if no set operator follows.
  int64_t start = token_index;
  JoinParts parts = parse_join_parts();

  std::optional<std::string> side;
  std::optional<std::string> kind;
  if (parts.side != nullptr) side = parts.side->text;
  if (parts.kind != nullptr) kind = parts.kind->text;

  if (!match_set(tables_->set_operations)) {
    retreat_to(start);
    return nullptr;
  }

  TokenType token_type = prev_token->token_type;
  // The operator set holds no fourth class here: a token that is neither UNION nor EXCEPT is taken
  // as INTERSECT.
  const NodeClass* operation = token_type == TT::UNION    ? exp::Union
                               : token_type == TT::EXCEPT ? exp::Except
                                                          : exp::Intersect;

  // Taken while the operator is still the previous token.
  std::vector<std::string> comments = prev_token->comments;

  Value distinct;
  if (match_token(TT::DISTINCT)) {
    distinct = Value(true);
  } else if (match_token(TT::ALL)) {
    distinct = Value(false);
  } else {
    // Neither word was written, so the default of the dialect for this operator applies. If the
    // dialect has no entry, or an entry without a value, the word is required and an error is
    // raised.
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
  if (match_text_seq({"BY", "NAME"}) || match_text_seq({"STRICT", "CORRESPONDING"})) {
    by_name = Value(true);
  }
  // Plain CORRESPONDING also matches by name, but joins the columns as INNER unless a side or kind
  // was given. STRICT CORRESPONDING was consumed as a pair above and does not get this default.
  if (match_text_seq("CORRESPONDING")) {
    by_name = Value(true);
    if (!side && !kind) kind = "INNER";
  }

  Exprs on_column_list;
  // A column list makes sense only when columns are matched by name, so ON and BY are left alone
  // otherwise.
  if (by_name.kind() != ArgKind::Null && match_texts({"ON", "BY"})) {
    on_column_list = parse_wrapped_csv([&] { return parse_column(); });
  }

  // The right side is told not to read further set operations. It returns after one operand, and
  // the loop in parse_set_operations makes this whole node the left side of the next one.
  Expr* expression = parse_select(true, false, true, false, consume_pipe);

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

Expr* Parser::parse_set_operations(Expr* this_) {
  // Past the last token no set operation follows.
  while (this_ != nullptr && present(curr_token)) {
    // Each result becomes the left operand of the next round: a UNION b EXCEPT c is built as
    // Except(Union(a, b), c).
    Expr* setop = parse_set_operation(this_);
    if (setop == nullptr) break;
    this_ = setop;
  }

  // In SELECT 1 UNION SELECT 2 LIMIT 1 the right select has already taken the LIMIT as its own
  // modifier, though it applies to the union. Such modifiers are moved up here. A parenthesized
  // operand keeps its own, since they sit inside its Subquery.
  if (this_ != nullptr && this_->is(exp::SetOperation) && tables_->modifiers_attached_to_set_op) {
    Expr* expression = this_->expression();
    if (expression != nullptr) {
      for (ArgKey arg : tables_->set_op_modifiers) {
        Expr* expr = expression->arg(arg).node();
        // Popping detaches the modifier from the right select before the set operation takes it,
        // so it does not apply twice.
        if (expr != nullptr) this_->set(arg, expr->pop());
      }
    }
  }
  return this_;
}

}  // namespace sqlkit
