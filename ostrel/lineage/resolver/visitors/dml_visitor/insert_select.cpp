// INSERT from a query: the query's outputs become columns of the intermediate table
// "__insert_src__", each feeding the target column at its position.
//
// One intermediate table serves every INSERT of a run, but each statement reads and maps only the
// columns its own query wrote. The first INSERT's columns have the plain ids ("__insert_src__.a");
// the n-th one's query writes "__insert_src__:<n>.a", whose nodes then join the table
// "__insert_src__" under those ids, so that no statement's sources feed another's target.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

constexpr std::string_view kInsertSource = "__insert_src__";

// Null for a SELECT that has no FROM, so callers test the result before reading its table.
const sqlkit::Expr* from_clause(const sqlkit::Expr& select) {
  return select.find_arg(key::from_).node();
}

// A star comes in two shapes: a bare Star node, and a Column whose name is "*", as a qualified
// `a.*` gives. Both have to be tested, here and in named_outputs, or a qualified star would pass
// for an ordinary column.
bool writes_star(const sqlkit::Expr& select) {
  for (const sqlkit::Expr* item : select.expressions()) {
    if (item == nullptr) continue;
    if (item->is(exp::Star) || (item->is(exp::Column) && item->name() == "*")) return true;
  }
  return false;
}

// The output names the select list writes itself, its stars aside, lower-cased.
std::set<std::string> named_outputs(const sqlkit::Expr& select) {
  std::set<std::string> names;
  for (const sqlkit::Expr* item : select.expressions()) {
    if (item == nullptr || item->is(exp::Star) || (item->is(exp::Column) && item->name() == "*")) {
      continue;
    }
    // Lower-cased to match the keys of source_columns: `SELECT *, z AS Total` gives just "total".
    names.insert(text::lower(item->alias_or_name()));
  }
  return names;
}

// GaussDB's EXECUTE IMMEDIATE with bound values: SELECT of bare columns over "__vars_" rows.
bool is_vars_projection(const sqlkit::Expr& select) {
  const sqlkit::Expr* from = from_clause(select);
  if (from == nullptr || from->this_() == nullptr || !from->this_()->is(exp::Subquery)) {
    return false;
  }
  if (!text::starts_with(from->this_()->alias_or_name(), "__vars_")) return false;
  // A filter or a grouping sends the query down the ordinary path, since resolve_vars_projection
  // looks at nothing but the select list and the rows.
  if (select.find_arg(key::where).truthy() || select.find_arg(key::group).truthy() ||
      select.find_arg(key::having).truthy()) {
    return false;
  }
  // One aliased item is enough to refuse the shortcut. Null items are ignored here and passed over
  // again when the list is mapped.
  return std::none_of(
      select.expressions().begin(), select.expressions().end(),
      [](const sqlkit::Expr* item) { return item != nullptr && item->is(exp::Alias); });
}

// Lower-cased names the upsert clause assigns, in order of first appearance.
std::vector<std::string> upsert_names(const sqlkit::Expr& stmt) {
  std::vector<std::string> names;
  const sqlkit::Expr* conflict = stmt.arg(key::conflict).node();
  if (conflict == nullptr) return names;
  for (const sqlkit::Expr* assignment : conflict->expressions()) {
    // Only `name = value` entries count. `Qty = 1, b = 2, qty = 3` yields "qty", "b": the third
    // name is already present after lower-casing.
    if (assignment == nullptr || !assignment->is(exp::EQ) || assignment->this_() == nullptr) {
      continue;
    }
    std::string name = text::lower(DmlVisitor::column_name_of(*assignment->this_()));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

}  // namespace

// Moves a node from a statement's private result table to the common one. Only the table and a
// parent that was that result table change; id and fqn keep the ":<n>" part, which is what still
// tells statements apart. The graph is told last, once the node carries its new table. For the
// first INSERT the two tables are the same and nothing needs moving.
void DmlVisitor::adopt_into_insert_source(LineageNode& node, const std::string& result_table) {
  if (result_table == kInsertSource) return;
  node.table = std::string(kInsertSource);
  if (node.parent_id == result_table) node.parent_id = std::string(kInsertSource);
  graph().rekey_node(node.fqn, node);
}

// Resolves the query into the intermediate table, collects what it wrote, then creates the target
// columns and links the two by position. The steps depend on that order: target columns can take
// names and confidence from the outputs, and the mapping links only to columns that
// insert_target_columns returned. The upsert clause comes last because it reads the sources, the
// target and the entries recorded on the way.
void DmlVisitor::resolve_insert_select(const sqlkit::Expr& stmt, Scope& scope) {
  InsertTarget target = unwrap_insert_target(stmt);
  // The statement's expression has to be a query, parenthesised or not, because the result is
  // dereferenced at once.
  const sqlkit::Expr& query = *query_in_parens(stmt.expression());
  if (query.is(exp::Select)) {
    // A target whose fqn is already a FUNCTION node is a routine returning a query, not a table.
    // Like the projection below, it returns before the counter moves, so it uses up no ordinal.
    LineageNode* routine = graph().get_node_by_fqn(target.table_fqn);
    if (routine != nullptr && routine->type == NodeType::FUNCTION) {
      resolve_return_query_select(query, target.columns, target.table_fqn, scope);
      return;
    }
    if (is_vars_projection(query)) {
      resolve_vars_projection(query, target, scope);
      return;
    }
  }

  // Counted before the query is visited, so an INSERT nested inside it takes the next number: the
  // outer one writes "__insert_src__", the inner one "__insert_src__:2".
  const unsigned long long ordinal = ++context().insert_source_counter;
  const std::string result_table = ordinal == 1
                                       ? std::string(kInsertSource)
                                       : std::string(kInsertSource) + ":" + std::to_string(ordinal);
  // A result table no node held before holds only what this query writes, so the entries need
  // recording only for a table in use already or for the upsert clause, which reads them all.
  const sqlkit::Expr* conflict = stmt.arg(key::conflict).node();
  std::optional<GraphBuilder::EntryRecorder> written;
  if (conflict != nullptr || !graph().nodes_of_table(result_table).empty()) {
    written.emplace(graph());
  }
  {
    // The query runs in a scope of its own whose result table is the intermediate one, which is
    // why its outputs appear there. The block ends that scope before any target column is resolved
    // in the outer one.
    std::unique_ptr<Scope> query_scope = scope.push();
    query_scope->set_result_table(result_table);
    std::unique_ptr<SelectVisitor> select = make_select_visitor();
    if (query.is(exp::Select)) {
      select->visit_select(query, *query_scope);
    } else {
      select->visit_union(query, *query_scope);
    }
  }

  // The statement's own intermediate columns, by their ids; a "*" that only received the
  // filters of WHERE and its kin is no output unless the query selects a star.
  const bool star_is_output = !query.is(exp::Select) || writes_star(query);
  const std::string own_prefix = result_table + ".";
  ColumnMap source_columns;
  std::vector<LineageNode*> own_nodes;
  for (LineageNode* node : graph().nodes_of_table(result_table)) {
    // Without a recorder the table was empty before the query ran, so nothing has to be told
    // apart.
    if ((written && !written->has(*node)) || graph().is_removed(*node)) continue;
    // The container node of a numbered result table is dropped, since its columns move to the
    // common container added below.
    if (node->type == NodeType::SUBQUERY && node->id == result_table) {
      if (result_table != kInsertSource) graph().remove_node(*node);
      continue;
    }
    // The dot in the prefix matters for the first INSERT: a nested one has already moved
    // "__insert_src__:2.x" into the table "__insert_src__", and only "__insert_src__." keeps that
    // node out.
    if (node->type != NodeType::COLUMN || !text::starts_with(node->id, own_prefix)) continue;
    // Collected before the star test, so a star that only received filters still joins the
    // intermediate table and the upsert sources without feeding a target column.
    own_nodes.push_back(node);
    if (node->name == "*" && !star_is_output) continue;
    // Outputs that differ only in case share one entry, which holds the later node.
    source_columns.insert_or_assign(text::lower(node->name), node);
  }
  // Columns the star was linked to stand for the star's share of the target list, not for
  // outputs of their own.
  bool writes_a_star = false;
  for (const auto& [key, node] : source_columns) writes_a_star = writes_a_star || is_star_name(key);
  // For `SELECT *, z` with the nodes "*", "a" and "z", the names written are {z}, so "a" goes and
  // "*" and "z" stay. When no star is among the columns, all of them are kept.
  if (star_is_output && query.is(exp::Select) && writes_a_star) {
    std::set<std::string> named = named_outputs(query);
    ColumnMap written_outputs;
    for (const auto& [key, node] : source_columns) {
      if (is_star_name(key) || named.contains(key)) written_outputs.insert_or_assign(key, node);
    }
    source_columns = std::move(written_outputs);
  }
  // Adoption follows the walk over the result table because it changes the table under which these
  // nodes are listed.
  for (LineageNode* node : own_nodes) adopt_into_insert_source(*node, result_table);
  // Runs for every INSERT, yet the run ends up with a single container node under this fqn.
  graph().add_node({.type = NodeType::SUBQUERY,
                    .name = std::string(kInsertSource),
                    .fqn = std::string(kInsertSource),
                    .table = std::string(kInsertSource)});

  ColumnMap target_columns = insert_target_columns(stmt, target, source_columns, scope);
  std::vector<LineageNode*> star_columns =
      map_insert_source(query, target, source_columns, target_columns, result_table, scope);
  // The columns made while spreading a star are the statement's sources too, so the upsert clause
  // has to see them.
  own_nodes.insert(own_nodes.end(), star_columns.begin(), star_columns.end());

  if (!target.partition_keys.empty()) {
    // Goes through all columns the graph holds for the target, including those created by earlier
    // statements.
    for (LineageNode* node : graph().nodes_of_table(target.table_fqn)) {
      if (node->type != NodeType::COLUMN || !target.partition_keys.contains(node->name)) continue;
      node->is_partition_key = true;
      // Setting a member by key needs an object, and a node's metadata may still be something
      // else.
      if (!node->metadata.is_object()) node->metadata = Json::object();
      node->metadata["partition_key"] = true;
    }
  }

  if (conflict != nullptr) {
    // The recorder exists whenever there is an upsert clause, as the condition that creates it
    // includes that case. own_nodes is moved from here and not read again.
    UpsertSource source{.table = std::string(kInsertSource),
                        .columns = std::move(own_nodes),
                        .statement_entries = &*written};
    // The source and the target's alias are registered first, so that the assignments resolved
    // below can refer to them.
    register_source_table_for_odku(source, scope);
    if (target.alias) {
      register_columns_for_odku(*target.alias, target.table_fqn, "TABLE_ALIAS", scope);
    }
    resolve_on_duplicate_key(*conflict, target.table_fqn, scope, source);
  }
}

// Creates the target table and its columns and returns them by lower-cased name. A written column
// list settles everything: each listed column exists with full confidence even if no output
// reaches it. Without a list there is one column per output, named from the first of these that
// covers the position: ordered hints, metadata, then, for unnamed outputs only, guesses or upsert
// names, and at last the output's own name.
ColumnMap DmlVisitor::insert_target_columns(const sqlkit::Expr& stmt, const InsertTarget& target,
                                            const ColumnMap& source_columns, Scope& scope) {
  add_target_table(target);
  ColumnMap target_columns;
  auto add_column = [&](const std::string& name, double confidence) -> LineageNode& {
    return graph().add_node({.type = NodeType::COLUMN,
                             .name = name,
                             .fqn = target.table_fqn + "." + name,
                             .table = target.table_fqn,
                             .confidence = confidence,
                             .parent_id = target.table_fqn});
  };
  if (!target.columns.empty()) {
    for (const sqlkit::Expr* column : target.columns) {
      if (column == nullptr) continue;
      std::string name = column_name_of(*column);
      target_columns.insert_or_assign(text::lower(name), &add_column(name, 1.0));
    }
    return target_columns;
  }

  // BY NAME takes no column by place.
  const std::vector<std::string> hints =
      target.by_name ? std::vector<std::string>{} : column_hints_for(target.table_fqn);
  const std::vector<std::string> metadata =
      target.by_name ? std::vector<std::string>{} : metadata_column_names(scope, target.table_fqn);
  // What queries read of the table names no position; an output without a name of its own takes
  // it as a VALUES row does, for want of better.
  const std::vector<std::string> guesses = hinted_column_names(target.table_fqn);
  std::vector<std::string> upserts = upsert_names(stmt);
  std::vector<std::string> earlier_keys;
  std::size_t position = 0;
  for (const auto& [source_key, source] : source_columns) {
    // The star of one joined table ("a.*") is part of the target's whole row; other names are
    // spelled as the query writes them: the key is only the lower-cased match.
    std::string name = is_star_name(source_key) ? std::string("*") : source->name;
    bool named = false;
    // Each position is looked up separately, so a short list is continued by the next one. With
    // hints {UserId} and metadata {USER_ID, USER_NAME}, position 0 becomes UserId and position 1
    // USER_NAME.
    if (position < hints.size()) {
      name = hints[position];
      named = true;
    } else if (position < metadata.size()) {
      name = metadata[position];
      named = true;
    } else if (text::starts_with(source_key, "_col") && position < guesses.size()) {
      name = guesses[position];
      named = true;
    } else if (text::starts_with(source_key, "_col") && !upserts.empty()) {
      // Takes the first upsert name that no earlier output bears, then erases it so that the next
      // unnamed output gets another. For `SELECT a, b + 1` with upserts {qty}, "_col2" becomes
      // qty; with upserts {a} nothing is free and the name stays "_col2".
      auto free = std::find_if(upserts.begin(), upserts.end(), [&](const std::string& upsert) {
        return std::find(earlier_keys.begin(), earlier_keys.end(), upsert) == earlier_keys.end();
      });
      if (free != upserts.end()) {
        name = *free;
        named = true;
        upserts.erase(free);
      }
    }
    // A name found for the position is certain; one that merely repeats the output is as reliable
    // as the output.
    LineageNode& column = add_column(name, named ? 1.0 : source->confidence);
    target_columns.insert_or_assign(text::lower(name), &column);
    if (text::lower(name) != source_key) target_columns.insert_or_assign(source_key, &column);
    earlier_keys.push_back(source_key);
    ++position;
  }
  return target_columns;
}

// Links the outputs to the target columns by position and returns the intermediate columns it had
// to add, which happens only when an unexpanded star is spread over a written column list. In the
// other cases the result is empty.
std::vector<LineageNode*> DmlVisitor::map_insert_source(
    const sqlkit::Expr& query, const InsertTarget& target, const ColumnMap& source_columns,
    const ColumnMap& target_columns, const std::string& result_table, Scope& scope) {
  // The edge takes the SQL position found for position_of, so a mapping edge points at the same
  // text as the edge that filled its source column.
  auto connect = [&](const LineageNode& source, const LineageNode& column,
                     std::string_view position_of) {
    auto [start, end] = propagate_sql_position(graph(), position_of);
    bridge().add_edge({.source_id = source.id,
                       .target_id = column.id,
                       .type = EdgeType::DIRECT,
                       .sql_start = start,
                       .sql_end = end});
  };
  auto target_named = [&](const std::string& name) -> LineageNode* {
    LineageNode* const* found = target_columns.find(text::lower(name));
    return found != nullptr ? *found : nullptr;
  };
  std::vector<std::string> explicit_names;
  for (const sqlkit::Expr* column : target.columns) {
    if (column != nullptr) explicit_names.push_back(column_name_of(*column));
  }

  std::vector<LineageNode*> star_columns;
  LineageNode* const* star = source_columns.find("*");
  // A star needs spreading only when there are fewer outputs than listed names; otherwise it is
  // one output like the rest and the loop at the end pairs it off.
  if (star != nullptr && !explicit_names.empty() && source_columns.size() < explicit_names.size()) {
    std::string star_table = star_source_table(query, **star);
    // The names left after each other output has taken one. For `(a, b, c, d) SELECT *, z` there
    // are 2 outputs and 4 names: 4 - (2 - 1) = 3, so the star covers a, b and c, and z feeds d.
    const std::size_t star_count = explicit_names.size() - (source_columns.size() - 1);
    // Names are taken in output order: the star covers its share where it stands, so columns
    // written before it (or expanded from it) keep their own places.
    std::size_t position = 0;
    for (const auto& [source_key, source] : source_columns) {
      if (source_key != "*") {
        if (position < explicit_names.size()) {
          if (LineageNode* column = target_named(explicit_names[position])) {
            connect(*source, *column, source->id);
          }
        }
        ++position;
        continue;
      }
      for (std::size_t k = 0; k < star_count && position < explicit_names.size(); ++k, ++position) {
        const std::string& name = explicit_names[position];
        LineageNode* column = target_named(name);
        if (column == nullptr) continue;
        LineageNode* declared =
            star_table.empty() ? nullptr : graph().get_node_by_fqn(star_table + "." + name);
        // Where the graph does not know a column of that name in the star's table, the star itself
        // feeds the target.
        if (declared == nullptr || declared->type != NodeType::COLUMN) {
          connect(**star, *column, (*star)->id);
          continue;
        }
        // A known column gets an intermediate column of its own, giving the path s.a,
        // __insert_src__.a, t.a. It is created under the statement's result table first, so its id
        // carries the statement's number, and is then adopted like the others.
        LineageNode& through = graph().add_node({.type = NodeType::COLUMN,
                                                 .name = name,
                                                 .fqn = result_table + "." + name,
                                                 .table = result_table,
                                                 .parent_id = result_table});
        adopt_into_insert_source(through, result_table);
        star_columns.push_back(&through);
        connect(*declared, through, declared->id);
        connect(through, *column, declared->id);
      }
    }
    return star_columns;
  }

  const bool by_place = explicit_names.empty() && !target.by_name;
  const std::vector<std::string> hints =
      by_place ? column_hints_for(target.table_fqn) : std::vector<std::string>{};
  const std::vector<std::string> metadata =
      by_place ? metadata_column_names(scope, target.table_fqn) : std::vector<std::string>{};
  std::size_t i = 0;
  for (const auto& [source_key, source] : source_columns) {
    std::string name;
    if (!explicit_names.empty()) {
      // Outputs beyond the written list feed nothing; in the opposite case the loop simply ends
      // and the remaining names stay without a source.
      if (i >= explicit_names.size()) break;
      name = explicit_names[i];
    } else {
      // Hints and metadata are consulted in the same order as when the columns were created. Past
      // both, the output's key is used, which insert_target_columns also registered: "_col2" still
      // finds the column it named qty.
      name = i < hints.size() ? hints[i] : i < metadata.size() ? metadata[i] : source_key;
    }
    // An output without a matching column is skipped but keeps its place, so those after it do not
    // shift.
    if (LineageNode* column = target_named(name)) connect(*source, *column, source->id);
    ++i;
  }
  return star_columns;
}

// Finds the table whose columns the star stands for, or "" if that can't be told. A star that
// feeds this one names its own table; failing that, a single SELECT straight from a table gives
// that table. On "" the star is linked directly to each name it covers.
std::string DmlVisitor::star_source_table(const sqlkit::Expr& query, const LineageNode& star) {
  for (const LineageEdge* edge : graph().edges_to(star.id)) {
    LineageNode* source = graph().get_node_by_fqn(edge->source_id);
    if (source != nullptr && source->name == "*" && !source->table.empty()) return source->table;
  }
  if (!query.is(exp::Select)) return "";
  const sqlkit::Expr* from = from_clause(query);
  if (from == nullptr || from->this_() == nullptr || !from->this_()->is(exp::Table)) return "";
  return resolver::table_node_fqn(*from->this_(), context());
}

// Links the rows' columns straight to the target, without an intermediate table. Relies on
// is_vars_projection having accepted the query: the FROM clause and its subquery are dereferenced
// untested.
void DmlVisitor::resolve_vars_projection(const sqlkit::Expr& query, const InsertTarget& target,
                                         Scope& scope) {
  const sqlkit::Expr& rows = *from_clause(query)->this_();
  std::string alias(rows.alias_or_name());
  // Started before the rows are visited, so that "__result__" columns left by earlier statements
  // are not taken for these.
  GraphBuilder::EntryRecorder written(graph());
  std::unique_ptr<Scope> inner = scope.push();
  if (rows.this_() != nullptr && rows.this_()->is(exp::Select)) {
    make_select_visitor()->visit_select(*rows.this_(), *inner);
  }
  OrderedMap<LineageNode*> by_qualified;
  OrderedMap<LineageNode*> by_name;
  for (LineageNode* node : written.nodes()) {
    if (node->table != "__result__" || node->type != NodeType::COLUMN) continue;
    by_qualified.insert_or_assign(alias + "." + node->name, node);
    by_name.insert_or_assign(text::lower(node->name), node);
  }
  std::vector<LineageNode*> sources;
  for (const sqlkit::Expr* item : query.expressions()) {
    if (item == nullptr || !item->is(exp::Column)) continue;
    std::string_view qualifier = item->text(key::table);
    std::string qualified =
        (qualifier.empty() ? alias : std::string(qualifier)) + "." + std::string(item->name());
    // The qualified name must match as spelled; the fallback ignores both the qualifier and case.
    LineageNode* const* found = by_qualified.find(qualified);
    if (found == nullptr) found = by_name.find(text::lower(item->name()));
    if (found != nullptr) sources.push_back(*found);
  }
  // With no source found, not even the target table is added.
  if (sources.empty()) return;
  add_target_table(target);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    std::string name = i < target.columns.size() && target.columns[i] != nullptr &&
                               !target.columns[i]->name().empty()
                           ? std::string(target.columns[i]->name())
                           : sources[i]->name;
    LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                            .name = name,
                                            .fqn = target.table_fqn + "." + name,
                                            .table = target.table_fqn,
                                            .parent_id = target.table_fqn});
    bridge().add_edge(
        {.source_id = sources[i]->id, .target_id = column.id, .type = EdgeType::DIRECT});
  }
}

}  // namespace ostrel::lineage::resolver
