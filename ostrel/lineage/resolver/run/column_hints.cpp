// Evidence in the whole script of which columns a table has, gathered before any statement is
// resolved, so that an INSERT naming no target columns can still be given names. A list of a
// table's columns names positions; the columns queries read of it name columns only: which
// column is first, they do not say.
#include <algorithm>
#include <functional>
#include <unordered_set>

#include "ostrel/lineage/resolver/core/ordered_map.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;

namespace {

void store_hint(RunState& run, const std::string& fqn, std::vector<std::string> columns) {
  if (fqn.empty() || columns.empty()) return;
  run.column_hints.ordered.try_emplace(folded_table_key(fqn, run.context), std::move(columns));
}

// Whether the table has a hint of either kind: a query's reading adds nothing to a column list.
bool hinted(const RunState& run, const std::string& key) {
  return run.column_hints.ordered.contains(key) || run.column_hints.read.contains(key);
}

std::string upper_kind(const Expr& stmt) { return text::upper(stmt.text(key::kind)); }

// Table references read straight from a FROM clause, not through a subquery of it.
bool _is_direct_table(const Expr& table, const std::unordered_set<const Expr*>& subqueries) {
  const Expr* inner = table.this_();
  if (inner == nullptr || !inner->is({exp::Identifier, exp::Table})) return false;
  for (const Expr* up = table.parent(); up != nullptr; up = up->parent()) {
    if (subqueries.contains(up)) return false;
  }
  return true;
}

// Every Column of `expr` that belongs to the query level being read: nested queries are left to
// their own level, so a scalar subquery's columns are never credited to the outer tables.
void for_each_level_column(const Expr& expr, const std::function<void(const Expr&)>& visit) {
  if (expr.is({exp::Select, exp::Subquery, exp::Union})) return;
  auto nested_query = [&expr](const Expr* node) {
    return node != &expr && node->is({exp::Select, exp::Subquery, exp::Union});
  };
  for (const Expr* node : expr.bfs(nested_query)) {
    if (node != &expr && node->is({exp::Select, exp::Subquery, exp::Union})) continue;
    if (node->is(exp::Column)) visit(*node);
  }
}

}  // namespace

std::vector<std::string> extract_select_cols(const Expr& query) {
  std::vector<std::string> names;
  for (const Expr* item : query.expressions()) {
    if (item == nullptr) return {};
    if (item->is(exp::Alias) && !item->alias().empty()) {
      names.emplace_back(item->alias());
    } else if (item->is(exp::Column)) {
      names.emplace_back(item->name());
    } else {
      return {};
    }
  }
  return names;
}

std::string resolve_table_fqn(const Expr* target, const ResolutionContext& context) {
  if (target == nullptr) return "";
  if (target->is(exp::Schema)) {
    const Expr* table = target->this_();
    return table != nullptr && table->is(exp::Table) ? table_node_fqn(*table, context) : "";
  }
  if (target->is(exp::Table)) return table_node_fqn(*target, context);
  return "";
}

HintInsertTarget extract_insert_target(const Expr& insert, const ResolutionContext& context) {
  HintInsertTarget target;
  const Expr* destination = insert.this_();
  for (const Expr* column : insert.find_arg(key::columns).list()) target.columns.push_back(column);
  if (destination != nullptr && destination->is(exp::Schema)) {
    target.table = destination->this_();
    if (target.columns.empty()) {
      for (const Expr* column : destination->expressions()) target.columns.push_back(column);
    }
  } else {
    target.table = destination;
  }
  if (target.table != nullptr) target.fqn = table_node_fqn(*target.table, context);
  return target;
}

void infer_one_select(RunState& run, const Expr& select) {
  const Expr* from = select.find_arg(key::from_).node();
  if (from == nullptr) return;
  // One breadth-first walk: a subquery is met before every table inside it.
  std::unordered_set<const Expr*> subqueries;
  OrderedMap<std::string> tables;  // lower-cased alias or name -> dotted name
  for (const Expr* entry : from->find_all({exp::Subquery, exp::Table})) {
    if (entry->is(exp::Subquery)) {
      subqueries.insert(entry);
      continue;
    }
    const Expr* table = entry;
    if (!_is_direct_table(*table, subqueries)) continue;
    std::string_view name = table->alias_or_name();
    if (name.empty() || name.starts_with("__")) continue;
    std::string lowered = text::lower(name);
    if (!tables.contains(lowered))
      tables.insert_or_assign(lowered, table_node_fqn(*table, run.context));
  }
  if (tables.empty()) return;
  // Every column is credited to one of these tables: when each has its hint already, the level
  // adds nothing, as in the many statements that read the same tables again.
  bool all_hinted = std::all_of(tables.begin(), tables.end(), [&](const auto& entry) {
    return hinted(run, folded_table_key(text::lower(entry.second), run.context));
  });
  if (all_hinted) return;
  std::optional<std::string> single_table;
  if (tables.size() == 1) single_table = text::lower(tables.begin()->second);

  OrderedMap<std::set<std::string>> columns_by_table;  // lower-cased dotted name -> names
  auto collect = [&](const Expr& column) {
    std::string_view qualifier = column.text(key::table);
    std::optional<std::string> owner;
    if (!qualifier.empty()) {
      if (const std::string* fqn = tables.find(text::lower(qualifier))) owner = text::lower(*fqn);
    } else {
      owner = single_table;
    }
    if (!owner) return;
    std::set<std::string>* names = columns_by_table.find(*owner);
    if (names == nullptr) {
      columns_by_table.insert_or_assign(*owner, {});
      names = columns_by_table.find(*owner);
    }
    names->insert(std::string(column.name()));
  };
  for (const Expr* item : select.expressions()) {
    if (item != nullptr) for_each_level_column(*item, collect);
  }
  if (const Expr* where = select.find_arg(key::where).node())
    for_each_level_column(*where, collect);

  for (const auto& entry : columns_by_table) {
    const auto& names = entry.second;
    std::string hint_key = folded_table_key(entry.first, run.context);
    if (hinted(run, hint_key)) continue;
    std::vector<std::string> ordered;
    std::unordered_set<std::string_view> placed;  // views of `names`, which outlives the loop
    auto append_once = [&](const std::string& name) {
      auto held = names.find(name);
      if (held != names.end() && placed.insert(*held).second) ordered.push_back(name);
    };
    for (const Expr* item : select.expressions()) {
      if (item == nullptr) continue;
      for_each_level_column(*item, [&](const Expr& column) {
        std::string name(column.name());
        if (names.contains(name)) append_once(name);
      });
    }
    for (const std::string& name : names) append_once(name);  // std::set: code-point order
    if (!ordered.empty()) run.column_hints.read.emplace(hint_key, std::move(ordered));
  }
}

void infer_columns_from_select(RunState& run, const Expr& select) {
  for (const Expr* level : select.find_all(exp::Select)) infer_one_select(run, *level);
}

void extract_column_hints(RunState& run, const NormalizedAST& ast) {
  for (const Expr* stmt : ast.statements) {
    if (stmt == nullptr) continue;
    if (stmt->is(exp::Insert)) {
      HintInsertTarget target = extract_insert_target(*stmt, run.context);
      if (target.fqn.empty() || target.columns.empty()) continue;
      if (run.column_hints.ordered.contains(folded_table_key(target.fqn, run.context)))
        continue;  // first wins
      std::vector<std::string> names;
      for (const Expr* column : target.columns) {
        if (column != nullptr) names.emplace_back(column->name());
      }
      store_hint(run, target.fqn, std::move(names));
    } else if (stmt->is(exp::Create)) {
      std::string kind = upper_kind(*stmt);
      if (kind == "PROCEDURE" || kind == "PROC" || kind == "FUNCTION" || kind == "TRIGGER")
        continue;
      const Expr* query = stmt->expression();
      if (query == nullptr || !query->is({exp::Select, exp::Union})) {
        // A table declared by its columns is named here too: its spelling is the first one
        // the run reads, before any query's.
        if (kind == "TABLE") resolve_table_fqn(stmt->this_(), run.context);
        continue;
      }
      std::string fqn = resolve_table_fqn(stmt->this_(), run.context);
      if (!fqn.empty()) store_hint(run, fqn, extract_select_cols(*query));
    } else if (stmt->is(exp::Select)) {
      const Expr* into = stmt->find_arg(key::into).node();
      if (into != nullptr && into->is(exp::Into)) {
        const Expr* table = into->this_();
        if (table != nullptr && table->is(exp::Table)) {
          store_hint(run, table_node_fqn(*table, run.context), extract_select_cols(*stmt));
        }
        continue;
      }
      infer_columns_from_select(run, *stmt);
    }
  }
}

}  // namespace ostrel::lineage::resolver
