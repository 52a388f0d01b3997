// A star item into output columns: the columns registered for the query's sources, then those
// the catalogue lists, then the fallback outputs of what is still left.
#include "ostrel/lineage/resolver/visitors/select_visitor/star_expansion.hpp"

#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// The source a star item is limited to, taken from the left side of a Dot or the table part of a
// Column: "t" for t.*. An empty result means a bare star, which StarExpansion::selects reads as
// every source.
std::string star_qualifier(const sqlkit::Expr& star_expr, const ExpressionResolver& resolver) {
  if (star_expr.is(exp::Dot)) {
    return star_expr.this_() == nullptr ? std::string()
                                        : resolver.expr_sql_text(*star_expr.this_());
  }
  if (star_expr.is(exp::Column) && star_expr.this_() != nullptr &&
      star_expr.this_()->is(exp::Star)) {
    return std::string(star_expr.text(key::table));
  }
  return "";
}

// Lower-cased so that spellings of one table compare equal; the plain name stands in for a source
// without a full one.
std::string source_key(const TableSource& source) {
  return text::lower(source.fqn.empty() ? source.name : source.fqn);
}

// Callers keep the address of the returned node in star.outputs while they go on adding nodes, so
// the graph must not move nodes it already holds.
LineageNode& add_output(GraphBuilder& graph, const std::string& result_tbl,
                        const std::string& name) {
  return graph.add_node({.type = NodeType::COLUMN,
                         .name = name,
                         .fqn = result_tbl + "." + name,
                         .table = result_tbl,
                         .parent_id = result_tbl});
}

// What claiming `column_key` for `source_name` means: the output name to create, or none when
// the column is the second side of a merged join column.
struct Claim {
  // When set, output_name stays empty and the caller must add an edge to the existing output
  // instead of creating one.
  bool merged = false;
  std::string output_name{};
};

// The first claim of a name keeps it as written and records its source. A later claim is either
// the other side of a merged join column or gets the next number: id from three unmerged sources
// becomes id, id_2, id_3. Names are counted lower-cased, so ID and id share one counter.
Claim claim_name(SelectVisitor::NameCounts& counts,
                 std::unordered_map<std::string, std::string>& first_sources,
                 const std::string& column_name, const std::string& source_name,
                 const Scope& scope) {
  std::string column_key = text::lower(column_name);
  auto counted = counts.find(column_key);
  if (counted == counts.end()) {
    counts.emplace(column_key, 1);
    first_sources[column_key] = source_name;
    return {.output_name = column_name};
  }
  // A name can be counted without a recorded source, as those passed in by the caller are; it then
  // has no merge partner to test and is numbered. A merged claim leaves the counter alone, so it
  // uses up no number.
  auto first = first_sources.find(column_key);
  if (first != first_sources.end() && !first->second.empty() &&
      scope.get_merge_columns(first->second, source_name).contains(column_key)) {
    return {.merged = true};
  }
  return {.output_name = column_name + "_" + std::to_string(++counted->second)};
}

// The output a source's star feeds: "<source>.*" beside other directly named sources, else the
// item's own name.
std::string star_output_name(const std::string& default_name, const Scope& scope,
                             const std::string& source_name) {
  // A set, so a table joined to itself under two names counts once and the item keeps its default
  // name. With two different tables t and u, the outputs are "t.*" and "u.*", which keeps their
  // stars apart.
  std::unordered_set<std::string> direct_fqns;
  for (const auto& [registered_key, source] : scope.tables()) {
    if (source->is_direct_reference) {
      direct_fqns.insert(text::lower(source->fqn.empty() ? source->name : source->fqn));
    }
  }
  if (direct_fqns.size() > 1) return source_name + ".*";
  return default_name.empty() ? std::string("*") : default_name;
}

// The Star node of a star item (*, t.*), which carries its EXCLUDE and REPLACE lists.
const sqlkit::Expr* star_node(const sqlkit::Expr& star_expr) {
  if (star_expr.is(exp::Star)) return &star_expr;
  const sqlkit::Expr* inner =
      star_expr.is({exp::Column, exp::Dot})
          ? (star_expr.is(exp::Dot) ? star_expr.expression() : star_expr.this_())
          : nullptr;
  return inner != nullptr && inner->is(exp::Star) ? inner : nullptr;
}

}  // namespace

// Compares with the name the source has in the query, not its full table name, and ignores case.
bool SelectVisitor::StarExpansion::selects(const TableSource& source) const {
  return qualifier.empty() || text::lower(source.name) == text::lower(qualifier);
}

// Collects the names to leave out, then expands in order: registered columns, catalogue columns,
// fallback outputs and last the REPLACE expressions. The caller's used_names are copied, so the
// counts made here do not reach it; without them counting starts afresh. The nodes returned belong
// to the graph.
std::vector<LineageNode*> SelectVisitor::resolve_star_output(const sqlkit::Expr& star_expr,
                                                             const std::string& default_name,
                                                             Scope& scope,
                                                             const NameCounts* used_names) {
  StarExpansion star{.qualifier = star_qualifier(star_expr, resolver()),
                     .result_tbl = scope.result_table(),
                     .default_name = default_name,
                     .output_name_counter = used_names ? *used_names : NameCounts{}};
  const sqlkit::Expr* modifiers = star_node(star_expr);
  std::span<sqlkit::Expr* const> replaced;
  if (modifiers != nullptr) {
    for (const sqlkit::Expr* column : modifiers->arg(key::except_).list()) {
      if (column != nullptr) star.left_out.insert(text::lower(column->name()));
    }
    replaced = modifiers->arg(key::replace).list();
    // A replaced name is left out of the expansion first, or the source's column would feed it
    // too. For * REPLACE (b + 1 AS a), the source's a is skipped and the output a is fed by b.
    for (const sqlkit::Expr* item : replaced) {
      if (item != nullptr && item->is(exp::Alias)) star.left_out.insert(text::lower(item->alias()));
    }
  }
  expand_registered_columns(star, scope);
  // Only the recorded sources are dropped; the name counts stay. An id already given out by the
  // registered pass therefore makes a catalogue id come out as id_2.
  star.first_sources.clear();
  if (scope.metadata() != nullptr) expand_metadata_columns(star, scope);
  add_star_fallback_outputs(star, scope);
  // A replaced column is its new expression under the old name.
  for (const sqlkit::Expr* item : replaced) {
    if (item == nullptr || !item->is(exp::Alias) || item->this_() == nullptr) continue;
    LineageNode& output = add_output(graph(), star.result_tbl, std::string(item->alias()));
    bridge().connect_expr_to_target(resolver().resolve(item->this_(), scope), {&output});
    star.outputs.push_back(&output);
  }
  if (!star.star_nodes_created.empty()) {
    inject_where_columns(star.star_nodes_created, star.result_tbl);
  }
  // The explicit move is needed because a member of a local is not moved by a plain return; the
  // list would be copied.
  return std::move(star.outputs);
}

// Only the query's own sources: an enclosing query's tables are no columns of this one.
void SelectVisitor::expand_registered_columns(StarExpansion& star, Scope& scope) {
  for (const auto& [registered_key, source] : scope.tables()) {
    if (!star.selects(*source)) continue;
    // A bare star takes only directly referenced sources, while a qualified one takes whichever
    // source has the name.
    if (star.qualifier.empty() && !source->is_direct_reference) continue;
    // Left unmarked, so the catalogue pass can still take it up.
    if (source->columns.empty()) continue;
    std::string fqn_key = source_key(*source);
    std::string name_key = text::lower(source->name);
    // Both keys must be known before a source is skipped. With t AS a and t AS b, the second finds
    // t but not b and is expanded as well; the same source met under another key finds both.
    if (star.expanded_tables.contains(fqn_key) && star.expanded_tables.contains(name_key)) {
      continue;
    }
    star.expanded_tables.insert(name_key);
    star.expanded_tables.insert(fqn_key);
    for (const auto& [column_key, column] : source->columns) {
      // The registered key is the column's name lower-cased; the node keeps the written case.
      const std::string& column_name = column->name.empty() ? column_key : column->name;
      if (star.left_out.contains(column_key)) continue;
      // A star column claims no name, so it neither gets a number nor raises the count for other
      // columns.
      if (is_star_name(column_name)) {
        // What the source could not list goes on as a star, named as a star of a table is.
        LineageNode& output = add_output(graph(), star.result_tbl,
                                         star_output_name(star.default_name, scope, source->name));
        bridge().connect_expr_to_target({ResolvedNode{.node = column}}, {&output});
        star.outputs.push_back(&output);
        continue;
      }
      Claim claim =
          claim_name(star.output_name_counter, star.first_sources, column_name, name_key, scope);
      ResolvedNode from_column{.node = column, .edge_type = EdgeType::DIRECT};
      if (claim.merged) {
        // Both sides of a merged join column feed one output: with t and u merged on id, u.id gets
        // an edge to the output that t.id made, and no second column is listed.
        if (LineageNode* shared = graph().get_node_by_fqn(star.result_tbl + "." + column_name)) {
          bridge().connect_expr_to_target({from_column}, {shared});
        }
        continue;
      }
      LineageNode& output = add_output(graph(), star.result_tbl, claim.output_name);
      bridge().connect_expr_to_target({from_column}, {&output});
      if (values_multi_row) {
        if (auto values = values_multi_row->find(name_key); values != values_multi_row->end()) {
          if (const std::vector<LineageNode*>* rows = values->second.find(column_key)) {
            // Starts at 1 because the registered column was connected just above; the nodes of the
            // further VALUES rows are added to the same output, so each row feeds it.
            for (std::size_t row = 1; row < rows->size(); ++row) {
              bridge().connect_expr_to_target(
                  {ResolvedNode{.node = (*rows)[row], .edge_type = EdgeType::DIRECT}}, {&output});
            }
          }
        }
      }
      star.outputs.push_back(&output);
    }
  }
}

// Needs a scope with a metadata provider, which resolve_star_output checks before the call. It
// covers physical, directly referenced tables with no registered columns, so it does not repeat
// what the registered pass expanded.
void SelectVisitor::expand_metadata_columns(StarExpansion& star, Scope& scope) {
  const metadata::MetadataProvider& provider = *scope.metadata();
  for (const auto& [registered_key, source] : scope.tables()) {
    if (!star.selects(*source) || !source->is_direct_reference) continue;
    if (!source->columns.empty() || !source->is_physical) continue;
    const std::string table_fqn = source->fqn.empty() ? source->name : source->fqn;
    auto [database, schema, table] = parse_fqn_parts(table_fqn);
    metadata::ColumnList listed = provider.get_columns(table, schema, database);
    // A table the catalogue does not know, or lists without columns, is passed over before it is
    // marked as expanded.
    if (!listed || listed->empty()) continue;
    std::string name_key = text::lower(source->name);
    star.expanded_tables.insert(name_key);
    star.meta_expanded_tables.insert(name_key);
    for (const ColumnMeta& meta : *listed) {
      if (star.left_out.contains(text::lower(meta.name))) continue;
      Claim claim =
          claim_name(star.output_name_counter, star.first_sources, meta.name, name_key, scope);
      // The source column's node is made even for a merged claim, since the edge to the shared
      // output starts from it. An empty type or an ordinal of 0 is stored as no value, so it reads
      // as unknown.
      LineageNode& column = graph().add_node(
          {.type = NodeType::COLUMN,
           .name = meta.name,
           .fqn = table_fqn + "." + meta.name,
           .table = table_fqn,
           .parent_id = table_fqn,
           .data_type =
               meta.data_type.empty() ? std::nullopt : std::optional<std::string>(meta.data_type),
           .is_nullable = meta.is_nullable,
           .is_primary_key = meta.is_primary_key,
           .is_foreign_key = meta.is_foreign_key,
           .ordinal = meta.ordinal == 0 ? std::nullopt : std::optional<int>(meta.ordinal)});
      // As in the registered pass, the second side adds an edge but no output. If no output has
      // that name, only the source column remains.
      if (claim.merged) {
        if (LineageNode* shared = graph().get_node_by_fqn(star.result_tbl + "." + meta.name)) {
          bridge().add_edge(
              {.source_id = column.id, .target_id = shared->id, .type = EdgeType::DIRECT});
        }
        continue;
      }
      LineageNode& output = add_output(graph(), star.result_tbl, claim.output_name);
      bridge().add_edge({.source_id = column.id, .target_id = output.id, .type = EdgeType::DIRECT});
      star.outputs.push_back(&output);
    }
  }
}

}  // namespace ostrel::lineage::resolver
