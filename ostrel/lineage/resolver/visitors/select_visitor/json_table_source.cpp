// JSON_TABLE in FROM: a derived source whose columns are those its COLUMNS clause declares,
// NESTED PATH ones included, each a value the path takes out of the document.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// A column as declared, copied out of the tree; path stays empty when the declaration has none.
struct DeclaredColumn {
  std::string name;
  std::string path;
  bool ordinality = false;
};

// Flattens the schema depth first, in the order declared. A NESTED PATH entry adds no column
// itself, only those below it, and each keeps just its own path without the enclosing one in
// front. Nameless entries are skipped.
void collect_declared_columns(const sqlkit::Expr* schema, std::vector<DeclaredColumn>& columns) {
  if (schema == nullptr) return;
  for (const sqlkit::Expr* column : schema->expressions()) {
    if (column == nullptr || !column->is(exp::JSONColumnDef)) continue;
    if (const sqlkit::Expr* nested = column->arg(key::nested_schema).node()) {
      collect_declared_columns(nested, columns);
      continue;
    }
    if (column->this_() == nullptr || column->this_()->name().empty()) continue;
    const sqlkit::Expr* path = column->arg(key::path).node();
    columns.push_back({.name = std::string(column->this_()->name()),
                       .path = path != nullptr ? std::string(path->name()) : std::string(),
                       .ordinality = column->arg(key::ordinality).truthy()});
  }
}

}  // namespace

// tbl must wrap the call, since this_() is dereferenced unchecked. Without an alias the source is
// named json_table.
void SelectVisitor::register_json_table_source(const sqlkit::Expr& tbl, Scope& scope) {
  const sqlkit::Expr& call = *tbl.this_();
  std::string key(tbl.alias());
  if (key.empty()) key = "json_table";
  std::vector<ResolvedNode> documents;
  // The document is resolved before this source is registered, so its names cannot resolve to the
  // columns declared here.
  if (const sqlkit::Expr* document = call.this_()) documents = resolver().resolve(document, scope);
  std::vector<DeclaredColumn> declared;
  collect_declared_columns(call.arg(key::schema).node(), declared);

  graph().add_node({.type = NodeType::SUBQUERY, .name = key, .fqn = key, .table = key});
  ColumnMap columns;
  for (const DeclaredColumn& column : declared) {
    LineageNode& output = graph().add_node({.type = NodeType::COLUMN,
                                            .name = column.name,
                                            .fqn = key + "." + column.name,
                                            .table = key,
                                            .parent_id = key});
    // The map keeps the address of the graph's node, so nodes must stay in place while more are
    // added. Keys are lower-cased; of two columns named alike, the later one wins.
    columns.insert_or_assign(text::lower(column.name), &output);
    // FOR ORDINALITY counts the rows: no value of the document.
    if (column.ordinality) continue;
    // Every source of the document feeds every column that reaches this loop: two sources and
    // three such columns give six edges. With no source the columns are still registered, only
    // without edges.
    for (const ResolvedNode& document : documents) {
      bridge().add_edge({.source_id = document.node->id,
                         .target_id = output.id,
                         .type = EdgeType::TRANSFORM,
                         .transform_expr = column.path});
    }
  }
  // Registered last, because the finished column map is moved into the source.
  scope.register_table(TableSource::create({.name = key,
                                            .columns = std::move(columns),
                                            .fqn = key,
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .node_type = "SUBQUERY"}));
}

}  // namespace ostrel::lineage::resolver
