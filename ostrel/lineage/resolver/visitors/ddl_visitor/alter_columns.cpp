// ALTER actions on single columns: ADD, MODIFY / CHANGE, ALTER COLUMN and DROP. History stays:
// a redefined or dropped column keeps its node, marked, and the edges that computed its old
// definition are marked superseded.
#include <optional>
#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// A missing expression gives nullopt rather than an empty text, so DEFAULT or COMMENT without a
// value clears the field it is assigned to.
std::optional<std::string> text_of(const sqlkit::Expr* node) {
  if (node == nullptr) return std::nullopt;
  return expr_sql_text(*node);
}

// Marks the TRANSFORM edges that end in the column and leaves edges of other types, such as
// RENAME, as they are. Nothing is removed, so the old definition can still be traced.
void supersede_transforms_into(GraphBuilder& graph, const LineageNode& column) {
  for (LineageEdge* edge : graph.edges_to(column.id)) {
    if (edge->type == EdgeType::TRANSFORM) edge->metadata["status"] = "superseded";
  }
}

}  // namespace

// Adds a column or takes up the node already there, then links the columns its computed expression
// reads. A definition of m.total computed from price and qty gives the TRANSFORM edges m.price ->
// m.total and m.qty -> m.total, both carrying the expression's text. Sources are looked up in the
// same table only.
LineageNode& DdlVisitor::add_column_with_computed(const std::string& tbl_fqn,
                                                  const sqlkit::Expr& col_def) {
  std::string col_name(col_def.name());
  std::string col_fqn = tbl_fqn + "." + col_name;
  auto [database, schema, ignored_name] = parse_fqn(tbl_fqn);
  std::optional<std::string> col_type;
  if (const sqlkit::Expr* kind = col_def.find_arg(key::kind).node())
    col_type = data_type_str(*kind);
  // An empty type text counts as no type, so the node never gets "" as its data type from here.
  if (col_type && col_type->empty()) col_type.reset();

  const sqlkit::Expr* computed = nullptr;
  for (const sqlkit::Expr* constraint : col_def.find_arg(key::constraints).list()) {
    if (constraint == nullptr || !constraint->is(exp::ColumnConstraint)) continue;
    const sqlkit::Expr* kind = constraint->find_arg(key::kind).node();
    if (kind == nullptr) continue;
    // The loop does not stop at a match: if several constraints are computed, the last one counts.
    if (const sqlkit::Expr* expression = computed_expression(*kind)) computed = expression;
  }

  LineageNode& column = graph().add_node({.name = col_name,
                                          .fqn = col_fqn,
                                          .table = tbl_fqn,
                                          .schema_name = schema,
                                          .database = database,
                                          .parent_id = tbl_fqn,
                                          .metadata = Json::object(),
                                          .data_type = col_type});
  // The node was passed with empty metadata, so "dropped" can only come from an earlier column of
  // the same name that is now being added again. The mark and the old expression text go, while
  // the edges superseded by the drop keep their mark unless the new expression restores them
  // below.
  if (column.metadata.value("status", "") == "dropped") {
    column.metadata.erase("status");
    column.metadata.erase("transform_expr");
  }
  // The column may be the first thing known of its table. An existing table node is left
  // untouched.
  if (graph().get_node_by_fqn(tbl_fqn) == nullptr) {
    graph().add_node({.type = NodeType::TABLE,
                      .name = last_name(tbl_fqn),
                      .fqn = tbl_fqn,
                      .table = tbl_fqn,
                      .schema_name = schema,
                      .database = database});
  }
  if (computed != nullptr) {
    std::string transform = expr_sql_text(*computed);
    column.metadata["transform_expr"] = transform;
    column.confidence = 1.0;
    for (const sqlkit::Expr* source : computed->find_all(exp::Column, false)) {
      LineageNode* source_node =
          graph().get_node_by_fqn(tbl_fqn + "." + std::string(source->name()));
      // A name that is not a known column of this table gets no edge, and no node is made up for
      // it.
      if (source_node == nullptr) continue;
      LineageEdge& edge = graph().add_edge({.source_id = source_node->id,
                                            .target_id = column.id,
                                            .type = EdgeType::TRANSFORM,
                                            .transform_expr = transform});
      // The edge may be one that an earlier MODIFY or DROP marked superseded. Stating the same
      // expression again makes it current, so the mark must go.
      edge.metadata.erase("status");
      // The id stays the one of the text the edge was added with.
      graph().edge_id(edge);
      // This has to follow the edge_id call, which reads the edge while it still holds its earlier
      // text.
      edge.transform_expr = transform;
    }
  }
  return column;
}

// Handles both a redefinition in place and a rename with a new definition. The old node is marked
// first, then add_column_with_computed writes the new definition, either onto the same node or
// onto one with the new name. A column not seen before is simply added.
void DdlVisitor::alter_modify_column(const sqlkit::Expr& action, const AlterTarget& target) {
  const sqlkit::Expr* col_def = action.this_();
  if (col_def == nullptr || !col_def->is(exp::ColumnDef)) return;
  const sqlkit::Expr* rename_from = action.find_arg(key::rename_from).node();
  std::string new_name(col_def->name());
  std::string old_name = rename_from != nullptr ? name_or_sql(*rename_from) : new_name;
  if (old_name.empty()) old_name = new_name;
  LineageNode* old_node = graph().get_node_by_fqn(target.old_table + "." + old_name);
  // CHANGE a b INT is a rename from a to b. CHANGE a a BIGINT also carries rename_from, but the
  // names are equal, so it is treated like MODIFY a BIGINT.
  bool is_rename = rename_from != nullptr && old_name != new_name;

  if (old_node != nullptr) {
    if (is_rename) {
      old_node->metadata["status"] = "renamed";
      old_node->metadata["renamed_to"] = new_name;
    } else {
      old_node->metadata["status"] = "modified";
      if (const sqlkit::Expr* kind = col_def->find_arg(key::kind).node()) {
        old_node->data_type = data_type_str(*kind);
      }
      // The statement gives the whole definition, so an attribute it leaves out is reset below. A
      // column with DEFAULT 5 and a comment that gets MODIFY a INT NOT NULL ends up not nullable,
      // with neither default nor description.
      bool stated_null = false;
      bool stated_default = false;
      bool stated_comment = false;
      for (const sqlkit::Expr* constraint : col_def->find_arg(key::constraints).list()) {
        if (constraint == nullptr || !constraint->is(exp::ColumnConstraint)) continue;
        const sqlkit::Expr* kind = constraint->find_arg(key::kind).node();
        if (kind == nullptr) continue;
        if (kind->is(exp::NotNullColumnConstraint)) {
          // One constraint class covers both NULL and NOT NULL, and allow_null tells them apart.
          old_node->is_nullable = kind->find_arg(key::allow_null).boolean();
          stated_null = true;
        } else if (kind->is(exp::DefaultColumnConstraint)) {
          old_node->default_value = text_of(kind->this_());
          stated_default = true;
        } else if (kind->is(exp::CommentColumnConstraint)) {
          std::optional<std::string> raw = text_of(kind->this_());
          old_node->description = raw ? std::optional(strip_enclosing_quotes(*raw)) : std::nullopt;
          stated_comment = true;
        }
      }
      if (!stated_null) old_node->is_nullable.reset();
      if (!stated_default) old_node->default_value.reset();
      if (!stated_comment) old_node->description.reset();
    }
    // This must come before add_column_with_computed. Run afterwards, it would mark the edges of
    // the new definition too whenever the column is modified in place.
    supersede_transforms_into(graph(), *old_node);
    // The new definition writes transform_expr only if it is computed, so without this a column
    // turned into a plain one would still show its old expression.
    old_node->metadata.erase("transform_expr");
  }
  LineageNode& new_node = add_column_with_computed(target.old_table, *col_def);
  if (old_node != nullptr && is_rename) {
    graph().add_edge(
        {.source_id = old_node->id, .target_id = new_node.id, .type = EdgeType::RENAME});
  }
}

// Changes only the attributes the action names and leaves the others, unlike alter_modify_column,
// which resets what is not stated.
void DdlVisitor::alter_column(const sqlkit::Expr& action, const AlterTarget& target) {
  const sqlkit::Expr* named = action.this_();
  if (named == nullptr) return;
  LineageNode& column = column_of(target.old_table, name_or_sql(*named));
  if (const sqlkit::Expr* dtype = action.find_arg(key::dtype).node()) {
    column.data_type = data_type_str(*dtype);
  }
  sqlkit::Arg allow_null = action.find_arg(key::allow_null);
  // DROP NOT NULL arrives as "drop" with "allow_null": it keeps the default, which only DROP
  // DEFAULT clears.
  if (action.find_arg(key::drop).boolean() && allow_null.is_null()) {
    column.default_value.reset();
  }
  if (const sqlkit::Expr* value = action.find_arg(key::default_).node()) {
    column.default_value = expr_sql_text(*value);
  }
  // The null test tells an absent flag from a stated false. Without it, a mere type change would
  // also write is_nullable.
  if (!allow_null.is_null()) column.is_nullable = allow_null.boolean();
  if (const sqlkit::Expr* collate = action.find_arg(key::collate).node()) {
    column.metadata["collation"] = expr_sql_text(*collate);
  }
  if (const sqlkit::Expr* using_expr = action.find_arg(key::using_).node()) {
    column.metadata["using"] = expr_sql_text(*using_expr);
  }
  if (const sqlkit::Expr* comment = action.find_arg(key::comment).node()) {
    column.description = expr_sql_text(*comment);
  }
  column.metadata["status"] = "altered";
}

// Marks the node and its edges instead of removing them. Incoming edges are marked only if they
// are TRANSFORM, outgoing ones whatever their type. An unknown column is ignored.
void DdlVisitor::alter_drop_column(const sqlkit::Expr& action, const AlterTarget& target) {
  const sqlkit::Expr* named = action.this_();
  if (named == nullptr) return;
  LineageNode* column = graph().get_node_by_fqn(target.old_table + "." + name_or_sql(*named));
  if (column == nullptr) return;
  column->metadata["status"] = "dropped";
  supersede_transforms_into(graph(), *column);
  for (LineageEdge* edge : graph().edges_from(column->id)) edge->metadata["status"] = "superseded";
}

}  // namespace ostrel::lineage::resolver
