// Pipe syntax (FROM t |> WHERE ... |> SELECT ...): each operator rewrites the query so far, most
// by wrapping it in a CTE and selecting from that, as sqlglot's query builders do.
#include <charconv>

#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// Turns a borrowed view of child pointers into an owned list, which can be extended or handed to
// set() without depending on the node it came from; the nodes themselves are not copied.
Exprs nodes_of(std::span<Expr* const> items) { return Exprs(items.begin(), items.end()); }

// Reads a whole-number literal and gives nullopt for null, strings and any other expression, so
// callers can tell "not a plain integer" from zero.
std::optional<long long> int_value(const Expr* e) {
  if (e == nullptr || !e->is(exp::Literal) || e->is_string()) return std::nullopt;
  std::string_view text = e->name();
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "10" gives 10, while "1.5" stops at the point and a value too
  // large for long long sets ec, so both give nullopt.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// SELECT * FROM <table or subquery>
Expr* select_star_from(Parser& p, Expr* source) {
  Expr* select = p.make(exp::Select, {{key::expressions, Exprs{p.make(exp::Star)}}});
  select->set(key::from_, p.make(exp::From, {{key::this_, source}}));
  return select;
}

// The reference's Select.where(): the new condition ANDed to an existing one.
void add_where(Parser& p, Expr* query, Expr* where) {
  if (where == nullptr) return;
  // Accepts either a Where node or a bare condition. With WHERE a already present, adding b builds
  // WHERE a AND b, the older condition first.
  Expr* condition = where->is(exp::Where) ? where->this_() : where;
  if (condition == nullptr) return;
  Expr* existing = query->arg(key::where).node();
  Exprs operands;
  if (existing != nullptr && existing->this_() != nullptr) operands.push_back(existing->this_());
  operands.push_back(condition);
  query->set(key::where, p.make(exp::Where, {{key::this_, and_(p.arena(), operands)}}));
}

}  // namespace

// Moves `query` into a new CTE and returns SELECT * or the given expressions from it. A null
// `alias_cte` gets a generated __tmp name; the counter is raised before each use, so names from
// one counter value are not reused by the next call.
Expr* Parser::build_pipe_cte(Expr* query, Exprs expressions, Expr* alias_cte) {
  Expr* alias = nullptr;
  Expr* source = nullptr;
  if (alias_cte != nullptr) {
    alias = alias_cte;
    // The alias node itself goes into the CTE, so FROM needs its own copy.
    source = alias_cte->copy();
  } else {
    std::string name = "__tmp" + std::to_string(++pipe_cte_counter);
    alias = make(exp::TableAlias, {{key::this_, identifier(name)}});
    source = make(exp::Table, {{key::this_, identifier(name)}});
  }

  Expr* ctes = nullptr;
  // Lift the WITH off the inner query so that the CTEs stay in one flat list on the outermost
  // select instead of nesting at each step.
  if (Expr* with = query->arg(key::with_).node()) ctes = with->pop();

  Expr* new_select = make(exp::Select, {{key::expressions, expressions}});
  new_select->set(key::from_, make(exp::From, {{key::this_, source}}));

  Exprs cte_list;
  if (ctes != nullptr) cte_list = nodes_of(ctes->expressions());
  // The new CTE goes last because its query may read from the earlier ones;
  // parse_pipe_syntax_tablesample also relies on the newest being at the back.
  cte_list.push_back(make(exp::CTE, {{key::this_, query}, {key::alias, alias}}));
  new_select->set(key::with_, make(exp::With, {{key::expressions, cte_list}}));
  return new_select;
}

// Takes only the projections from the parsed select; the query keeps its own FROM and filters.
// FROM t |> SELECT a becomes a CTE holding SELECT a FROM t, read by SELECT *.
Expr* Parser::parse_pipe_syntax_select(Expr* query) {
  Expr* select = parse_select(false, false, true, true, false);
  if (select == nullptr) return query;
  query->set(key::expressions, nodes_of(select->expressions()));
  return build_pipe_cte(query, {make(exp::Star)});
}

Expr* Parser::parse_pipe_syntax_limit(Expr* query) {
  Expr* limit = parse_limit();
  Expr* offset = parse_offset();
  if (limit != nullptr) {
    Expr* curr_limit = query->arg(key::limit).node();
    // With no earlier limit the new one is compared with itself, so an integer limit passes the
    // test below.
    if (curr_limit == nullptr) curr_limit = limit;
    auto current = int_value(curr_limit->expression());
    auto wanted = int_value(limit->expression());
    // The smaller limit wins: 10 then 5 gives 5, and 5 then 10 stays 5.
    if (current && wanted && *current >= *wanted) query->set(key::limit, limit);
  }
  if (offset != nullptr) {
    Expr* curr_offset = query->arg(key::offset).node();
    // Offsets add up, since each skips rows of the previous result: 10 then 5 gives 15. A missing
    // or non-integer offset counts as 0.
    long long base = curr_offset != nullptr ? int_value(curr_offset->expression()).value_or(0) : 0;
    long long added = int_value(offset->expression()).value_or(0);
    query->set(
        key::offset,
        make(exp::Offset, {{key::expression, number_literal(std::to_string(base + added))}}));
  }
  return query;
}

Expr* Parser::parse_pipe_syntax_aggregate_fields() {
  Expr* this_ = parse_disjunction();
  // Only peeks at GROUP AND, leaving it for parse_pipe_syntax_aggregate to consume, and returns
  // before alias parsing can look at GROUP.
  if (match_text_seq({"GROUP", "AND"}, false)) return this_;
  this_ = parse_optional_alias(this_);
  if (match_set(TokenSet{TT::ASC, TT::DESC}, false)) {
    return parse_ordered([this_] { return this_; });
  }
  return this_;
}

// Splits each element into a projection and, if it carries ASC or DESC, an ordering. Called first
// for the aggregates, then with `group_by_exists` set for the grouping keys.
Expr* Parser::parse_pipe_syntax_aggregate_group_order_by(Expr* query, bool group_by_exists) {
  Exprs expr = parse_csv([&] { return parse_pipe_syntax_aggregate_fields(); });
  Exprs aggregates_or_groups;
  Exprs orders;
  for (Expr* element : expr) {
    Expr* this_ = element;
    if (element->is(exp::Ordered)) {
      this_ = element->this_();
      if (this_ != nullptr && this_->is(exp::Alias)) {
        // Order by the alias, as the aliased expression stays in the select list: SUM(x) AS s DESC
        // projects SUM(x) AS s and sorts by s DESC.
        element->set(key::this_, this_->arg(key::alias).node()->copy());
      }
      orders.push_back(element);
    }
    aggregates_or_groups.push_back(this_);
  }

  if (group_by_exists) {
    // Grouping keys go before the aggregates set by the first call: AGGREGATE SUM(x) AS s GROUP BY
    // a AS k selects a AS k, SUM(x) AS s and groups by k.
    Exprs projections = aggregates_or_groups;
    for (Expr* e : query->expressions()) projections.push_back(e);
    query->set(key::expressions, projections);
    Exprs groups;
    if (Expr* group = query->arg(key::group).node()) groups = nodes_of(group->expressions());
    for (Expr* projection : aggregates_or_groups) {
      Expr* alias = projection->find_arg(key::alias).node();
      groups.push_back(alias != nullptr ? alias->copy() : projection->copy());
    }
    query->set(key::group, make(exp::Group, {{key::expressions, groups}}));
  } else {
    query->set(key::expressions, aggregates_or_groups);
  }

  // An empty list leaves alone any ordering the aggregates set; a non-empty one replaces it.
  if (!orders.empty()) query->set(key::order, make(exp::Order, {{key::expressions, orders}}));
  return query;
}

Expr* Parser::parse_pipe_syntax_aggregate(Expr* query) {
  match_text_seq("AGGREGATE");
  query = parse_pipe_syntax_aggregate_group_order_by(query, false);

  if (match_token(TT::GROUP_BY) ||
      (match_text_seq({"GROUP", "AND"}) && match_token(TT::ORDER_BY))) {
    query = parse_pipe_syntax_aggregate_group_order_by(query);
  }
  return build_pipe_cte(query, {make(exp::Star)});
}

// Returns null when no set operator follows, which tells parse_pipe_syntax_query to try a join.
Expr* Parser::parse_pipe_syntax_set_operator(Expr* query) {
  Expr* first_setop = parse_set_operation(query);
  if (first_setop == nullptr) return nullptr;

  auto unwrap = [](Expr* e) -> Expr* { return e != nullptr ? e->unnest() : nullptr; };
  // Detach the query from the parsed operation, because it is wrapped in a CTE below;
  // `first_setop` then serves only as a template for class and settings.
  if (Expr* left = first_setop->this_()) left->pop();

  Exprs setops;
  if (Expr* right = first_setop->expression()) setops.push_back(unwrap(right->pop()));
  Exprs more = parse_csv([&] { return unwrap(parse_paren()); });
  setops.insert(setops.end(), more.begin(), more.end());

  query = build_pipe_cte(query, {make(exp::Star)});
  Expr* ctes = nullptr;
  // Held aside while the chain is built, so that the WITH ends up on the outermost operation and
  // not on its leftmost operand.
  if (Expr* with = query->arg(key::with_).node()) ctes = with->pop();

  // Left-deep chain with the first operator's settings.
  for (Expr* setop : setops) {
    // For UNION ALL (a), (b) the first pass gives q UNION ALL a, and the second puts that on the
    // left of UNION ALL b.
    Expr* next = make(first_setop->cls(), {{key::this_, query}, {key::expression, setop}});
    for (const Arg& arg : first_setop->args()) {
      if (arg.key() == key::this_ || arg.key() == key::expression || arg.is_null()) continue;
      if (arg.is_node()) {
        // Several operations may be built from the one template, so child nodes are copied, not
        // shared.
        next->set(arg.key(), arg.node()->copy());
      } else if (arg.is_list()) {
        Exprs copies;
        for (Expr* e : arg.list()) copies.push_back(e->copy());
        next->set(arg.key(), copies);
      } else if (arg.is_bool()) {
        next->set(arg.key(), arg.boolean());
      } else if (arg.is_text()) {
        next->set(arg.key(), arg.text());
      }
    }
    query = next;
  }

  query->set(key::with_, ctes);
  return build_pipe_cte(query, {make(exp::Star)});
}

Expr* Parser::parse_pipe_syntax_join(Expr* query) {
  Expr* join = parse_join();
  if (join == nullptr) return nullptr;
  if (query->is(exp::Select)) query->append(key::joins, join);
  return query;
}

Expr* Parser::parse_pipe_syntax_pivot(Expr* query) {
  Exprs pivots = parse_pivots();
  if (pivots.empty()) return query;
  if (Expr* from = query->arg(key::from_).node()) {
    // The pivot belongs to the FROM source, not to the select; wrapping then lets later operators
    // see the pivoted columns.
    if (Expr* source = from->this_()) source->set(key::pivots, pivots);
  }
  return build_pipe_cte(query, {make(exp::Star)});
}

Expr* Parser::parse_pipe_syntax_extend(Expr* query) {
  match_text_seq("EXTEND");
  // The leading star keeps the existing columns, and wrapping lets later operators use the added
  // ones by name.
  Exprs projections = {make(exp::Star)};
  Exprs more = parse_expressions();
  projections.insert(projections.end(), more.begin(), more.end());
  query->set(key::expressions, projections);
  return build_pipe_cte(query, {make(exp::Star)});
}

Expr* Parser::parse_pipe_syntax_tablesample(Expr* query) {
  Expr* sample = parse_table_sample();
  Expr* with = query->arg(key::with_).node();
  if (with != nullptr && !with->expressions().empty()) {
    // The outer select merely reads the newest CTE, so the sample goes on the query inside it.
    Expr* last = with->expressions().back()->this_();
    if (last != nullptr) last->set(key::sample, sample);
  } else {
    query->set(key::sample, sample);
  }
  return query;
}

// Runs the operators from left to right, each taking the query the previous one returned. The
// query must have a FROM before the loop, so a subquery or a FROM-less query is first wrapped in
// SELECT *.
Expr* Parser::parse_pipe_syntax_query(Expr* query) {
  if (query->is(exp::Subquery)) query = select_star_from(*this, query);

  if (!query->find_arg(key::from_).truthy()) {
    query = select_star_from(*this, make(exp::Subquery, {{key::this_, query}}));
  }

  while (match_token(TT::PIPE_GT)) {
    int64_t start_index = token_index;
    // Upper-cased so the lookup ignores case. The keyword is not consumed here; each handler deals
    // with its own.
    std::string start_text = upper(curr_token->text);
    auto it = tables_->pipe_syntax_transform_parsers.find(start_text);
    if (it == tables_->pipe_syntax_transform_parsers.end()) {
      // Set operators and JOIN share starting keywords: try a set operation, then a join.
      Expr* parsed = parse_pipe_syntax_set_operator(query);
      if (parsed == nullptr) parsed = parse_pipe_syntax_join(query);
      if (parsed == nullptr) {
        retreat_to(start_index);
        raise_error("Unsupported pipe syntax operator: '" + start_text + "'.");
        // At error levels where raise_error returns, stop and keep the query built so far.
        break;
      }
      query = parsed;
    } else {
      query = it->second(*this, query);
    }
  }
  return query;
}

// Entries of PIPE_SYNTAX_TRANSFORM_PARSERS that change the query in place.
Expr* Parser::pipe_as(Expr* query) {
  // When no alias is parsed, the null makes build_pipe_cte generate a name.
  return build_pipe_cte(query, {make(exp::Star)}, parse_table_alias());
}

Expr* Parser::pipe_distinct(Expr* query) {
  advance_cursor();
  query->set(key::distinct, make(exp::Distinct));
  return query;
}

Expr* Parser::pipe_order_by(Expr* query) {
  query->set(key::order, parse_order());
  return query;
}

Expr* Parser::pipe_where(Expr* query) {
  add_where(*this, query, parse_where());
  return query;
}

}  // namespace sqlkit
