// Tree rewrites behind T-SQL's renderers.
#include "sqlkit/generator/dialects/tsql_helpers.hpp"

#include <string>
#include <vector>

#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit::tsql_gen {
namespace {

// Rewrites expression trees just before T-SQL rendering: it adds only the casts that are missing,
// gives date arithmetic an explicitly typed operand, and names the output columns of aliased
// derived tables. The date rewrite builds its casts through the same-type check, which compares
// types by the names they map to. Changes are made on the nodes the caller passes in, so a rewrite
// has to run before those nodes are turned into text.
std::string_view mapped_name(const TextMap& mapping, std::string_view type) {
  const std::string* mapped = mapping.get(type);
  return mapped != nullptr ? std::string_view(*mapped) : type;
}

// The projections of a query's leftmost SELECT.
Expr* leftmost_select(Expr* query) {
  // A set operation keeps its left branch in this_, so `(SELECT a) UNION SELECT b` leads to
  // `SELECT a`.
  while (query != nullptr && query->is({exp::SetOperation, exp::Subquery, exp::Paren})) {
    query = query->this_();
  }
  return query != nullptr && query->is(exp::Select) ? query : nullptr;
}

Expr* column_alias(Generator& g, int index) {
  return to_identifier(g.arena(), "_col_" + std::to_string(index));
}

}  // namespace

Expr* cast_unless_same(Generator& g, Expr* expression, std::string_view type,
                       const TextMap* type_mapping) {
  const TextMap& mapping =
      type_mapping != nullptr ? *type_mapping : Generator::class_tables().type_mapping;
  // Only the outermost node is looked at. A type without a mapping entry stands for itself, so two
  // spellings match when both end at one printed name.
  if (expression != nullptr && expression->is(exp::Cast)) {
    Expr* to = expression->arg(key::to).node();
    std::string_view existing = to != nullptr ? to->arg(key::this_).text() : std::string_view();
    if (existing == type || mapped_name(mapping, existing) == mapped_name(mapping, type)) {
      return expression;
    }
  }
  return g.cast(expression, type);
}

void ts_or_ds_add_cast(Generator& g, Expr* ts_or_ds_add) {
  Expr* this_ = ts_or_ds_add->this_();
  if (this_ == nullptr) return;
  // The copy goes inside the new cast, because a cast that wrapped this_ itself would contain the
  // node it is about to replace.
  Expr* value = this_->copy();
  Expr* return_type = ts_or_ds_add->arg(key::return_type).node();
  std::string type =
      return_type != nullptr ? std::string(return_type->arg(key::this_).text()) : "DATE";
  // A timestamp text cast to DATE goes through TIMESTAMP, which truncates it.
  if (type == "DATE") value = cast_unless_same(g, value, "TIMESTAMP", nullptr);
  this_->replace(cast_unless_same(g, value, type, nullptr));
}

Expr* qualify_derived_table_outputs(Generator& g, Expr* expression) {
  Expr* alias = expression->arg(key::alias).node();
  // An explicit column list already names the outputs, and without a table alias there is nothing
  // to qualify.
  if (alias == nullptr || !alias->is(exp::TableAlias) || has(alias, key::columns)) {
    return expression;
  }
  Expr* query = expression->this_();
  if (query == nullptr) return expression;

  if (!query->is(exp::Select)) {
    // Of a set operation's outputs only unnamed subqueries get their name in place.
    Expr* select = leftmost_select(query);
    if (select == nullptr) return expression;
    int index = 0;
    for (Expr* selection : select->expressions()) {
      if (selection->is(exp::QueryTransform)) break;
      if (selection->is(exp::Subquery) && selection->output_name().empty()) {
        selection->set(key::alias, g.make(exp::TableAlias, {{key::this_, column_alias(g, index)}}));
      }
      // The index counts named selections too, so the number in `_col_N` is the zero-based
      // position in the list.
      ++index;
    }
    return expression;
  }

  std::vector<Expr*> selections(query->expressions().begin(), query->expressions().end());
  // Positions are noted before any aliasing, because afterwards the column sits one level down,
  // under its alias.
  std::vector<size_t> unaliased_columns;
  for (size_t i = 0; i < selections.size(); ++i) {
    if (selections[i]->is(exp::Column) && selections[i]->alias().empty()) {
      unaliased_columns.push_back(i);
    }
  }

  std::vector<Expr*> named;
  for (size_t i = 0; i < selections.size(); ++i) {
    Expr* selection = selections[i];
    if (selection->is(exp::QueryTransform)) break;
    if (selection->is(exp::Subquery)) {
      if (selection->output_name().empty()) {
        selection->set(key::alias, g.make(exp::TableAlias,
                                          {{key::this_, column_alias(g, static_cast<int>(i))}}));
      }
    } else if (!selection->is({exp::Alias, exp::Aliases}) && !selection->is_star()) {
      std::string name(selection->output_name());
      // Output names are preferred: the literal `1` becomes `1 AS [1]`, while `x + 1` at position
      // 3 has none and becomes `_col_3`.
      if (name.empty()) name = "_col_" + std::to_string(i);
      selection = alias_(g.arena(), selection, name);
    }
    named.push_back(selection);
  }
  // Nothing was collected when the list is empty or begins with a QueryTransform, and the query
  // then keeps its own expressions.
  if (named.empty()) return expression;
  query->set(key::expressions, named);

  // The new aliases keep the quoting of the columns they name.
  for (size_t i : unaliased_columns) {
    if (i >= named.size()) break;
    Expr* aliased = named[i];
    Expr* column = aliased->this_();
    Expr* name = aliased->arg(key::alias).node();
    if (column != nullptr && name != nullptr && column->this_() != nullptr &&
        column->this_()->is(exp::Identifier)) {
      // Thus `[b]` becomes `[b] AS [b]`, while a plain `a` becomes `a AS a`.
      name->set(key::quoted, has(column->this_(), key::quoted));
    }
  }
  return expression;
}

}  // namespace sqlkit::tsql_gen
