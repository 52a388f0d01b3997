// UPDATE into lineage: the target and every source of the statement registered in a statement
// scope, each assigned column fed by what its value reads, then the WHERE filters and RETURNING.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/own_table_name.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_internal.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Table name used when the statement has no target node, so that assigned columns still get a full
// name such as "__update_target__.a".
constexpr std::string_view kNoTarget = "__update_target__";

// The keyword may arrive as a plain word or shaped like a column reference, so both node classes
// are accepted, in any letter case.
bool is_default_keyword(const sqlkit::Expr& value) {
  return value.is({exp::Var, exp::Column}) && text::upper(value.name()) == "DEFAULT";
}

LineageNode& default_keyword_node(GraphBuilder& graph) {
  // Looking the node up first gives the whole run one DEFAULT node, however many statements assign
  // it.
  if (LineageNode* known = graph.get_node_by_fqn("__constants__.DEFAULT")) return *known;
  return graph.add_node({.type = NodeType::LITERAL,
                         .name = "DEFAULT",
                         .fqn = "__constants__.DEFAULT",
                         .parent_id = "__constants__",
                         .metadata = Json{{"literal_type", "keyword"}}});
}

// The FROM clause's tables, or the first one alone.
std::vector<const sqlkit::Expr*> from_entries(const sqlkit::Expr& from) {
  // The list may hold null entries; callers have to skip them.
  std::vector<const sqlkit::Expr*> entries(from.expressions().begin(), from.expressions().end());
  // Used only when the list is empty, so a table present in both places is not returned twice.
  if (entries.empty() && from.this_() != nullptr) entries.push_back(from.this_());
  return entries;
}

// The FROM table a T-SQL UPDATE target names by its alias (UPDATE f ... FROM dbo.fact f), or
// null.
const sqlkit::Expr* aliased_target(const sqlkit::Expr* target, const sqlkit::Expr* from) {
  // Only a bare name can be somebody's alias. A target with its own alias or a schema already
  // names its table, so it is left to the caller to read directly.
  if (target == nullptr || from == nullptr || !target->is(exp::Table) || !target->alias().empty() ||
      target->arg(key::db).node() != nullptr) {
    return nullptr;
  }
  const std::string name = text::lower(target->name());
  // Requires an explicit alias. For UPDATE f SET ... FROM dbo.fact f the name "f" equals the alias
  // and the dbo.fact node is returned; for UPDATE t ... FROM t nothing matches and the target
  // stands for itself.
  auto names_target = [&](const sqlkit::Expr* table) {
    return table != nullptr && table->is(exp::Table) && !table->alias().empty() &&
           text::lower(table->alias()) == name;
  };
  for (const sqlkit::Expr* entry : from_entries(*from)) {
    if (names_target(entry)) return entry;
    if (entry == nullptr) continue;
    // Further tables hang on an entry as joins, so the alias may be found there too. The first
    // match in reading order wins.
    for (const sqlkit::Expr* join : entry->find_arg(key::joins).list()) {
      if (join != nullptr && names_target(join->this_())) return join->this_();
    }
  }
  return nullptr;
}

// The source a FROM or joined table stands for: a visible CTE it names, under its alias too, else
// the physical table of `physical_fqn`. A CTE is never read through a schema.
TableSource table_entry_source(const sqlkit::Expr& table, std::string physical_fqn, Scope& scope) {
  std::string reference(table.alias_or_name());
  if (table.text(key::db).empty()) {
    // The scope also holds physical tables, hence the is_cte test. For FROM s q, where s is a CTE,
    // the new source is called q but keeps the columns and full name of s. The CTE must be in the
    // scope by then, otherwise s would be taken for a physical table.
    if (TableSource* cte = scope.get_table(table.name()); cte != nullptr && cte->is_cte) {
      return TableSource::create({.name = reference,
                                  .columns = cte->columns,
                                  .fqn = cte->fqn,
                                  .is_physical = false,
                                  .is_cte = true,
                                  .node_type = cte->node_type});
    }
  }
  return dml_detail::physical_source(std::move(reference), std::move(physical_fqn));
}

}  // namespace

// The order of the steps matters. The WITH clause is resolved before the sources, because a FROM
// name may refer to a CTE, and the sources are registered before SET, WHERE and RETURNING read
// names from them.
void DmlVisitor::visit_update(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* target = stmt.this_();
  const sqlkit::Expr* from = stmt.find_arg(key::from_).node();
  const sqlkit::Expr* named_table = aliased_target(target, from);
  // An alias match in FROM takes precedence, so UPDATE f ... FROM dbo.fact f assigns columns of
  // dbo.fact and not of a table called f.
  std::string target_fqn = named_table != nullptr ? table_node_fqn(*named_table)
                           : target != nullptr    ? table_node_fqn(*target)
                                                  : std::string(kNoTarget);
  std::string target_short = last_name(target_fqn);

  // Registering in a child scope keeps this statement's tables and aliases out of the scope that
  // the caller goes on using.
  std::unique_ptr<Scope> statement_scope = scope.push();
  statement_scope->register_table(dml_detail::physical_source(target_short, target_fqn));
  std::string alias = named_table != nullptr ? std::string(named_table->alias())
                      : target != nullptr    ? std::string(target->alias())
                                             : "";
  // The target is then reachable by both names: in UPDATE db.t AS x, t and x both lead to db.t. An
  // alias equal to the short name is already registered.
  if (!alias.empty() && alias != target_short) {
    statement_scope->register_table(dml_detail::physical_source(alias, target_fqn));
  }

  resolve_dml_with(stmt, *statement_scope);

  // Some dialects join before SET, as in UPDATE orders o JOIN customers c ON ... SET ..., and the
  // joins then hang on the target table instead of on a FROM clause.
  if (target != nullptr && target->is(exp::Table)) {
    for (const sqlkit::Expr* join : target->find_arg(key::joins).list()) {
      if (join != nullptr) register_joined_source(*join, *statement_scope);
    }
  }

  if (from != nullptr) {
    for (const sqlkit::Expr* entry : from_entries(*from)) {
      if (entry == nullptr) continue;
      if (entry->is(exp::Subquery)) {
        register_subquery_source(*entry, *statement_scope);
      } else if (entry->is(exp::Table)) {
        statement_scope->register_table(
            table_entry_source(*entry, table_node_fqn(*entry), *statement_scope));
      } else {
        // An entry that is neither a table nor a subquery registers nothing, and the joins hanging
        // on it are passed over as well.
        continue;
      }
      // The grammars hang every further FROM table, joined or listed, on the first one.
      for (const sqlkit::Expr* join : entry->find_arg(key::joins).list()) {
        if (join != nullptr) register_joined_source(*join, *statement_scope);
      }
    }
  }

  resolve_set_clause(stmt, target_fqn, *statement_scope);
  resolve_update_where(stmt, {.fqn = target_fqn, .short_name = target_short}, *statement_scope,
                       from != nullptr);
  // A derived source of FROM that selects a star gives the columns the statement read of it.
  if (from != nullptr) make_select_visitor()->trace_derived_star_columns(*statement_scope);
  resolve_returning_versions(stmt.find_arg(key::returning).node(), target_fqn, *statement_scope,
                             {});
}

void DmlVisitor::register_joined_source(const sqlkit::Expr& join, Scope& statement_scope) {
  // A node with no child is taken as the source itself, so both a join wrapper and a directly
  // listed source can be passed in.
  const sqlkit::Expr* joined = join.this_() != nullptr ? join.this_() : &join;
  if (joined->is(exp::Table)) {
    statement_scope.register_table(
        table_entry_source(*joined, table_node_fqn(*joined), statement_scope));
  } else if (joined->is(exp::Subquery)) {
    register_subquery_source(*joined, statement_scope);
  } else {
    return;
  }
  // The condition is read after its source is registered, since it names that source's columns. A
  // source listed after a comma has no ON and draws no join edge.
  const sqlkit::Expr* on = join.find_arg(key::on).node();
  if (on != nullptr) connect_join_equalities(*on, statement_scope);
}

// Two names are in play: the alias under which the statement reads the subquery, and the claimed
// table name under which its nodes stand in the graph. Keeping them apart lets subqueries with the
// same alias in one run own separate nodes.
void DmlVisitor::register_subquery_source(const sqlkit::Expr& subquery, Scope& statement_scope) {
  std::string name(subquery.alias_or_name());
  const sqlkit::Expr* body = subquery.this_();
  std::string table = context().statement_tables.claim(
      body == nullptr ? name : own_table_name(*body, name, "__subq_"));
  std::unique_ptr<Scope> child = statement_scope.push();
  // Set before the body is visited, so that the body's output columns are written under this table
  // name, which the loop below looks for.
  child->set_result_table(table);
  graph().add_node({.type = NodeType::SUBQUERY, .name = table, .fqn = table, .table = table});
  // Only this subquery's own output: an earlier subquery of the same alias wrote elsewhere.
  GraphBuilder::EntryRecorder written(graph());
  // The recorder has to exist before this visit, as it supplies the nodes written during it. A
  // missing body or one of another kind is not visited, and the source is then registered without
  // columns.
  if (body != nullptr && body->is(exp::Select)) {
    make_select_visitor()->visit_select(*body, *child);
  } else if (body != nullptr && body->is({exp::Union, exp::Except, exp::Intersect})) {
    make_select_visitor()->visit_union(*body, *child);
  }
  ColumnMap columns;
  for (LineageNode* node : written.nodes()) {
    // The visit also writes nodes of the tables the body reads, such as s.v, which belong to
    // another table and are dropped here. A star is no readable column name, and a node removed
    // from the graph must not be handed out. For SELECT id, v FROM s under alias q, the map
    // becomes id to q.id and v to q.v.
    if (node->type == NodeType::COLUMN && node->table == table && node->name != "*" &&
        !graph().is_removed(*node)) {
      // Keys are lower case for lookups in any case; of two outputs with the same key the later
      // one stays.
      columns.insert_or_assign(text::lower(node->name), node);
    }
  }
  // Registered after the body has been resolved, so the body never sees its own alias as a source.
  statement_scope.register_table(TableSource::create({.name = name,
                                                      .columns = std::move(columns),
                                                      .fqn = table,
                                                      .is_physical = false,
                                                      .is_subquery = true,
                                                      .node_type = "SUBQUERY"}));
}

void DmlVisitor::connect_join_equalities(const sqlkit::Expr& on, Scope& scope) {
  // Creates the nodes the condition reads; only its column equalities draw edges.
  resolver().resolve(&on, scope);
  // The search covers the whole condition, so equalities joined by AND are handled one by one,
  // each edge carrying the text of its own equality rather than the full ON clause.
  for (const sqlkit::Expr* equality : on.find_all(exp::EQ)) {
    const sqlkit::Expr* left = equality->this_();
    const sqlkit::Expr* right = equality->expression();
    // An equality with a constant or an expression on one side, such as c.kind = 1, relates no
    // pair of columns and draws no edge.
    if (left == nullptr || right == nullptr || !left->is(exp::Column) || !right->is(exp::Column)) {
      continue;
    }
    std::vector<ResolvedNode> left_sources = resolver().resolve(left, scope);
    std::vector<ResolvedNode> right_sources = resolver().resolve(right, scope);
    std::string condition = resolver().expr_sql_text(*equality);
    for (const ResolvedNode& l : left_sources) {
      for (const ResolvedNode& r : right_sources) {
        // A side may resolve to several nodes, so every pair is considered. Pairs within one table
        // are dropped, as a JOIN edge links two different tables. The direction follows the text:
        // o.cid = c.id goes from orders.cid to customers.id.
        if (l.node->table == r.node->table) continue;
        bridge().add_edge({.source_id = l.node->id,
                           .target_id = r.node->id,
                           .type = EdgeType::JOIN,
                           .condition = condition});
      }
    }
  }
}

// Handles three shapes of assignment: a tuple fed by a subquery, a tuple fed by a tuple or a
// single value, and a plain column. The first is matched by output position; the others are
// reduced to pairs of column and value and then treated alike.
void DmlVisitor::resolve_set_clause(const sqlkit::Expr& stmt, const std::string& target_fqn,
                                    Scope& statement_scope) {
  std::unique_ptr<Scope> set_scope = statement_scope.push();
  // T-SQL's SET @v = expr in an UPDATE assigns the variable, not a column of the target.
  auto assigns_variable = [&](const sqlkit::Expr& column_ref) {
    return column_ref.is(exp::Parameter) && strategy().variable_prefix() == "@";
  };
  auto variable_of = [&](const sqlkit::Expr& column_ref,
                         const sqlkit::Expr& update) -> LineageNode& {
    std::string name(column_ref.name());
    // Strips the leading signs, so "@v" is looked up as "v".
    name.erase(0, name.find_first_not_of('@'));
    return StatementVisitor::assigned_variable(name, "", owning_routine(update), statement_scope);
  };
  auto target_column = [&](const sqlkit::Expr& column_ref) -> LineageNode& {
    // Only the last part of the reference is used, so whatever qualifier it carries, the column is
    // placed in the target table.
    std::string name(column_ref.name());
    // The column the script spelled otherwise, where the dialect reads the name in any case.
    if (!reads_letter_case(context(), is_quoted_name(column_ref.this_()))) {
      // The exact spelling is tried before a match in any case, so a column that exists as written
      // is preferred. With a known column t.Price, SET price = 2 then feeds t.Price and adds no
      // second node.
      if (LineageNode* known = graph().get_node_by_fqn(target_fqn + "." + name)) return *known;
      if (LineageNode* known = graph().column_of_table_in_any_case(target_fqn, text::lower(name))) {
        return *known;
      }
    }
    return graph().add_node({.type = NodeType::COLUMN,
                             .name = name,
                             .fqn = target_fqn + "." + name,
                             .table = target_fqn,
                             .parent_id = target_fqn});
  };

  for (const sqlkit::Expr* item : stmt.expressions()) {
    if (item == nullptr || !item->is(exp::EQ)) continue;
    const sqlkit::Expr* left = item->this_();
    const sqlkit::Expr* right = item->expression();
    if (left == nullptr || right == nullptr) continue;

    if (left->is(exp::Tuple) && right->is(exp::Subquery)) {
      // (a, b) = (SELECT x, y ...): output column i feeds column i, the last one the rest.
      std::vector<ResolvedNode> outputs = resolver().resolve(right, *set_scope);
      std::size_t position = 0;
      for (const sqlkit::Expr* column_ref : left->expressions()) {
        LineageNode& column = target_column(*column_ref);
        // Guards the subtraction below, which would wrap around for an empty list. The target
        // column's node is made even when nothing feeds it.
        if (!outputs.empty()) {
          // For (a, b, c) = (SELECT x, y ...) the positions 0, 1 and 2 are capped at 1, so a takes
          // x while b and c both take y.
          const ResolvedNode& source = outputs[std::min(position, outputs.size() - 1)];
          bridge().connect_expr_to_target({source}, {&column});
        }
        ++position;
      }
      continue;
    }

    std::vector<std::pair<const sqlkit::Expr*, const sqlkit::Expr*>> pairs;
    if (!left->is(exp::Tuple)) {
      pairs.emplace_back(left, right);
    } else if (right->is(exp::Tuple)) {
      std::span<sqlkit::Expr* const> columns = left->expressions();
      std::span<sqlkit::Expr* const> values = right->expressions();
      // Stops at the shorter side: (a, b) = (1, 2, 3) ignores the 3, and (a, b, c) = (1, 2) makes
      // no pair for c, so c gets neither a node nor an edge here.
      for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i) {
        pairs.emplace_back(columns[i], values[i]);
      }
    } else {
      // One value for several columns, as in (a, b) = f(x), is paired with each column, so x feeds
      // both.
      for (const sqlkit::Expr* column_ref : left->expressions()) {
        pairs.emplace_back(column_ref, right);
      }
    }
    for (const auto& [column_ref, value] : pairs) {
      if (column_ref == nullptr || value == nullptr) continue;
      LineageNode& column = assigns_variable(*column_ref) ? variable_of(*column_ref, stmt)
                                                          : target_column(*column_ref);
      std::vector<ResolvedNode> sources;
      // Caught before the resolver runs, because the keyword can look like a reference to a column
      // named DEFAULT.
      if (is_default_keyword(*value)) {
        sources.push_back({.node = &default_keyword_node(graph())});
      } else {
        sources = resolver().resolve(value, *set_scope);
      }
      bridge().connect_expr_to_target(sources, {&column});
    }
  }
}

}  // namespace ostrel::lineage::resolver
