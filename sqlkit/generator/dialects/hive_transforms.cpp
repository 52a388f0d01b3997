// SELECT and table rewrites the Hive family needs to express other dialects' UNNEST, ANY and
// GENERATE_SERIES.
#include <string>
#include <vector>

#include "sqlkit/generator/dialects/hive.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit::hive_family {
namespace {

// A construct the rewrite cannot express; reported as unsupported, the rest is rendered as is.
struct Inexpressible {
  // Handed to g.unsupported by unnest_to_explode, so it is worded for the person who runs the
  // conversion.
  std::string message;
};

// Several arrays are zipped into one for INLINE.
std::vector<Expr*> zip_arrays(Generator& g, Expr* unnest, bool multi, bool arrays_zip) {
  // Copied out of the node, because the node's own list is replaced below when the arrays are
  // zipped.
  std::vector<Expr*> exprs(unnest->expressions().begin(), unnest->expressions().end());
  if (!multi) return exprs;
  // Thrown before the unnest is touched, so the caller's tree still holds all the arrays and can
  // be rendered as it stands.
  if (!arrays_zip) throw Inexpressible{"Cannot transpile UNNEST with multiple input arrays"};
  Expr* zip = g.make(exp::Anonymous, {{key::this_, "ARRAYS_ZIP"}, {key::expressions, exprs}});
  // The unnest itself now has one expression. Callers must therefore work out `multi` before
  // calling, since a count taken afterwards would be 1.
  unnest->set(key::expressions, std::vector<Expr*>{zip});
  return {zip};
}

// An offset wins over the number of arrays: UNNEST(y, z) WITH ORDINALITY becomes
// POSEXPLODE(ARRAYS_ZIP(y, z)), not INLINE. INLINE serves zipped arrays without an offset, as
// their elements are structs to be spread into columns.
const NodeClass* udtf_type(Expr* unnest, bool multi) {
  if (has(unnest, key::offset)) return exp::Posexplode;
  return multi ? exp::Inline : exp::Explode;
}

// The alias columns with the offset's name first, when the unnest has an offset.
std::vector<Expr*> columns_with_offset(Generator& g, Expr* unnest, Expr* alias) {
  std::vector<Expr*> columns;
  if (alias != nullptr) {
    auto cols = alias->arg(key::columns).list();
    columns.assign(cols.begin(), cols.end());
  }
  if (Expr* offset = unnest->arg(key::offset).node()) {
    // POSEXPLODE returns the position before the value, so its name must lead: columns a, b with
    // offset o become o, a, b. An offset that is not an identifier carries no name and gets "pos".
    columns.insert(columns.begin(),
                   offset->is(exp::Identifier) ? offset : to_identifier(g.arena(), "pos"));
  }
  return columns;
}

// Edits the select in place, first its FROM and then its joins. A throw stops the work at that
// point and does not undo the rewrites already made.
void rewrite_unnests(Generator& g, Expr* select, bool arrays_zip) {
  Expr* from = select->arg(key::from_).node();
  if (from != nullptr && from->this_() != nullptr && from->this_()->is(exp::Unnest)) {
    Expr* unnest = from->this_();
    Expr* alias = unnest->arg(key::alias).node();
    // Taken before zip_arrays, which cuts the list down to one entry.
    bool multi = unnest->expressions().size() > 1;
    std::vector<Expr*> exprs = zip_arrays(g, unnest, multi, arrays_zip);
    std::vector<Expr*> columns = columns_with_offset(g, unnest, alias);
    Expr* udtf =
        g.make(udtf_type(unnest, multi), {{key::this_, exprs.empty() ? nullptr : exprs[0]}});
    Expr* table_alias =
        alias != nullptr
            ? g.make(exp::TableAlias, {{key::this_, alias->this_()}, {key::columns, columns}})
            : nullptr;
    // The function is wrapped in a Table so that it can stand in FROM with its alias:
    // UNNEST(ARRAY[1,2]) AS t(a) gives EXPLODE(ARRAY(1, 2)) AS t(a).
    unnest->replace(g.make(exp::Table, {{key::this_, udtf}, {key::alias, table_alias}}));
  }

  std::vector<Expr*> joins(select->arg(key::joins).list().begin(),
                           select->arg(key::joins).list().end());
  // Walks a second copy, because converted joins are erased from `joins` inside the loop and that
  // would invalidate the iteration.
  for (Expr* join : std::vector<Expr*>(joins)) {
    Expr* join_expr = join->this_();
    bool is_lateral = join_expr != nullptr && join_expr->is(exp::Lateral);
    Expr* unnest = is_lateral ? join_expr->this_() : join_expr;
    if (unnest == nullptr || !unnest->is(exp::Unnest)) continue;
    // With a LATERAL wrapper the alias hangs on the wrapper; otherwise it is on the unnest.
    Expr* alias = (is_lateral ? join_expr : unnest)->arg(key::alias).node();
    if (alias == nullptr) {
      throw Inexpressible{
          "CROSS JOIN UNNEST to LATERAL VIEW EXPLODE transformation requires an alias"};
    }
    bool multi = unnest->expressions().size() > 1;
    std::vector<Expr*> exprs = zip_arrays(g, unnest, multi, arrays_zip);
    joins.erase(std::find(joins.begin(), joins.end(), join));
    select->set(key::joins, joins);

    size_t alias_count = alias->arg(key::columns).list().size();
    if (!multi && alias_count != 1 && alias_count != 2) {
      throw Inexpressible{
          "CROSS JOIN UNNEST to LATERAL VIEW EXPLODE transformation requires explicit column "
          "aliases"};
    }
    std::vector<Expr*> alias_cols = columns_with_offset(g, unnest, alias);
    // One LATERAL VIEW per array, each naming every column (zip stops at the shorter list).
    for (size_t i = 0; i < exprs.size() && i < alias_cols.size(); ++i) {
      // An alias may name only its columns (", c.position AS results").
      Expr* name = alias->this_();
      Expr* table_alias = g.make(exp::TableAlias, {{key::this_, name ? name->copy() : nullptr},
                                                   {key::columns, alias_cols}});
      // Laterals are appended as the joins are met, so they keep the joins' order. The view flag
      // selects the LATERAL VIEW form.
      select->append(
          key::laterals,
          g.make(exp::Lateral,
                 {{key::this_, g.make(udtf_type(unnest, multi), {{key::this_, exprs[i]}})},
                  {key::view, true},
                  {key::alias, table_alias}}));
    }
  }
}

}  // namespace

// Returns the same node it was given, rewritten in place; anything but a Select passes through
// untouched.
Expr* unnest_to_explode(Generator& g, Expr* select, bool arrays_zip) {
  if (!select->is(exp::Select)) return select;
  try {
    rewrite_unnests(g, select, arrays_zip);
  } catch (const Inexpressible& e) {
    g.unsupported(e.message);
  }
  return select;
}

// Rewrites in place the comparisons whose operand is ANY over an array. 5 > ANY(x.arr) ends as
// EXISTS(x.arr, x -> 5 > x).
Expr* any_to_exists(Generator& g, Expr* select) {
  if (!select->is(exp::Select)) return select;
  // Collected before any change, because the loop below replaces nodes in the tree that find_all
  // walks.
  std::vector<Expr*> anys;
  for (Expr* any : select->find_all(exp::Any)) anys.push_back(any);
  for (Expr* any : anys) {
    Expr* this_ = any->this_();
    Expr* binop = any->parent();
    // Left alone are ANY over a subquery, which is not an array, LIKE and ILIKE, and an ANY whose
    // parent is not a binary operator.
    if (this_ == nullptr || this_->is(exp::Query) || binop == nullptr ||
        binop->is({exp::Like, exp::ILike}) || !binop->is(exp::Binary)) {
      continue;
    }
    Expr* lambda_arg = to_identifier(g.arena(), "x");
    // Must come before binop is copied: the copy then reads 5 > x and can serve as the lambda's
    // body. The parameter is a separate copy of the identifier.
    any->replace(lambda_arg);
    Expr* lambda = g.make(
        exp::Lambda,
        {{key::this_, binop->copy()}, {key::expressions, std::vector<Expr*>{lambda_arg->copy()}}});
    binop->replace(g.make(exp::Exists, {{key::this_, this_->unnest()}, {key::expression, lambda}}));
  }
  return select;
}

// The result is a new node that the caller has to put in place of the table; the table is not
// replaced here.
Expr* unnest_generate_series(Generator& g, Expr* table) {
  Expr* this_ = table->this_();
  if (!table->is(exp::Table) || this_ == nullptr || !this_->is(exp::GenerateSeries)) return table;
  Expr* unnest = g.make(exp::Unnest, {{key::expressions, std::vector<Expr*>{this_}}});
  std::string_view alias = table->alias();
  if (alias.empty()) return unnest;
  // The series has one column, so the table's alias becomes the column name under a made-up table
  // name: AS s turns into _u(s).
  std::string_view columns[] = {alias};
  return alias_(g.arena(), unnest, "_u", true, std::nullopt, columns);
}

// Works in place: in an array of STRUCT(1 AS a, 2 AS b) and STRUCT(3, 4), the second struct
// becomes a = 3, b = 4.
Expr* inherit_struct_field_names(Expr* array) {
  if (!array->is(exp::Array) || !has(array, key::struct_name_inheritance)) return array;
  auto items = array->expressions();
  if (items.empty() || !items[0]->is(exp::Struct)) return array;
  std::vector<Expr*> field_names;
  for (Expr* field : items[0]->expressions()) {
    // One unnamed field in the first struct cancels the whole rewrite, before any struct has been
    // changed.
    if (!field->is(exp::PropertyEQ)) return array;
    field_names.push_back(field->this_());
  }
  // Later structs without names take the first one's.
  for (size_t s = 1; s < items.size(); ++s) {
    Expr* item = items[s];
    // Names are matched by position, so a struct with another number of fields is skipped, and the
    // ones after it are still handled.
    if (!item->is(exp::Struct) || item->expressions().size() != field_names.size()) continue;
    std::vector<Expr*> named;
    auto fields = item->expressions();
    for (size_t i = 0; i < fields.size(); ++i) {
      Expr* value = fields[i];
      // A field with its own name keeps it; the others get a copy of the name, as the first struct
      // still holds the original.
      named.push_back(value->is(exp::PropertyEQ)
                          ? value
                          : array->arena().make(
                                exp::PropertyEQ,
                                {{key::this_, field_names[i]->copy()}, {key::expression, value}}));
    }
    item->set(key::expressions, named);
  }
  return array;
}

// Swaps the node within its parent and returns the new one. PERCENTILE_CONT(0.5) WITHIN GROUP
// (ORDER BY x) gives a quantile node with this x and quantile 0.5, which Spark writes as
// PERCENTILE_APPROX(x, 0.5).
Expr* remove_within_group_for_percentiles(Generator& g, Expr* within_group) {
  Expr* this_ = within_group->this_();
  Expr* order = within_group->expression();
  if (this_ == nullptr || !this_->is({exp::PercentileCont, exp::PercentileDisc}) ||
      order == nullptr || !order->is(exp::Order)) {
    return within_group;
  }
  Expr* ordered = within_group->find(exp::Ordered);
  Expr* quantile = g.make(exp::ApproxQuantile, {{key::this_, ordered ? ordered->this_() : nullptr},
                                                {key::quantile, this_->this_()}});
  return within_group->replace(quantile);
}

}  // namespace sqlkit::hive_family
