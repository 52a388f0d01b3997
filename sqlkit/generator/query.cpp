// Queries: SELECT and its clauses, set operations, CTEs, tables, joins, windows.
#include <array>

#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {

namespace {
// The clauses query_modifiers renders itself, in its order.
enum QueryModifier {
  kJoins,
  kMatch,
  kLaterals,
  kPrewhere,
  kWhere,
  kConnect,
  kGroup,
  kHaving,
  kOrder,
  kFor
};
// The keys stand in the order of QueryModifier, since bit_set takes the enumerator as the key's
// position: kWhere is 4 and key::where is the fifth entry. A clause added to one list needs the
// same place in the other, or the wrong clause is tested.
const KeyFilter kQueryModifierKeys({key::joins, key::match, key::laterals, key::prewhere,
                                    key::where, key::connect, key::group, key::having, key::order,
                                    key::for_});
// This filter and the next are only compared with zero, to return early when none of their keys is
// set, so the order of their keys does not matter.
const KeyFilter kAfterHavingKeys({key::cluster, key::distribute, key::sort, key::windows,
                                  key::qualify});
const KeyFilter kAfterLimitKeys({key::locks, key::sample});
}  // namespace

// Appends the trailing clauses shared by SELECT, set operations, subqueries and VALUES to the head
// pieces in sqls. The clauses are concatenated with nothing between them, so each must bring its
// own leading separator.
std::string Generator::query_modifiers(Expr* e, std::initializer_list<std::string_view> sqls) {
  uint64_t set = kQueryModifierKeys.set_in(e);
  Expr* limit = e->arg(key::limit).node();
  const GeneratorTables& t = cached_tables();
  // Converts the row limit to the form the dialect writes: FETCH FIRST 5 ROWS ONLY becomes LIMIT
  // 5. The replacement lives only in the local variable, and its count is a copy, so the node in
  // the tree keeps its own child.
  if (t.limit_fetch == LimitFetch::LIMIT && limit && limit->is(exp::Fetch)) {
    Expr* count = limit->arg(key::count).node();
    limit = make(exp::Limit, {{key::expression, count ? count->copy(arena()) : nullptr}});
  } else if (t.limit_fetch == LimitFetch::FETCH && limit && limit->is(exp::Limit)) {
    // The opposite direction: LIMIT 5 becomes FETCH FIRST 5 ROWS ONLY, where the last two words
    // come from fetch_sql, which adds them when there are no limit options.
    Expr* count = limit->expression();
    limit = make(exp::Fetch, {{key::direction, Value("FIRST")},
                              {key::count, count ? count->copy(arena()) : nullptr}});
  }

  // The pieces are only concatenated, so they go straight into one text.
  // Clauses found absent above are not looked up again.
  std::string out = concat(sqls);
  if (bit_set(set, kJoins)) {
    for (Expr* join : e->arg(key::joins).list()) out += sql(join);
  }
  if (bit_set(set, kMatch)) out += sql(e, key::match);
  if (bit_set(set, kLaterals)) {
    for (Expr* lateral : e->arg(key::laterals).list()) out += sql(lateral);
  }
  if (bit_set(set, kPrewhere)) out += sql(e, key::prewhere);
  if (bit_set(set, kWhere)) out += sql(e, key::where);
  if (bit_set(set, kConnect)) out += sql(e, key::connect);
  if (bit_set(set, kGroup)) out += sql(e, key::group);
  if (bit_set(set, kHaving)) out += sql(e, key::having);
  // Window definitions, QUALIFY and the cluster, distribute and sort clauses belong between HAVING
  // and ORDER BY, so this call cannot move below the next line.
  for (const std::string& s : after_having_modifiers(e)) out += s;
  if (bit_set(set, kOrder)) out += sql(e, key::order);
  // Passes the limit after conversion and not the one in the tree, because its final class decides
  // whether OFFSET comes first or second.
  for (const std::string& s : offset_limit_modifiers(e, limit && limit->is(exp::Fetch), limit)) {
    out += s;
  }
  for (const std::string& s : after_limit_modifiers(e)) out += s;
  out += options_modifier(e);
  if (bit_set(set, kFor)) out += sql(e, key::for_);
  return out;
}

std::vector<std::string> Generator::after_having_modifiers(Expr* e) {
  // A key set to a false value renders nothing, like an absent one.
  if (kAfterHavingKeys.set_in(e) == 0) return {};
  ExpressionsOptions windows;
  windows.key = key::windows;
  windows.flat = true;
  std::vector<std::string> out;
  // CLUSTER BY, DISTRIBUTE BY and SORT BY are written here only for dialects that place them after
  // HAVING; for the others this function leaves them out.
  if (cached_tables().cluster_distribute_sort_after_having) {
    out = {sql(e, key::cluster), sql(e, key::distribute), sql(e, key::sort)};
  }
  out.push_back(has(e, key::windows) ? seg("WINDOW ") + expressions(e, windows) : "");
  out.push_back(sql(e, key::qualify));
  return out;
}

// OFFSET goes before FETCH but after LIMIT: OFFSET 10 FETCH FIRST 5 ROWS ONLY against LIMIT 5
// OFFSET 10. With neither a limit nor an offset there is nothing to add.
std::vector<std::string> Generator::offset_limit_modifiers(Expr* e, bool fetch, Expr* limit) {
  if (limit == nullptr && !has(e, key::offset)) return {};
  if (fetch) return {sql(e, key::offset), sql(limit)};
  return {sql(limit), sql(e, key::offset)};
}

// Row locks, separated by spaces, come first, then the sample. subquery_sql clears the sample
// beforehand when it has already written it next to the alias.
std::vector<std::string> Generator::after_limit_modifiers(Expr* e) {
  if (kAfterLimitKeys.set_in(e) == 0) return {};
  ExpressionsOptions o;
  o.key = key::locks;
  o.sep = " ";
  return {wrap_if(" ", expressions(e, o)), sql(e, key::sample)};
}

std::string Generator::options_modifier(Expr* e) {
  if (!has(e, key::options)) return {};
  ExpressionsOptions o;
  o.key = key::options;
  return wrap_if(" ", expressions(e, o));
}

namespace {
// The optional parts of a SELECT that are usually absent.
enum SelectPart { kHint, kDistinct, kKind, kOperationModifiers, kInto, kWith };
// As with the query modifiers, the order of these keys must match SelectPart, because the
// enumerators are used as positions in the returned bits.
const KeyFilter kSelectPartKeys({key::hint, key::distinct, key::kind, key::operation_modifiers,
                                 key::into, key::with_});
}  // namespace

// Parts that stand elsewhere in the target dialect are detached from the node first, then the body
// is rendered, CTEs are put in front, and last the whole text may be wrapped for EXCLUDE or for
// INTO. Rendering can therefore change the tree it is given.
std::string Generator::select_sql(Expr* e) {
  const GeneratorTables& t = cached_tables();
  uint64_t set = kSelectPartKeys.set_in(e);
  Expr* into = e->arg(key::into).node();
  // Detached so the body does not write INTO, while the pointer is kept for the CREATE TABLE built
  // at the end.
  if (!t.supports_select_into && into) into->pop();

  std::string hint = bit_set(set, kHint) ? sql(e, key::hint) : std::string();
  std::string distinct = bit_set(set, kDistinct) ? wrap_if(" ", sql(e, key::distinct)) : "";
  std::string kind = bit_set(set, kKind) ? sql(e, key::kind) : std::string();

  Expr* limit = e->arg(key::limit).node();
  std::string top;
  if (limit && limit->is(exp::Limit) && t.limit_is_top) {
    // The limit is rendered as TOP for the head of the query and then removed, so that
    // query_modifiers does not write it a second time at the end.
    top = limit_sql(limit, true);
    limit->pop();
  }

  std::string exprs = expressions(e);
  if (!kind.empty()) {
    // A kind the dialect knows is written as AS followed by the kind. An unknown STRUCT is
    // expressed by another projection, and any other unknown kind is dropped.
    if (std::find(t.select_kinds.begin(), t.select_kinds.end(), kind) != t.select_kinds.end()) {
      kind = " AS " + kind;
    } else {
      if (kind == "STRUCT") {
        // SELECT AS STRUCT 1 AS a becomes a single Struct projection with a field a set to 1.
        // Aliased items turn into name and value pairs, and the others go in as they are.
        std::vector<Expr*> fields;
        for (Expr* p : e->expressions()) {
          if (p->is(exp::Alias)) {
            fields.push_back(make(exp::PropertyEQ, {{key::this_, p->arg(key::alias).node()},
                                                    {key::expression, p->this_()}}));
          } else {
            fields.push_back(p);
          }
        }
        // Replaces the projection text rendered earlier. The finished struct is passed as text, so
        // it gets the same layout as an ordinary select list.
        exprs = expressions(SqlArgs{sql(make(exp::Struct, {{key::expressions, fields}}))});
      }
      kind.clear();
    }
  }

  std::string operation_modifiers;
  if (bit_set(set, kOperationModifiers)) {
    ExpressionsOptions mods;
    mods.key = key::operation_modifiers;
    mods.sep = " ";
    operation_modifiers = wrap_if(sep(), expressions(e, mods));
  }

  Arg exclude = e->arg(key::exclude);
  // Dialects with EXCLUDE on the select list get it right after the projections. The others are
  // handled near the end by wrapping the whole query.
  if (!t.star_exclude_requires_derived_table && exclude) {
    SqlArgs items;
    for (Expr* x : exclude.list()) items.emplace_back(x);
    ExpressionsOptions flat;
    flat.flat = true;
    exprs += seg("EXCLUDE") + " (" + expressions(items, flat) + ")";
  }

  // Decides on which side of the hint DISTINCT stands. With TOP the order is DISTINCT, hint, TOP;
  // otherwise top is empty and the hint comes before DISTINCT.
  std::string_view first = t.limit_is_top ? distinct : top;
  std::string_view last = t.limit_is_top ? top : distinct;
  // The list holds views of strings, some of them temporaries. They live until the full call ends,
  // and query_modifiers copies them into its result before that.
  std::string out = query_modifiers(
      e, {"SELECT", first, hint, last, operation_modifiers, kind, exprs.empty() ? "" : sep(), exprs,
          bit_set(set, kInto) ? sql(e, key::into, false) : "", sql(e, key::from_, false)});

  if (bit_set(set, kWith)) {
    if (has(e, key::with_)) {
      // Comments are attached to the body before the CTEs go in front, so they stay next to the
      // SELECT. Popping them afterwards keeps them from being written again around the finished
      // statement.
      out = maybe_comment(std::move(out), e);
      e->pop_comments();
    }
    out = prepend_ctes(e, std::move(out));
  }

  if (t.star_exclude_requires_derived_table && exclude) {
    // The excluded columns are moved to an outer star: SELECT * EXCLUDE (a) FROM t becomes a
    // SELECT over the derived table (SELECT * FROM t), whose star carries the exception list in
    // the dialect's own keyword.
    std::vector<Expr*> excluded(exclude.list().begin(), exclude.list().end());
    // Has to happen before the outer query is rendered. That rendering comes back to select_sql
    // for e, which would wrap it again without end if exclude were still set.
    e->set(key::exclude, nullptr);
    Expr* subquery = make(exp::Subquery, {{key::this_, e}});
    Expr* star = make(exp::Star, {{key::except_, excluded}});
    Expr* from = make(exp::From, {{key::this_, subquery}});
    out =
        sql(make(exp::Select, {{key::expressions, std::vector<Expr*>{star}}, {key::from_, from}}));
  }

  // SELECT a INTO TEMPORARY t FROM u becomes CREATE TEMPORARY TABLE t AS SELECT a FROM u. This is
  // the last step, so CTEs end up after AS, inside the new table's query. UNLOGGED is written only
  // where the dialect has it.
  if (!t.supports_select_into && into) {
    std::string table_kind;
    if (has(into, key::temporary)) {
      table_kind = " TEMPORARY";
    } else if (t.supports_unlogged_tables && has(into, key::unlogged)) {
      table_kind = " UNLOGGED";
    }
    out = "CREATE" + table_kind + " TABLE " + sql(into->this_()) + " AS " + out;
  }
  return out;
}

std::string Generator::from_sql(Expr* e) {
  // One-line output needs no layout, so the clause is built directly. where_sql and having_sql
  // take the same shortcut, and both branches must keep producing the same clause.
  if (!options_.pretty) return enclose(" FROM ", sql(e, key::this_));
  return concat({seg("FROM"), " ", sql(e, key::this_)});
}

std::string Generator::into_sql(Expr* e) {
  unsupported_args(e, {key::expressions});
  std::string temporary = has(e, key::temporary) ? " TEMPORARY" : "";
  std::string unlogged = has(e, key::unlogged) ? " UNLOGGED" : "";
  // TEMPORARY takes precedence when both flags are set; at most one of the two words is written.
  return seg("INTO") + (temporary.empty() ? unlogged : temporary) + " " + sql(e, key::this_);
}

std::string Generator::where_sql(Expr* e) {
  if (!options_.pretty) return enclose(" WHERE ", sql(e, key::this_));
  return concat({seg("WHERE"), sep(), indent(sql(e, key::this_))});
}

// Gives no text, so query_modifiers adds nothing for a PREWHERE handled by this method.
std::string Generator::prewhere_sql(Expr*) { return ""; }

std::string Generator::having_sql(Expr* e) {
  if (!options_.pretty) return enclose(" HAVING ", sql(e, key::this_));
  return concat({seg("HAVING"), sep(), indent(sql(e, key::this_))});
}

std::string Generator::qualify_sql(Expr* e) {
  return seg("QUALIFY") + sep() + indent(sql(e, key::this_));
}

std::string Generator::group_sql(Expr* e) {
  Arg all = e->arg(key::all);
  std::string modifier;
  // The modifier has three states: true gives GROUP BY ALL, false gives GROUP BY DISTINCT and an
  // unset argument gives plain GROUP BY.
  if (all.is_bool()) modifier = all.boolean() ? " ALL" : " DISTINCT";
  std::string group_by = op_expressions("GROUP BY" + modifier, e);

  auto list = [&](ArgKey k) {
    ExpressionsOptions o;
    o.key = k;
    return expressions(e, o);
  };
  std::string grouping_sets = list(key::grouping_sets);
  std::string cube = list(key::cube);
  std::string rollup = list(key::rollup);
  const std::string& gs = cached_tables().groupings_sep;
  // csv leaves out the empty entries, so the dialect's separator stands only between groupings
  // that are present. Each of them starts with the separator seg gives it, which is why the text
  // is stripped before the comparison below.
  std::string groupings =
      csv({grouping_sets.empty() ? "" : seg(grouping_sets), cube.empty() ? "" : seg(cube),
           rollup.empty() ? "" : seg(rollup), has(e, key::totals) ? seg("WITH TOTALS") : ""},
          gs);
  std::string_view stripped = strip(groupings);
  // A separator is needed between plain expressions and groupings, as in GROUP BY a, ROLLUP (b)
  // where the separator is a comma. WITH CUBE and WITH ROLLUP modify the whole list, so GROUP BY a
  // WITH ROLLUP gets none.
  if (!e->expressions().empty() && !groupings.empty() && stripped != "WITH CUBE" &&
      stripped != "WITH ROLLUP") {
    group_by += gs;
  }
  return group_by + groupings;
}

std::string Generator::groupingsets_sql(Expr* e) {
  ExpressionsOptions o;
  o.indent = false;
  return "GROUPING SETS " + wrap(expressions(e, o));
}

std::string Generator::rollup_sql(Expr* e) {
  ExpressionsOptions o;
  o.indent = false;
  std::string exprs = expressions(e, o);
  // An empty list means the trailing modifier form, WITH ROLLUP; with expressions it is the
  // grouping ROLLUP (a, b). group_sql relies on the exact text WITH ROLLUP, and in the same way on
  // WITH CUBE from cube_sql.
  return exprs.empty() ? "WITH ROLLUP" : "ROLLUP " + wrap(exprs);
}

std::string Generator::cube_sql(Expr* e) {
  ExpressionsOptions o;
  o.indent = false;
  std::string exprs = expressions(e, o);
  return exprs.empty() ? "WITH CUBE" : "CUBE " + wrap(exprs);
}

// this_ is set when the ordering belongs to an argument, as in ARRAY_AGG(x ORDER BY y). The
// operand x is then written in front, and the ordering stays on one line.
std::string Generator::order_sql(Expr* e, bool flat) {
  std::string this_sql = wrap_if("", sql(e, key::this_), " ");
  std::string siblings = has(e, key::siblings) ? "SIBLINGS " : "";
  return op_expressions(this_sql + "ORDER " + siblings + "BY", e, !this_sql.empty() || flat);
}

std::string Generator::order_sql(Expr* e) { return order_sql(e, false); }

std::string Generator::cluster_sql(Expr* e) { return op_expressions("CLUSTER BY", e); }
std::string Generator::distribute_sql(Expr* e) { return op_expressions("DISTRIBUTE BY", e); }
std::string Generator::sort_sql(Expr* e) { return op_expressions("SORT BY", e); }

// The tree records where NULLs should sort. NULLS FIRST or NULLS LAST is written only if the
// target dialect's default would put them elsewhere; when the dialect cannot express that, the
// wish is emulated or reported.
std::string Generator::ordered_sql(Expr* e) {
  Arg desc_arg = e->arg(key::desc);
  bool desc = desc_arg.truthy();
  bool asc = !desc;
  bool nulls_first = has(e, key::nulls_first);
  bool nulls_last = !nulls_first;
  bool nulls_are_large = dialect_.null_ordering == NullOrdering::NULLS_ARE_LARGE;
  bool nulls_are_small = dialect_.null_ordering == NullOrdering::NULLS_ARE_SMALL;
  bool nulls_are_last = dialect_.null_ordering == NullOrdering::NULLS_ARE_LAST;

  std::string this_sql = sql(e, key::this_);
  // ASC is written only when desc is explicitly false; an absent direction also sorts ascending
  // but renders nothing.
  std::string sort_order = desc ? " DESC" : (is_false(e, key::desc) ? " ASC" : "");
  std::string nulls_sort_change;
  // If NULLs count as large, an ascending sort puts them last by default, so NULLS FIRST must be
  // spelled out; with small NULLs the same holds for a descending sort. Where NULLs always go
  // last, NULLS FIRST is needed in both directions and NULLS LAST in neither.
  if (nulls_first && ((asc && nulls_are_large) || (desc && nulls_are_small) || nulls_are_last)) {
    nulls_sort_change = " NULLS FIRST";
  } else if (nulls_last && ((asc && nulls_are_small) || (desc && nulls_are_large)) &&
             !nulls_are_last) {
    nulls_sort_change = " NULLS LAST";
  }

  const GeneratorTables& t = cached_tables();
  // null_ordering_supported has three states. True keeps the modifier, false removes it for
  // certain sorts inside aggregates, and unset replaces it with an extra sort key.
  if (!nulls_sort_change.empty() && t.null_ordering_supported != true) {
    // The search stops at the nearest Select, so an ordering in a subquery is not taken for part
    // of a window outside that subquery.
    Expr* window = e->find_ancestor({exp::Window, exp::Select});
    Expr* window_this = nullptr;
    Expr* spec = nullptr;
    if (window && window->is(exp::Window)) {
      window_this = window->this_();
      // IGNORE NULLS and RESPECT NULLS wrap the function, so they are peeled off before its class
      // is compared with the dialect's list.
      if (window_this && window_this->is({exp::IgnoreNulls, exp::RespectNulls})) {
        window_this = window_this->this_();
      }
      spec = window->arg(key::spec).node();
    }
    // True for a listed window function with no frame or with a ROWS frame. The modifier is then
    // left as it is.
    bool null_ordering_func = window_this &&
                              std::any_of(t.window_funcs_with_null_ordering.begin(),
                                          t.window_funcs_with_null_ordering.end(),
                                          [&](const NodeClass* c) { return window_this->is(c); }) &&
                              (!spec || ascii_upper(spec->text(key::kind)) == "ROWS");
    if (!null_ordering_func) {
      // Tested before the CASE rewrite, so an ordering in a framed window never receives a second
      // sort key; the modifier is reported and dropped.
      if (window_this && spec) {
        unsupported("'" + std::string(strip(nulls_sort_change)) +
                    "' translation not supported in window function " +
                    std::string(window_this->cls()->sql_name()));
        nulls_sort_change.clear();
      } else if (t.null_ordering_supported == false &&
                 ((asc && nulls_sort_change == " NULLS LAST") ||
                  (desc && nulls_sort_change == " NULLS FIRST"))) {
        Expr* ancestor = e->find_ancestor({exp::AggFunc, exp::Window, exp::Select});
        // When the ordering sits directly in a window, the function being windowed decides whether
        // this is an aggregate. Orderings outside aggregates keep their modifier here.
        if (ancestor && ancestor->is(exp::Window)) ancestor = ancestor->this_();
        if (ancestor && ancestor->is(exp::AggFunc)) {
          unsupported("'" + std::string(strip(nulls_sort_change)) +
                      "' translation not supported for aggregate function " +
                      std::string(ancestor->cls()->sql_name()) + " with " + sort_order +
                      " sort order");
          nulls_sort_change.clear();
        }
      } else if (!t.null_ordering_supported.has_value()) {
        Expr* target_node = e->this_();
        // In ORDER BY 1 the number is a column position. Inside a CASE it would be the constant 1,
        // so the modifier is reported and dropped instead of emulated.
        if (target_node && target_node->is_int()) {
          unsupported("'" + std::string(strip(nulls_sort_change)) +
                      "' translation not supported with positional ordering");
        } else if (!(target_node && target_node->is(exp::Rand))) {
          // x with NULLS LAST becomes CASE WHEN x IS NULL THEN 1 ELSE 0 END, x, which sorts the
          // NULL rows after the rest. NULLS FIRST adds DESC to the CASE key. The original
          // direction still applies to x, since sort_order is appended after it. RAND is left out,
          // as writing it twice would draw two different values.
          std::string null_sort_order = nulls_sort_change == " NULLS FIRST" ? " DESC" : "";
          this_sql = "CASE WHEN " + this_sql + " IS NULL THEN 1 ELSE 0 END" + null_sort_order +
                     ", " + this_sql;
        }
        nulls_sort_change.clear();
      }
    }
  }

  std::string with_fill = wrap_if(" ", sql(e, key::with_fill));
  return concat({this_sql, sort_order, nulls_sort_change, with_fill});
}

std::string Generator::withfill_sql(Expr* e) {
  std::string from = wrap_if(" FROM ", sql(e, key::from_));
  std::string to = wrap_if(" TO ", sql(e, key::to));
  std::string step = wrap_if(" STEP ", sql(e, key::step));
  std::vector<std::string> values;
  // An interpolated column is written name first, the reverse of a select alias: INTERPOLATE (x AS
  // x + 1). An entry without an alias gives just the column.
  for (Expr* v : e->arg(key::interpolate).list()) {
    values.push_back(v->is(exp::Alias) ? sql(v, key::alias) + " AS " + sql(v, key::this_)
                                       : sql(v, key::this_));
  }
  std::string interpolate = values.empty() ? "" : " INTERPOLATE (" + join(values, ", ") + ")";
  return "WITH FILL" + from + to + step + interpolate;
}

// Renders both LIMIT and TOP. An offset held inside the limit comes first, so offset 5 with count
// 10 gives LIMIT 5, 10.
std::string Generator::limit_sql(Expr* e, bool top) {
  std::string this_sql = sql(e, key::this_);
  std::vector<Expr*> args;
  for (ArgKey k : {key::offset, key::expression}) {
    if (Expr* a = e->arg(k).node()) args.push_back(a);
  }
  std::vector<std::string> parts;
  bool any_not_number = false;
  for (Expr* a : args) {
    parts.push_back(sql(a));
    if (!a->is_number()) any_not_number = true;
  }
  std::string args_sql = join(parts, ", ");
  // TOP takes a bare number, but other expressions need parentheses: TOP 5 against TOP (n + 1).
  if (top && any_not_number) args_sql = "(" + args_sql + ")";
  ExpressionsOptions flat;
  flat.flat = true;
  // Expressions on a limit form the per-group variant, LIMIT 1 BY a; offset_sql has the same
  // suffix.
  std::string exprs = wrap_if(" BY ", expressions(e, flat));
  std::string limit_options = sql(e, key::limit_options);
  return this_sql + seg(top ? "TOP" : "LIMIT") + " " + args_sql + limit_options + exprs;
}

std::string Generator::limit_sql(Expr* e) { return limit_sql(e, false); }

std::string Generator::offset_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = wrap_if(" BY ", expressions(e, flat));
  return this_sql + seg("OFFSET") + " " + sql(e->expression()) + exprs;
}

std::string Generator::fetch_sql(Expr* e) {
  std::string direction = wrap_if(" ", sql(e, key::direction));
  std::string count = wrap_if(" ", sql(e, key::count));
  std::string limit_options = sql(e, key::limit_options);
  // Limit options carry their own ROWS and ONLY or WITH TIES, so the usual ending is added only
  // when there are none.
  if (limit_options.empty()) limit_options = " ROWS ONLY";
  return seg("FETCH") + direction + count + limit_options;
}

std::string Generator::limitoptions_sql(Expr* e) {
  std::string percent = has(e, key::percent) ? " PERCENT" : "";
  std::string rows = has(e, key::rows) ? " ROWS" : "";
  std::string with_ties = has(e, key::with_ties) ? " WITH TIES" : "";
  // ONLY completes ROWS when there are no ties. PERCENT alone gets neither word.
  if (with_ties.empty() && !rows.empty()) with_ties = " ONLY";
  return percent + rows + with_ties;
}

std::string Generator::lock_sql(Expr* e) {
  // The unsupported lock is reported and the query goes on without it.
  if (!cached_tables().locking_reads_supported) {
    unsupported("Locking reads using 'FOR UPDATE/SHARE' are not supported");
    return "";
  }
  bool update = has(e, key::update);
  bool k = has(e, key::key);
  // The two flags give four strengths. Combined with update, key selects the weaker FOR NO KEY
  // UPDATE; without update it selects FOR KEY SHARE.
  std::string lock_type =
      update ? (k ? "FOR NO KEY UPDATE" : "FOR UPDATE") : (k ? "FOR KEY SHARE" : "FOR SHARE");
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = wrap_if(" OF ", expressions(e, flat));
  Arg wait = e->arg(key::wait);
  std::string wait_sql;
  // wait has four outcomes: unset adds nothing, a literal gives WAIT 5, true gives NOWAIT and
  // false gives SKIP LOCKED. Testing only for truth would lose SKIP LOCKED.
  if (!wait.is_null()) {
    if (wait.node() && wait.node()->is(exp::Literal)) {
      wait_sql = " WAIT " + sql(wait.node());
    } else {
      wait_sql = wait.truthy() ? " NOWAIT" : " SKIP LOCKED";
    }
  }
  return lock_type + exprs + wait_sql;
}

std::string Generator::distinct_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string this_sql = expressions(e, flat);
  // Emulates DISTINCT over several arguments. For a, b the text is CASE WHEN a IS NULL THEN NULL
  // WHEN b IS NULL THEN NULL ELSE (a, b) END, so a row with a NULL in any argument yields NULL and
  // an aggregate such as COUNT skips it.
  if (!cached_tables().multi_arg_distinct && e->expressions().size() > 1) {
    std::vector<Expr*> ifs;
    for (Expr* a : e->expressions()) {
      // As the reference's `arg.is_(NULL)`, a binary operand is parenthesized.
      Expr* operand = a->copy(arena());
      if (operand->is(exp::Binary) && !operand->is(exp::Is)) operand = paren(arena(), operand);
      Expr* cond = make(exp::Is, {{key::this_, operand}, {key::expression, null(arena())}});
      ifs.push_back(make(exp::If, {{key::this_, cond}, {key::true_, null(arena())}}));
    }
    // The list was already rendered above, so its text is reused through a Var node as the ELSE
    // branch. wrapped is a named local that outlives the rendering of the nodes that refer to it.
    std::string wrapped = "(" + this_sql + ")";
    Expr* default_ = make(exp::Var, {{key::this_, ValueRef(wrapped)}});
    this_sql = sql(make(exp::Case, {{key::ifs, ifs}, {key::default_, default_}}));
  }
  this_sql = wrap_if(" ", this_sql);
  std::string on = wrap_if(" ON ", sql(e, key::on));
  return "DISTINCT" + this_sql + on;
}

std::string Generator::hint_sql(Expr* e) {
  if (!cached_tables().query_hints) {
    unsupported("Hints are not supported");
    return "";
  }
  ExpressionsOptions o;
  o.sep = cached_tables().query_hint_sep;
  // The list is stripped because this line supplies the single spaces inside the comment marks.
  return " /*+ " + std::string(strip(expressions(e, o))) + " */";
}

// --- CTEs

std::string Generator::with_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string s = expressions(e, flat);
  // The keyword is left out without a message where the dialect does not require it, since a
  // recursive CTE is valid there without it.
  std::string recursive =
      cached_tables().cte_recursive_keyword_required && has(e, key::recursive) ? "RECURSIVE " : "";
  std::string search = wrap_if(" ", sql(e, key::search));
  return concat({"WITH ", recursive, s, search});
}

std::string Generator::cte_sql(Expr* e) {
  // The comments move from the CTE to its alias, so they are written beside the name and not after
  // the closing parenthesis. This must come before the alias is rendered.
  if (Expr* alias = e->arg(key::alias).node()) alias->add_comments(e->pop_comments());
  std::string alias_sql = sql(e, key::alias);
  Arg materialized = e->arg(key::materialized);
  std::string mat;
  // Only an explicit true or false is written; an unset argument leaves the choice to the
  // database.
  if (materialized.is_bool()) mat = materialized.boolean() ? "MATERIALIZED " : "NOT MATERIALIZED ";
  ExpressionsOptions keys;
  keys.key = key::key_expressions;
  keys.flat = true;
  std::string key_exprs = wrap_if(" USING KEY (", expressions(e, keys), ")");
  return concat({alias_sql, key_exprs, " AS ", mat, wrap(e)});
}

std::string Generator::tablealias_sql(Expr* e) {
  std::string alias = sql(e, key::this_);
  ExpressionsOptions cols;
  cols.key = key::columns;
  cols.flat = true;
  std::string columns = wrap_if("(", expressions(e, cols), ")");
  const GeneratorTables& t = cached_tables();
  // Column names in an alias are kept if the dialect allows them on tables in general, or if the
  // alias belongs to a CTE and the dialect allows them there. Otherwise they are reported and
  // dropped.
  if (!columns.empty() && !t.supports_table_alias_columns &&
      !(t.supports_named_cte_columns && e->parent() && e->parent()->is(exp::CTE))) {
    columns.clear();
    unsupported("Named columns are not supported in table alias.");
  }
  // A nameless alias gets a generated name such as _t3, and the counter advances so the next one
  // differs. Dialects whose UNNEST alias names just a column are exempt.
  if (alias.empty() && !dialect_.unnest_column_only) alias = "_t" + std::to_string(next_name_++);
  alias += columns;
  return alias;
}

std::string Generator::recursivewithsearch_sql(Expr* e) {
  std::string kind = sql(e, key::kind);
  std::string using_ = wrap_if(" USING ", sql(e, key::using_));
  // CYCLE stands alone, while the other kinds are framed by words: SEARCH BREADTH FIRST BY a SET b
  // against CYCLE a SET b USING c.
  std::string kind_sql = kind == "CYCLE" ? kind : "SEARCH " + kind + " FIRST BY";
  return kind_sql + " " + sql(e, key::this_) + " SET " + sql(e, key::expression) + using_;
}

// --- set operations

std::string Generator::set_operation(Expr* e) {
  // Builds the operator text alone, such as UNION ALL; set_operations places it between the
  // operands.
  std::string op_name = ascii_upper(e->key());
  Arg distinct_arg = e->arg(key::distinct);
  bool is_except_or_intersect = e->cls() == exp::Except || e->cls() == exp::Intersect;
  if (is_false(e, key::distinct) && is_except_or_intersect &&
      !cached_tables().except_intersect_support_all_clause) {
    unsupported(op_name + " ALL is not supported");
  }
  // Stays unset when the dialect has no default for this operation. The query then has to say
  // DISTINCT or ALL, and a tree that says neither is reported.
  std::optional<bool> default_distinct;
  auto it = dialect_.set_op_distinct_by_default.find(std::string(e->cls()->name()));
  if (it != dialect_.set_op_distinct_by_default.end()) default_distinct = it->second;

  std::optional<bool> distinct;
  if (distinct_arg.is_null()) {
    distinct = default_distinct;
    if (!distinct) unsupported(op_name + " requires DISTINCT or ALL to be specified");
  } else {
    distinct = distinct_arg.truthy();
  }
  std::string distinct_or_all;
  // The word is written only when it differs from the default. With DISTINCT as the default, a
  // plain UNION stays UNION, and distinct set to false gives UNION ALL. If both are unset they
  // compare equal and no word is written.
  if (distinct != default_distinct)
    distinct_or_all = distinct.value_or(false) ? " DISTINCT" : " ALL";

  std::string side_kind = csv({upper_text(e, key::side), upper_text(e, key::kind)}, " ");
  side_kind = wrap_if("", side_kind, " ");
  std::string by_name = has(e, key::by_name) ? " BY NAME" : "";
  ExpressionsOptions on;
  on.key = key::on;
  on.flat = true;
  std::string on_sql = wrap_if(" ON (", expressions(e, on), ")");
  return side_kind + op_name + distinct_or_all + by_name + on_sql;
}

std::string Generator::set_operations(Expr* e) {
  const GeneratorTables& t = cached_tables();
  // A dialect that allows no modifiers on a set operation gets them on an outer query: a UNION b
  // LIMIT 5 becomes SELECT * FROM (a UNION b) AS _l_0 LIMIT 5.
  if (!t.set_op_modifiers) {
    Expr* limit = e->arg(key::limit).node();
    Expr* order = e->arg(key::order).node();
    if (limit || order) {
      // Detached before wrapping, so they are written once, on the outer SELECT. It also ends the
      // recursion: when rendering comes back to e, it has no limit or order and takes the normal
      // path.
      if (limit) limit->pop();
      if (order) order->pop();
      Expr* alias = make(exp::TableAlias, {{key::this_, to_identifier(arena(), "_l_0")}});
      Expr* subquery = make(exp::Subquery, {{key::this_, e}, {key::alias, alias}});
      Expr* star = make(exp::Star);
      Expr* select = make(exp::Select, {{key::expressions, std::vector<Expr*>{star}},
                                        {key::from_, make(exp::From, {{key::this_, subquery}})},
                                        {key::limit, limit},
                                        {key::order, order}});
      // The set operation is now nested in a subquery, so its CTEs are lifted to the new outer
      // statement.
      return sql(move_ctes_to_top_level(select));
    }
  }

  using Item = std::variant<Expr*, std::string>;
  std::vector<std::string> sqls;
  // An explicit stack walks chains of set operations, so a UNION of many queries does not recurse
  // once per operand.
  std::vector<Item> stack = {e};
  while (!stack.empty()) {
    Item item = std::move(stack.back());
    stack.pop_back();
    if (auto* text = std::get_if<std::string>(&item)) {
      sqls.push_back(std::move(*text));
      continue;
    }
    Expr* node = std::get<Expr*>(item);
    if (node && node->is(exp::SetOperation)) {
      // Pushed in reverse, since the last item pushed is taken first: the left operand comes out,
      // then the operator, then the right operand. For a UNION b UNION c the left side is itself a
      // set operation and is expanded before the second operator is written.
      stack.emplace_back(node->expression());
      stack.emplace_back(maybe_comment(set_operation(node), node->comments(), true));
      stack.emplace_back(node->this_());
    } else {
      sqls.push_back(sql(node));
    }
  }
  // The modifiers of the outermost operation follow the last operand, and its CTEs go before the
  // first.
  std::string this_sql = query_modifiers(e, {join(sqls, sep())});
  return prepend_ctes(e, std::move(this_sql));
}

std::string Generator::union_sql(Expr* e) { return set_operations(e); }
std::string Generator::intersect_sql(Expr* e) { return set_operations(e); }
std::string Generator::except_sql(Expr* e) { return set_operations(e); }

std::string Generator::subquery_sql(Expr* e, std::string_view s) {
  std::string alias = wrap_if(s, sql(e, key::alias));
  std::string sample = sql(e, key::sample);
  // Where the alias follows the sample, the sample is written here and cleared from the node, as
  // query_modifiers would otherwise write it again. In other dialects query_modifiers places it
  // after the alias.
  if (dialect_.alias_post_tablesample && !sample.empty()) {
    alias = sample + alias;
    e->set(key::sample, nullptr);
  }
  ExpressionsOptions pivots;
  pivots.key = key::pivots;
  pivots.sep = "";
  pivots.flat = true;
  std::string pivots_sql = expressions(e, pivots);
  return prepend_ctes(e, query_modifiers(e, {wrap(e), alias, pivots_sql}));
}

std::string Generator::subquery_sql(Expr* e) { return subquery_sql(e, " AS "); }

// --- sources

std::string Generator::table_parts(Expr* e) {
  // The parts a table sets, in order; the first one's text is built in place of the result.
  std::array<ArgKey, 3> parts;
  size_t count = 0;
  for (ArgKey k : {key::catalog, key::db, key::this_}) {
    // Tests whether the part is set, not whether it has text. A schema that is set but renders
    // empty still gets its dot, as in c..t.
    if (!e->arg(k).is_null()) parts[count++] = k;
  }
  std::string out = count > 0 ? sql(e, parts[0]) : std::string();
  for (size_t i = 1; i < count; ++i) {
    out += '.';
    out += sql(e, parts[i]);
  }
  return out;
}

namespace {
// A table with nothing but its name and alias, as most are (an `indexed` of false still counts).
bool is_plain_table(const Expr* e) {
  // Arguments that are present but false do not count against a plain table, with one exception:
  // indexed set to false is written as NOT INDEXED, so it must take the full path.
  for (const Arg& a : e->args()) {
    ArgKey k = a.key();
    if (k == key::this_ || k == key::db || k == key::catalog || k == key::alias) continue;
    if (k == key::indexed ? !a.is_null() : a.truthy()) return false;
  }
  return true;
}
}  // namespace

// Short path for the common table. It has to give the same text as table_sql does when all the
// optional parts are empty.
std::string Generator::plain_table_sql(Expr* e, std::string_view s) {
  std::string table = table_parts(e);
  if (std::string alias = sql(e, key::alias); !alias.empty()) {
    table += s;
    table += alias;
  }
  return table;
}

std::string Generator::table_sql(Expr* e, std::string_view s) {
  if (is_plain_table(e)) return plain_table_sql(e, s);
  std::string table = table_parts(e);
  std::string only = has(e, key::only) ? "ONLY " : "";
  std::string partition = wrap_if(" ", sql(e, key::partition));
  std::string version = wrap_if(" ", sql(e, key::version));
  std::string alias = wrap_if(s, sql(e, key::alias));
  std::string sample = sql(e, key::sample);
  std::string pre_alias, post_alias;
  // The dialect decides separately for sample and version whether each goes before or after the
  // alias. If both land on the same side, the sample comes first.
  if (dialect_.alias_post_tablesample) {
    pre_alias = sample;
  } else {
    post_alias = sample;
  }
  if (dialect_.alias_post_version) {
    pre_alias += version;
  } else {
    post_alias += version;
  }

  ExpressionsOptions hints_o;
  hints_o.key = key::hints;
  hints_o.sep = " ";
  std::string hints = expressions(e, hints_o);
  // Hints vanish without a message in dialects that have no table hints.
  hints = !hints.empty() && cached_tables().table_hints ? " " + hints : "";
  ExpressionsOptions flat_none;
  flat_none.sep = "";
  flat_none.flat = true;
  flat_none.key = key::pivots;
  std::string pivots = expressions(e, flat_none);
  flat_none.key = key::joins;
  std::string joins = indent(expressions(e, flat_none), 0, std::nullopt, true);
  ExpressionsOptions laterals_o;
  laterals_o.key = key::laterals;
  laterals_o.sep = "";
  std::string laterals = expressions(e, laterals_o);

  std::string file_format = sql(e, key::format);
  if (!file_format.empty()) {
    std::string pattern = wrap_if(", PATTERN => ", sql(e, key::pattern));
    file_format = " (FILE_FORMAT => " + file_format + pattern + ")";
  }
  std::string ordinality;
  if (has(e, key::ordinality)) {
    // The alias moves behind WITH ORDINALITY and is cleared, so the final concatenation does not
    // write it twice.
    ordinality = " WITH ORDINALITY" + alias;
    alias.clear();
  }
  std::string when = sql(e, key::when);
  if (!when.empty()) table += " " + when;
  std::string changes = wrap_if(" ", sql(e, key::changes));
  ExpressionsOptions rows_o;
  rows_o.key = key::rows_from;
  std::string rows_from = expressions(e, rows_o);
  // ROWS FROM takes the place of the name and of anything already appended to it, so this step
  // must follow the building of table.
  if (!rows_from.empty()) table = "ROWS FROM " + wrap(rows_from);

  Arg indexed = e->arg(key::indexed);
  std::string indexed_sql;
  // Three states: unset adds nothing, an index name gives INDEXED BY and false gives NOT INDEXED.
  if (!indexed.is_null()) {
    indexed_sql = indexed.truthy() ? " INDEXED BY " + sql(e, key::indexed) : " NOT INDEXED";
  }
  return concat({only, table, changes, partition, file_format, pre_alias, alias, indexed_sql, hints,
                 pivots, post_alias, joins, laterals, ordinality});
}

std::string Generator::table_sql(Expr* e) { return table_sql(e, " AS "); }

std::string Generator::tablefromrows_sql(Expr* e) {
  // The table expression is written as an argument of TABLE(...). Alias, pivots, sample and joins
  // follow in that order.
  std::string table = func("TABLE", {e->this_()});
  std::string alias = wrap_if(" AS ", sql(e, key::alias));
  std::string sample = sql(e, key::sample);
  ExpressionsOptions o;
  o.sep = "";
  o.flat = true;
  o.key = key::pivots;
  std::string pivots = expressions(e, o);
  o.key = key::joins;
  std::string joins = indent(expressions(e, o), 0, std::nullopt, true);
  return table + alias + pivots + sample + joins;
}

// The text starts with its own space, so callers append it directly. A bucket sample reads BUCKET
// 1 OUT OF 5 ON x, and the denominator and field are used only when there is a numerator. keyword
// overrides the dialect's own sampling keyword.
std::string Generator::tablesample_sql(Expr* e, std::optional<std::string> keyword) {
  const GeneratorTables& t = cached_tables();
  std::string method = sql(e, key::method);
  method = !method.empty() && t.tablesample_with_method ? method + " " : "";
  std::string numerator = sql(e, key::bucket_numerator);
  std::string denominator = sql(e, key::bucket_denominator);
  std::string field = wrap_if(" ON ", sql(e, key::bucket_field));
  std::string bucket =
      numerator.empty() ? "" : "BUCKET " + numerator + " OUT OF " + denominator + field;
  std::string seed = sql(e, key::seed);
  seed = seed.empty() ? "" : " " + t.tablesample_seed_keyword + " (" + seed + ")";
  std::string size = sql(e, key::size);
  // The unit is written only where a bare number would be misread: ROWS if the dialect asks for
  // it, PERCENT unless the dialect already takes the number as a percentage.
  if (!size.empty() && t.tablesample_size_is_rows) size += " ROWS";
  std::string percent = sql(e, key::percent);
  if (!percent.empty() && !dialect_.tablesample_size_is_percent) percent += " PERCENT";
  std::string expr = bucket + percent + size;
  if (t.tablesample_requires_parens) expr = "(" + expr + ")";
  return " " + keyword.value_or(t.tablesample_keywords) + " " + method + expr + seed;
}

std::string Generator::tablesample_sql(Expr* e) { return tablesample_sql(e, std::nullopt); }

std::string Generator::join_sql(Expr* e) {
  const GeneratorTables& t = cached_tables();
  std::string kind = upper_text(e, key::kind);
  // LEFT SEMI JOIN becomes SEMI JOIN in dialects whose semi and anti joins take no side.
  std::string side = (!t.semi_anti_join_with_side && (kind == "SEMI" || kind == "ANTI"))
                         ? ""
                         : upper_text(e, key::side);
  std::string op_sql = csv({upper_text(e, key::method), has(e, key::global_) ? "GLOBAL" : "", side,
                            kind, t.join_hints ? upper_text(e, key::hint) : "",
                            has(e, key::directed) && t.directed_joins ? "DIRECTED" : ""},
                           " ");
  std::string match_cond = wrap_if(" MATCH_CONDITION (", sql(e, key::match_condition), ")");
  std::string on_sql = sql(e, key::on);
  Arg using_ = e->arg(key::using_);
  // The USING columns are rendered only when there is no ON text.
  if (on_sql.empty() && using_) {
    std::vector<std::string> cols;
    for (Expr* c : using_.list()) cols.push_back(sql(c));
    on_sql = csv(cols);
  }
  Expr* this_node = e->this_();
  std::string this_sql = sql(this_node);
  std::string exprs = expressions(e);
  // Further tables held by the join follow the first one after a comma.
  if (!exprs.empty()) this_sql += "," + seg(exprs);

  if (!on_sql.empty()) {
    on_sql = indent(on_sql, 0, std::nullopt, true);
    std::string space = options_.pretty ? seg(std::string(options_.pad, ' ')) : " ";
    on_sql = using_ ? space + "USING (" + on_sql + ")" : space + "ON " + on_sql;
  } else if (op_sql.empty()) {
    // With no condition and no join words the result is a comma join, as in FROM a, b. A lateral
    // with cross_apply set is different: lateral_op already writes INNER JOIN or LEFT JOIN, so it
    // follows after a space and no comma.
    if (this_node && this_node->is(exp::Lateral) && is_set(this_node, key::cross_apply)) {
      return " " + this_sql;
    }
    return ", " + this_sql;
  }
  // STRAIGHT_JOIN is a complete operator. Other words get JOIN added, so LEFT becomes LEFT JOIN,
  // and a condition with no words gives a plain JOIN.
  if (op_sql != "STRAIGHT_JOIN") op_sql = op_sql.empty() ? "JOIN" : op_sql + " JOIN";
  ExpressionsOptions pivots;
  pivots.key = key::pivots;
  pivots.sep = "";
  pivots.flat = true;
  return concat({seg(op_sql), " ", this_sql, match_cond, on_sql, expressions(e, pivots)});
}

std::string Generator::joinhint_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return sql(e, key::this_) + "(" + expressions(e, flat) + ")";
}

std::string Generator::lateral_op(Expr* e) {
  Arg cross_apply = e->arg(key::cross_apply);
  std::string op;
  // True stands for an applied join that drops unmatched rows, false for one that keeps them;
  // unset gives plain LATERAL with no join words.
  if (cross_apply.is_bool()) op = cross_apply.boolean() ? "INNER JOIN " : "LEFT JOIN ";
  return op + "LATERAL";
}

std::string Generator::lateral_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  // The view form writes its alias without parentheses, as in LATERAL VIEW EXPLODE(x) t AS a, b.
  // The alias is therefore taken apart here and not rendered through tablealias_sql.
  if (has(e, key::view)) {
    Expr* alias = e->arg(key::alias).node();
    ExpressionsOptions cols;
    cols.key = key::columns;
    cols.flat = true;
    std::string columns = wrap_if(" AS ", expressions(alias, cols));
    std::string table = alias && !alias->name().empty() ? " " + std::string(alias->name()) : "";
    std::string op_sql = seg(std::string("LATERAL VIEW") + (has(e, key::outer) ? " OUTER" : ""));
    return op_sql + sep() + this_sql + table + columns;
  }
  std::string alias = wrap_if(" AS ", sql(e, key::alias));
  std::string ordinality;
  if (has(e, key::ordinality)) {
    ordinality = " WITH ORDINALITY" + alias;
    alias.clear();
  }
  return lateral_op(e) + " " + this_sql + alias + ordinality;
}

std::string Generator::unnest_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string args = expressions(e, flat);
  Expr* alias = e->arg(key::alias).node();
  Arg offset = e->arg(key::offset);
  const GeneratorTables& t = cached_tables();
  // With ordinality the position is one more column of the alias: UNNEST(x) AS t(a) WITH OFFSET AS
  // i becomes UNNEST(x) WITH ORDINALITY AS t(a, i). This has to happen before the alias is
  // rendered below, and it changes the tree.
  if (t.unnest_with_ordinality && alias && offset.node()) {
    alias->append(key::columns, offset.node());
    e->set(key::offset, nullptr);
  }
  std::string alias_sql;
  // In these dialects the alias names the produced column and not a table, so the first column
  // name is written in its place, or nothing if there is none.
  if (alias && dialect_.unnest_column_only) {
    auto columns = alias->arg(key::columns).list();
    alias_sql = columns.empty() ? "" : sql(columns[0]);
  } else {
    alias_sql = sql(alias);
  }
  alias_sql = wrap_if(" AS ", alias_sql);
  std::string suffix;
  if (t.unnest_with_ordinality) {
    suffix = offset.truthy() ? " WITH ORDINALITY" + alias_sql : alias_sql;
  } else if (offset.node()) {
    suffix = alias_sql + " WITH OFFSET AS " + sql(offset.node());
  } else if (offset.truthy()) {
    suffix = alias_sql + " WITH OFFSET";
  } else {
    suffix = alias_sql;
  }
  return "UNNEST(" + args + ")" + suffix;
}

// Writes VALUES directly when the dialect accepts it as a table, or when it is not inside a FROM
// or JOIN. Otherwise each row becomes a SELECT and the rows are joined by UNION ALL.
std::string Generator::values_sql(Expr* e, bool values_as_table) {
  const GeneratorTables& t = cached_tables();
  values_as_table = values_as_table && t.values_as_table;
  if (values_as_table || !e->find_ancestor({exp::From, exp::Join})) {
    std::string args = expressions(e);
    std::string alias = sql(e, key::alias);
    std::string values = "VALUES" + seg("") + args;
    Expr* parent = e->parent();
    // A VALUES used as a derived table is put in parentheses where the dialect wants that. Having
    // an alias is enough to count as one.
    if (t.wrap_derived_values &&
        (!alias.empty() || (parent && parent->is({exp::From, exp::Table})))) {
      values = "(" + values + ")";
    }
    // Modifiers go in before the alias is appended, so the alias follows everything else.
    values = query_modifiers(e, {values});
    return alias.empty() ? values : values + " AS " + alias;
  }

  Expr* alias_node = e->arg(key::alias).node();
  std::span<Expr* const> column_names;
  if (alias_node) column_names = alias_node->arg(key::columns).list();
  std::vector<std::string> selects;
  std::vector<Expr*> select_nodes;
  size_t i = 0;
  for (Expr* tuple : e->expressions()) {
    std::vector<Expr*> row(tuple->expressions().begin(), tuple->expressions().end());
    // Only the first SELECT gets column aliases, because a set operation takes its column names
    // from its first query. VALUES (1), (2) AS t(a) becomes (SELECT 1 AS a UNION ALL SELECT 2) AS
    // t.
    if (i == 0 && !column_names.empty()) {
      for (size_t j = 0; j < row.size() && j < column_names.size(); ++j) {
        // The column's identifier as it is, quoted or not.
        row[j] = alias_(arena(), row[j], column_names[j]->name(), false,
                        column_names[j]->arg(key::quoted).boolean());
      }
      if (row.size() > column_names.size()) row.resize(column_names.size());
    }
    select_nodes.push_back(make(exp::Select, {{key::expressions, row}}));
    ++i;
  }
  // Pretty output builds real Union nodes, nested to the left, so the normal layout code formats
  // them; distinct set to false makes each one a UNION ALL. One-line output joins the rendered
  // rows as text and creates no nested tree.
  if (options_.pretty && !select_nodes.empty()) {
    Expr* query = select_nodes[0];
    for (size_t k = 1; k < select_nodes.size(); ++k) {
      query =
          make(exp::Union,
               {{key::this_, query}, {key::expression, select_nodes[k]}, {key::distinct, false}});
    }
    Expr* sub_alias = nullptr;
    // The new alias carries just the table name, since the column names already stand on the first
    // SELECT.
    if (alias_node && alias_node->this_()) {
      sub_alias = make(exp::TableAlias, {{key::this_, alias_node->this_()}});
    }
    return subquery_sql(make(exp::Subquery, {{key::this_, query}, {key::alias, sub_alias}}));
  }
  std::string alias = alias_node ? " AS " + sql(alias_node, key::this_) : "";
  for (Expr* s : select_nodes) selects.push_back(sql(s));
  return "(" + join(selects, " UNION ALL ") + ")" + alias;
}

std::string Generator::values_sql(Expr* e) { return values_sql(e, true); }

std::string Generator::pivot_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = expressions(e, flat);
  std::string direction = has(e, key::unpivot) ? "UNPIVOT" : "PIVOT";
  std::string group = sql(e, key::group);
  // Two syntaxes share the node. With this_ set, it is a statement of its own: PIVOT t ON x USING
  // SUM(y). Without it, the text is a suffix that follows a table, with FOR and the fields in
  // parentheses.
  if (e->this_()) {
    std::string this_sql = sql(e, key::this_);
    std::string out;
    // With nothing to pivot on, the statement form is written as UNPIVOT and the table, whatever
    // the unpivot flag says.
    if (exprs.empty()) {
      out = "UNPIVOT " + this_sql;
    } else {
      std::string on = seg("ON") + " " + exprs;
      std::string into = sql(e, key::into);
      into = into.empty() ? "" : seg("INTO") + " " + into;
      ExpressionsOptions using_o;
      using_o.key = key::using_;
      using_o.flat = true;
      std::string using_ = expressions(e, using_o);
      using_ = using_.empty() ? "" : seg("USING") + " " + using_;
      out = direction + " " + this_sql + on + into + using_ + group;
    }
    return prepend_ctes(e, out);
  }
  std::string alias = wrap_if(" AS ", sql(e, key::alias));
  ExpressionsOptions fields_o;
  fields_o.key = key::fields;
  fields_o.sep = " ";
  fields_o.dynamic = true;
  fields_o.new_line = true;
  fields_o.skip_first = true;
  fields_o.skip_last = true;
  std::string fields = expressions(e, fields_o);
  Arg include_nulls = e->arg(key::include_nulls);
  std::string nulls;
  if (include_nulls.is_bool()) {
    // The words carry a space on both sides because the opening parenthesis follows directly. An
    // unset argument adds nothing, not even a space.
    nulls = include_nulls.boolean() ? " INCLUDE NULLS " : " EXCLUDE NULLS ";
  }
  std::string default_on_null = wrap_if(" DEFAULT ON NULL (", sql(e, key::default_on_null), ")");
  std::string out = seg(direction) + nulls + "(" + exprs + " FOR " + fields + default_on_null +
                    group + ")" + alias;
  return prepend_ctes(e, out);
}

std::string Generator::pivotany_sql(Expr* e) { return "ANY" + sql(e, key::this_); }

std::string Generator::unpivotcolumns_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return "NAME " + sql(e, key::this_) + " VALUE " + expressions(e, flat);
}

std::string Generator::version_sql(Expr* e) {
  // For example name TIMESTAMP, kind AS OF and an expression ts give FOR TIMESTAMP AS OF ts.
  return "FOR " + std::string(e->name()) + " " + std::string(e->text(key::kind)) + " " +
         sql(e, key::expression);
}

std::string Generator::historicaldata_sql(Expr* e) {
  return sql(e, key::this_) + " (" + sql(e, key::kind) + " => " + sql(e, key::expression) + ")";
}

std::string Generator::changes_sql(Expr* e) {
  std::string information = "INFORMATION => " + sql(e, key::information);
  std::string at_before = sql(e, key::at_before);
  // at_before and end each get a separator in front only when they have text, so an open-ended
  // range leaves no trailing blank.
  at_before = at_before.empty() ? "" : seg("") + at_before;
  std::string end = sql(e, key::end);
  end = end.empty() ? "" : seg("") + end;
  return "CHANGES (" + information + ")" + at_before + end;
}

std::string Generator::star_sql(Expr* e) {
  ExpressionsOptions o;
  o.flat = true;
  o.key = key::except_;
  std::string except = expressions(e, o);
  // The keyword for left-out columns differs between dialects and comes from the table; REPLACE
  // and RENAME are fixed. The three lists follow the star in this order.
  except = except.empty() ? "" : seg(cached_tables().star_except) + " (" + except + ")";
  o.key = key::replace;
  std::string replace = expressions(e, o);
  replace = replace.empty() ? "" : seg("REPLACE") + " (" + replace + ")";
  o.key = key::rename;
  std::string rename = expressions(e, o);
  rename = rename.empty() ? "" : seg("RENAME") + " (" + rename + ")";
  return "*" + except + replace + rename;
}

// --- windows

std::string Generator::partition_by_sql(Expr* e) {
  ExpressionsOptions o;
  o.key = key::partition_by;
  o.flat = true;
  return wrap_if("PARTITION BY ", expressions(e, o));
}

std::string Generator::window_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  std::string partition = partition_by_sql(e);
  Expr* order_node = e->arg(key::order).node();
  // The ordering is rendered flat, so it stays on one line inside the window's parentheses.
  std::string order = order_node ? order_sql(order_node, true) : "";
  std::string spec = sql(e, key::spec);
  std::string alias = sql(e, key::alias);
  std::string over = sql(e, key::over);
  if (over.empty()) over = "OVER";
  // A definition in the WINDOW clause is written with AS, as in w AS (...), while a use after a
  // function takes OVER. The node's position in its parent tells the two apart.
  this_sql += " " + std::string(e->arg_key() == key::windows ? "AS" : over);
  Arg first = e->arg(key::first);
  std::string first_sql;
  if (!first.is_null()) first_sql = first.truthy() ? "FIRST" : "LAST";
  // A window that is just a reference to a named one is written without parentheses: OVER w. Once
  // anything is added, the name goes inside them, as in OVER (w ORDER BY y).
  if (partition.empty() && order.empty() && spec.empty() && !alias.empty()) {
    return this_sql + " " + alias;
  }
  SqlArgs args;
  for (const std::string* a : {&alias, &first_sql, &partition, &order, &spec}) {
    if (!a->empty()) args.emplace_back(*a);
  }
  return this_sql + " (" + format_args(args, " ") + ")";
}

std::string Generator::windowspec_sql(Expr* e) {
  std::string kind = sql(e, key::kind);
  std::string start = csv({sql(e, key::start), sql(e, key::start_side)}, " ");
  std::string end = csv({sql(e, key::end), sql(e, key::end_side)}, " ");
  // The short frame ROWS UNBOUNDED PRECEDING is written out as ROWS BETWEEN UNBOUNDED PRECEDING
  // AND CURRENT ROW, the meaning SQL gives it.
  if (end.empty()) end = "CURRENT ROW";
  std::string window_spec = kind + " BETWEEN " + start + " AND " + end;
  std::string exclude = sql(e, key::exclude);
  if (!exclude.empty()) {
    // The frame itself is kept when EXCLUDE is unsupported; only the clause is reported and left
    // out.
    if (cached_tables().supports_window_exclude) {
      window_spec += " EXCLUDE " + exclude;
    } else {
      unsupported("EXCLUDE clause is not supported in the WINDOW clause");
    }
  }
  return window_spec;
}

std::string Generator::withingroup_sql(Expr* e) {
  std::string expr = sql(e, key::expression);
  // The ordering begins with a separator, which is cut off so that the parenthesis is followed
  // directly by ORDER BY. The check matters because substr(1) on an empty string throws.
  if (!expr.empty()) expr = expr.substr(1);
  return sql(e, key::this_) + " WITHIN GROUP (" + expr + ")";
}

std::string Generator::matchrecognizemeasure_sql(Expr* e) {
  // The optional window frame word goes before the measure, as in FINAL LAST(x) AS y.
  return wrap_if("", sql(e, key::window_frame), " ") + sql(e, key::this_);
}

std::string Generator::matchrecognize_sql(Expr* e) {
  std::string partition = partition_by_sql(e);
  std::string order = sql(e, key::order);
  ExpressionsOptions measures_o;
  measures_o.key = key::measures;
  std::string measures = expressions(e, measures_o);
  measures = measures.empty() ? "" : seg("MEASURES" + seg(measures));
  std::string rows = sql(e, key::rows);
  rows = rows.empty() ? "" : seg(rows);
  std::string after = sql(e, key::after);
  after = after.empty() ? "" : seg(after);
  std::string pattern = sql(e, key::pattern);
  pattern = pattern.empty() ? "" : seg("PATTERN (" + pattern + ")");
  SqlArgs definitions;
  for (Expr* d : e->arg(key::define).list()) {
    // Definitions are written name first, as in A AS price > 10, so the alias is not rendered in
    // its usual place after the expression.
    definitions.emplace_back(sql(d, key::alias) + " AS " + sql(d, key::this_));
  }
  std::string defs = expressions(definitions);
  std::string define = defs.empty() ? "" : seg("DEFINE" + seg(defs));
  // The subclauses are joined in the fixed order the syntax expects. Those after the ordering are
  // empty or already carry their own separator, so nothing is added between them.
  std::string body = partition + order + measures + rows + after + pattern + define;
  std::string alias = wrap_if(" ", sql(e, key::alias));
  return seg("MATCH_RECOGNIZE") + " " + wrap(body) + alias;
}

std::string Generator::connect_sql(Expr* e) {
  std::string start = sql(e, key::start);
  // START WITH is optional and goes before CONNECT BY.
  start = start.empty() ? "" : seg("START WITH " + start);
  std::string nocycle = has(e, key::nocycle) ? " NOCYCLE" : "";
  std::string connect = seg("CONNECT BY" + nocycle + " " + sql(e, key::connect));
  return start + connect;
}

std::string Generator::prior_sql(Expr* e) { return "PRIOR " + sql(e, key::this_); }

std::string Generator::forclause_sql(Expr* e) {
  std::string kind(e->text(key::kind));
  // BROWSE takes no options and returns early. For the other kinds an empty option list leaves out
  // the whole clause.
  if (kind == "BROWSE") return sep() + "FOR BROWSE";
  std::string opts = expressions(e);
  if (opts.empty()) return "";
  return sep() + "FOR " + kind + seg(opts);
}

std::string Generator::queryoption_sql(Expr*) {
  // Query options have no general form, so each one is reported and contributes no text;
  // options_modifier adds its leading space only if some text results.
  unsupported("Unsupported query option.");
  return "";
}

}  // namespace sqlkit
