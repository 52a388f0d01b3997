// INSERT from VALUES rows (and any other source that is not a query): every value resolved and
// connected to the target column at its position, through the MySQL row alias when there is one.
#include <algorithm>
#include <cstdio>
#include <string>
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

// Matches the bare keyword in any letter case. A quoted 'default' is a literal rather than a Var,
// so it is still treated as an ordinary value.
bool is_default_keyword(const sqlkit::Expr& value) {
  return value.is(exp::Var) && text::upper(value.name()) == "DEFAULT";
}

// VALUES ROW(1, 2) is the row (1, 2); ROW() stays a call.
std::span<sqlkit::Expr* const> row_values(const sqlkit::Expr& row) {
  std::span<sqlkit::Expr* const> values = row.expressions();
  if (values.size() == 1 && values[0] != nullptr && values[0]->is(exp::Anonymous) &&
      !values[0]->name().empty() && text::upper(values[0]->name()) == "ROW" &&
      !values[0]->expressions().empty()) {
    return values[0]->expressions();
  }
  return values;
}

// Gives null past the end, so that the sources of a column name can be tried one after another in
// an if-else chain. The pointer is into the list and must not outlive it.
template <class T>
const T* at(const std::vector<T>& list, std::size_t i) {
  return i < list.size() ? &list[i] : nullptr;
}

// An element of the collection `call` names (l_ids(i), whose index is no column): the element
// column a BULK COLLECT into a collection of that name filled, or else, in PL/SQL, the
// collection variable itself.
std::vector<ResolvedNode> collection_element(const sqlkit::Expr& call, GraphBuilder& graph,
                                             Scope& scope, std::string_view dialect) {
  // Lower-cased to meet the pseudo-table's name: L_IDS(i) looks among the nodes of __bulk__l_ids.
  const std::string name = text::lower(call.name());
  // An element access has exactly one index. A call with no argument or with several is left to
  // the ordinary resolver, as is any call for which this function returns nothing.
  if (name.empty() || call.expressions().size() != 1) return {};
  for (LineageNode* element : graph.nodes_of_table("__bulk__" + name)) {
    if (element->type == NodeType::COLUMN) return {{.node = element}};
  }
  if (text::lower(dialect).find("oracle") == std::string::npos) return {};
  LineageNode* variable = scope.lookup(name);
  if (variable == nullptr ||
      (variable->type != NodeType::VARIABLE && variable->type != NodeType::PARAMETER)) {
    // A name that is unknown or of another kind is no collection, so the call is resolved like any
    // other expression.
    return {};
  }
  return {{.node = variable}};
}

}  // namespace

// Works row by row: each value is resolved to its sources, the target column at its position is
// named, and the two are connected, directly or through the row alias. The values are also
// collected by column name, because the ON DUPLICATE KEY part at the end may refer back to them.
void DmlVisitor::resolve_insert_values(const sqlkit::Expr& stmt, Scope& scope) {
  InsertTarget target = unwrap_insert_target(stmt);
  const sqlkit::Expr* source = stmt.expression();
  if (source == nullptr) return;
  add_target_table(target);
  std::vector<std::string> column_names;
  for (const sqlkit::Expr* column : target.columns) {
    if (column != nullptr) column_names.push_back(column_name_of(*column));
  }
  // In PL/SQL and PL/pgSQL a name in VALUES is never a column of the row being written: a
  // variable of the target column's name is the variable (INSERT INTO log (note) VALUES (note)).
  const RoutineLanguage language = strategy().routine_language();
  const bool rows_read_variables =
      language == RoutineLanguage::PLSQL || language == RoutineLanguage::PLPGSQL;
  // Has to happen before any value is resolved, so that a value can read a listed column: in
  // INSERT INTO t (a, b) VALUES (1, a + 1) the second value gives an edge from t.a to t.b.
  if (!column_names.empty() && !rows_read_variables) {
    register_target_columns_for_odku(target.table_fqn, column_names, scope);
  }

  const sqlkit::Expr* conflict = stmt.arg(key::conflict).node();
  // Without a column list, the columns assigned in the conflict clause serve as names by position.
  // For VALUES (1) ON DUPLICATE KEY UPDATE a = 2 the value 1 goes to t.a, unless metadata names
  // that position.
  std::vector<std::string> upserts;
  if (column_names.empty() && conflict != nullptr) {
    for (const sqlkit::Expr* assignment : conflict->expressions()) {
      if (assignment != nullptr && assignment->is(exp::EQ) && assignment->this_() != nullptr) {
        upserts.push_back(column_name_of(*assignment->this_()));
      }
    }
  }

  std::optional<std::string> row_alias;
  std::string row_alias_fqn;
  std::vector<std::string> alias_columns;
  const sqlkit::Expr* alias = source->find_arg(key::alias).node();
  if (alias != nullptr && alias->is(exp::TableAlias)) {
    std::string_view name = alias->name();
    row_alias = !name.empty()               ? std::string(name)
                : alias->this_() != nullptr ? alias->this_()->sql()
                                            : std::string();
    for (const sqlkit::Expr* column : alias->arg(key::columns).list()) {
      if (column != nullptr) alias_columns.emplace_back(column->name());
    }
    // The alias node is named beneath the target, as in t.__alias__new, so the same alias used on
    // two tables gives two separate nodes.
    row_alias_fqn = target.table_fqn + ".__alias__" + *row_alias;
    graph().add_node({.type = NodeType::SUBQUERY,
                      .name = *row_alias,
                      .fqn = row_alias_fqn,
                      .table = row_alias_fqn});
    // An alias without its own column list takes the INSERT's names, or the upsert names when
    // there is no such list either.
    if (alias_columns.empty()) alias_columns = !column_names.empty() ? column_names : upserts;
  }

  // A value has no name of its own: what the script shows of the table's columns is the best
  // guess there is, after the declared columns.
  const std::vector<std::string> hints = hinted_column_names(target.table_fqn);
  // Filled by the first value that needs it and then reused for all later values and rows. A
  // statement with a column list never asks for it here.
  std::optional<std::vector<std::string>> metadata;
  const std::size_t column_count = column_names.size();
  std::size_t row_number = 0;
  UpsertSource proposed;
  for (const sqlkit::Expr* row : source->expressions()) {
    // Counted before the null check, so the number in a warning is the row's position in the
    // source.
    ++row_number;
    if (row == nullptr) continue;
    // Added before the record check, so a row that turns out to be a record leaves an empty map in
    // its place.
    std::map<std::string, const sqlkit::Expr*>& proposed_row = proposed.value_rows.emplace_back();
    std::span<sqlkit::Expr* const> values = row_values(*row);
    // VALUES rec writes a whole record at once. When the single value is no record, or its fields
    // or the columns are unknown, the call returns false and the row goes through the loop below.
    if (values.size() == 1 && values[0] != nullptr && rows_read_variables &&
        resolve_record_row(*values[0], target.table_fqn, column_names, scope)) {
      continue;
    }
    // This just reports the surplus. The extra values still pass through the loop and are dropped
    // there, once they have been resolved.
    if (column_count > 0 && values.size() > column_count) {
      graph().add_warning(
          "Row " + std::to_string(row_number) + ": VALUES has " + std::to_string(values.size()) +
          " expression(s) but INSERT specifies only " + std::to_string(column_count) +
          " column(s). " + std::to_string(values.size() - column_count) +
          " extra value(s) ignored (no corresponding target column).");
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      const sqlkit::Expr* value = values[i];
      if (value == nullptr) continue;
      const bool is_default = is_default_keyword(*value);
      // An element of a collection a BULK COLLECT filled (l_ids(i)): its index is no column.
      std::vector<ResolvedNode> sources =
          value->is(exp::Anonymous)
              ? collection_element(*value, graph(), scope, strategy().grammar())
              : std::vector<ResolvedNode>{};
      // DEFAULT is not resolved here because its source depends on the target column, whose node
      // is fetched further down.
      if (!is_default && sources.empty()) {
        sources = value->is(exp::Subquery) ? resolve_values_subquery(*value, scope)
                                           : resolver().resolve(value, scope);
      }
      // A parameter that the resolver could not place is looked up as a scope variable, with the
      // "@" put back if the parsed name lacks it: v is sought as @v.
      if (sources.empty() && value->is(exp::Parameter)) {
        std::string name(value->name());
        if (!text::starts_with(name, "@")) name = "@" + name;
        if (LineageNode* variable = scope.lookup(name)) sources.push_back({.node = variable});
      }

      std::string name;
      bool looked_up = true;
      if (column_count > 0) {
        // Comes after resolving, so nodes made for a surplus value stay in the graph although no
        // edge leads on from them. VALUES (1, 2) into (a) leaves the constant 2 unconnected.
        if (i >= column_count) continue;
        name = column_names[i];
        looked_up = false;
      } else {
        if (!metadata) metadata = metadata_column_names(scope, target.table_fqn);
        std::vector<std::string> ddl;
        // The declared columns are fetched only when neither metadata nor upsert names reach this
        // position.
        if (i >= metadata->size() && i >= upserts.size()) ddl = ddl_columns_of(target.table_fqn);
        // The first list that reaches position i wins: metadata, upsert names, declared columns,
        // hints. With hints p and q and three values, the columns become p, q and _col3.
        if (const std::string* found = at(*metadata, i)) {
          name = *found;
        } else if (const std::string* assigned = at(upserts, i)) {
          name = *assigned;
        } else if (const std::string* declared = at(ddl, i)) {
          name = *declared;
        } else if (const std::string* hinted = at(hints, i)) {
          // A name the script itself gives for this position is as good as a declared one.
          name = *hinted;
        } else {
          name = "_col" + std::to_string(i + 1);
          looked_up = false;
        }
      }
      // Only a name that was not looked up can drop to 0. A placeholder such as _col3 gets 0,
      // while a real column that metadata calls _col3 keeps 1.
      const double confidence = text::starts_with(name, "_col") && !looked_up ? 0.0 : 1.0;
      LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                              .name = name,
                                              .fqn = target.table_fqn + "." + name,
                                              .table = target.table_fqn,
                                              .confidence = confidence,
                                              .parent_id = target.table_fqn});
      // Possible only now: the node that add_node returns carries the default from the table's
      // declaration, if there was one. A declared 0 makes the constant 0 the source, otherwise the
      // keyword is.
      if (is_default) sources = {ResolvedNode{.node = &default_source_for(column.default_value)}};
      // DEFAULT values are left out. If two positions share a name, emplace keeps the first value.
      if (!is_default) proposed_row.emplace(text::lower(name), value);

      // A value beyond the alias's column list has no alias column and is connected straight to
      // the target.
      const std::string* alias_column = row_alias ? at(alias_columns, i) : nullptr;
      if (alias_column != nullptr && !alias_column->empty()) {
        LineageNode& through = graph().add_node({.type = NodeType::COLUMN,
                                                 .name = *alias_column,
                                                 .fqn = row_alias_fqn + "." + *alias_column,
                                                 .table = row_alias_fqn,
                                                 .parent_id = row_alias_fqn});
        // With an alias the value takes two steps, for example 1 -> t.__alias__new.m and
        // t.__alias__new.m -> t.a. The conflict clause can then read new.m as a column of its own.
        bridge().connect_expr_to_target(sources, {&through}, {.default_type = EdgeType::DIRECT});
        bridge().add_edge(
            {.source_id = through.id, .target_id = column.id, .type = EdgeType::DIRECT});
      } else {
        bridge().connect_expr_to_target(sources, {&column}, {.default_type = EdgeType::DIRECT});
      }
    }
  }

  if (conflict == nullptr) return;
  // Done again here because the earlier call is skipped for PL/SQL and PL/pgSQL and for statements
  // without a column list, yet the conflict clause needs the target's columns in those cases too.
  register_target_columns_for_odku(target.table_fqn, column_names, scope);
  // Lets new.m in the conflict clause lead to the alias columns created above. The target's own
  // alias, registered next, leads to the target table itself.
  if (row_alias) register_columns_for_odku(*row_alias, row_alias_fqn, "TEMP_TABLE", scope);
  if (target.alias) {
    register_columns_for_odku(*target.alias, target.table_fqn, "TABLE_ALIAS", scope);
  }
  resolve_on_duplicate_key(*conflict, target.table_fqn, scope, proposed);
}

// Connects the fields of a record variable to the target's columns. A false result means that
// nothing was written and the caller must treat the value normally.
bool DmlVisitor::resolve_record_row(const sqlkit::Expr& value, const std::string& table_fqn,
                                    const std::vector<std::string>& column_names, Scope& scope) {
  const sqlkit::Expr* named = value.is(exp::Paren) ? value.this_() : &value;
  // Accepts rec and (rec). A qualified name such as rec.id is a single field, not the whole
  // record, so it is turned down.
  if (named == nullptr || !named->is(exp::Column) || !named->text(key::table).empty()) {
    return false;
  }
  LineageNode* record = scope.lookup(named->name());
  if (record == nullptr || record->type != NodeType::RECORD) return false;
  std::vector<LineageNode*> fields;
  for (LineageNode* child : graph().children_of(record->fqn.empty() ? record->id : record->fqn)) {
    if (child->type == NodeType::COLUMN) fields.push_back(child);
  }
  std::vector<std::string> columns = column_names;
  // Without a column list the order of the table's columns comes from metadata, and from the
  // script's DDL if metadata has none.
  if (columns.empty()) columns = metadata_column_names(scope, table_fqn);
  if (columns.empty()) columns = ddl_columns_of(table_fqn);
  if (fields.empty() || columns.empty()) return false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    auto same_name = std::find_if(fields.begin(), fields.end(), [&](const LineageNode* field) {
      return text::lower(field->name) == text::lower(columns[i]);
    });
    // A field of the same name wins wherever it stands. Position counts only when both sides have
    // equally many entries: fields (id, note) into columns (id, text) feed text from note, but
    // with a third column text would be skipped.
    const LineageNode* field = same_name != fields.end()         ? *same_name
                               : fields.size() == columns.size() ? fields[i]
                                                                 : nullptr;
    if (field == nullptr) continue;
    LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                            .name = columns[i],
                                            .fqn = table_fqn + "." + columns[i],
                                            .table = table_fqn,
                                            .parent_id = table_fqn});
    bridge().add_edge({.source_id = field->id, .target_id = column.id, .type = EdgeType::DIRECT});
  }
  // The row counts as handled even if some columns, or all of them, found no field.
  return true;
}

// Runs a scalar subquery used as a value as a query of its own, with its output written to a
// numbered pseudo-table, and returns that table's columns as the sources.
std::vector<ResolvedNode> DmlVisitor::resolve_values_subquery(const sqlkit::Expr& val_expr,
                                                              Scope& scope) {
  // Increased before the query check, so numbers may be skipped but are not reused within the run.
  // The first one gives __val_subq_000001.
  const unsigned long long counter = ++context().values_subquery_counter;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "%06llu", counter);
  const std::string table = std::string("__val_subq_") + suffix;
  const sqlkit::Expr* query = val_expr.this_();
  if (query == nullptr || !query->is({exp::Select, exp::Union, exp::Except, exp::Intersect})) {
    return resolver().resolve(&val_expr, scope);
  }
  // Must be open before the query is visited, since the output columns are found among the nodes
  // recorded during that visit.
  GraphBuilder::EntryRecorder written(graph());
  {
    std::unique_ptr<Scope> query_scope = scope.push();
    query_scope->set_result_table(table);
    std::unique_ptr<SelectVisitor> select = make_select_visitor();
    if (query->is(exp::Select)) {
      select->visit_select(*query, *query_scope);
    } else {
      select->visit_union(*query, *query_scope);
    }
  }
  std::vector<ResolvedNode> sources;
  LineageNode* star = nullptr;
  for (LineageNode* node : written.nodes()) {
    // The recorder also sees nodes of the tables that the subquery reads, so the nodes are
    // filtered by the pseudo-table's name, and those removed in the meantime are left out.
    if (node->table != table || node->type != NodeType::COLUMN || graph().is_removed(*node)) {
      continue;
    }
    // The star is held back and used only when the query gave no named column, as a named column
    // says more.
    if (node->name == "*") {
      if (star == nullptr) star = node;
      continue;
    }
    if (std::none_of(sources.begin(), sources.end(),
                     [node](const ResolvedNode& seen) { return seen.node == node; })) {
      sources.push_back({.node = node});
    }
  }
  if (sources.empty() && star != nullptr) sources.push_back({.node = star});
  // A query that left no output columns falls back to resolving the expression directly.
  if (sources.empty()) return resolver().resolve(&val_expr, scope);
  return sources;
}

}  // namespace ostrel::lineage::resolver
