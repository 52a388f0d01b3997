// CREATE TABLE column definitions: one column node each with its type, keys, default, comment
// and constraint metadata; REFERENCES as a foreign key, computed columns fed by the columns they
// read, composite types expanded into their fields.
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// SQL of the constraint's `this`, or null.
Json constraint_text(const sqlkit::Expr& constraint) {
  const sqlkit::Expr* value = constraint.this_();
  if (value == nullptr) return nullptr;
  return value->sql();
}

// What the constraints of one definition say about its column.
struct ColumnFacts {
  // The optionals stay unset when no constraint speaks of the fact, which keeps "not stated" apart
  // from false.
  std::optional<bool> is_nullable{};
  std::optional<bool> is_primary_key{};
  std::optional<bool> is_foreign_key{};
  std::optional<std::string> default_value{};
  std::optional<std::string> description{};
  // A plain pointer that is read again after the loop over the definitions, so the statement's
  // tree has to stay unchanged until then.
  const sqlkit::Expr* computed = nullptr;
  Json metadata = Json::object();
};

}  // namespace

// Works in two passes over the definitions: the first adds the column nodes, the second draws the
// TRANSFORM edges into computed columns. It relies on tbl_fqn, tbl_parts, partition_of_parent and
// column_defs, which earlier phases fill in. Entries of other kinds, such as table constraints,
// share the list and are passed over.
void DdlVisitor::add_column_definitions(CreateTableWork& work) {
  // Computed columns are connected once every definition has its node, so that an expression
  // may read a column declared after it.
  std::vector<std::pair<LineageNode*, const sqlkit::Expr*>> computed_columns;
  // Counts column definitions only, from 1: with a and b first, "c DECIMAL(10, 2), PRIMARY KEY
  // (a), d INT" gives c 3 and d 4.
  int ordinal = 0;
  for (const sqlkit::Expr* entry : work.column_defs) {
    if (!entry->is(exp::ColumnDef)) continue;
    ++ordinal;
    std::string col_name(entry->name());
    std::string col_fqn = work.tbl_fqn + "." + col_name;

    std::string type_text;
    if (const sqlkit::Expr* kind = entry->arg(key::kind).node()) type_text = data_type_str(*kind);
    // A partition may list a column without a type, which then takes the type of the parent's
    // column of the same name. The search ends at the first match, even if that column has no type
    // either.
    if (type_text.empty() && !work.partition_of_parent.empty()) {
      for (const LineageNode* parent_column : table_columns(work.partition_of_parent)) {
        if (parent_column->name != col_name) continue;
        if (parent_column->data_type && !parent_column->data_type->empty()) {
          type_text = *parent_column->data_type;
        }
        break;
      }
    }

    ColumnFacts facts;
    for (const sqlkit::Expr* element : entry->arg(key::constraints).list()) {
      if (element == nullptr || !element->is(exp::ColumnConstraint)) continue;
      const sqlkit::Expr* constraint = element->arg(key::kind).node();
      if (constraint == nullptr) continue;
      if (constraint->is(exp::NotNullColumnConstraint)) {
        // NULL and NOT NULL arrive as the same kind of constraint, told apart by allow_null: "b
        // VARCHAR(10) NULL" gives true, "a INT NOT NULL" gives false.
        facts.is_nullable = constraint->arg(key::allow_null).truthy();
      } else if (constraint->is(exp::PrimaryKeyColumnConstraint)) {
        facts.is_primary_key = true;
      } else if (constraint->is(exp::DefaultColumnConstraint)) {
        const sqlkit::Expr* value = constraint->this_();
        facts.default_value = value ? std::optional(value->sql()) : std::nullopt;
      } else if (const sqlkit::Expr* computed = computed_expression(*constraint)) {
        facts.computed = computed;
      } else if (constraint->is(exp::CommentColumnConstraint)) {
        const sqlkit::Expr* value = constraint->this_();
        facts.description =
            value ? std::optional(strip_enclosing_quotes(value->sql())) : std::nullopt;
      } else if (constraint->is(exp::AutoIncrementColumnConstraint)) {
        facts.metadata["auto_increment"] = true;
      } else if (constraint->is(exp::CharacterSetColumnConstraint)) {
        facts.metadata["character_set"] = constraint_text(*constraint);
      } else if (constraint->is(exp::UniqueColumnConstraint)) {
        facts.metadata["is_unique"] = true;
        // Constraints are applied in list order and the last one to speak of nulls wins: UNIQUE
        // alone ends as false, UNIQUE NULL as true.
        facts.is_nullable = false;
      } else if (constraint->is(exp::CheckColumnConstraint)) {
        facts.metadata["check"] = constraint_text(*constraint);
      } else if (constraint->is(exp::Reference)) {
        // The column's node does not exist yet, so the call writes the flag and the metadata into
        // the facts by reference, and add_node below receives them with the rest.
        apply_column_reference(work, col_fqn, *constraint, facts.is_foreign_key, facts.metadata);
      } else if (constraint->is(exp::CollateColumnConstraint)) {
        facts.metadata["collation"] = constraint_text(*constraint);
      }
    }

    // A comment that is empty once its quotes are stripped is stored as no description.
    if (facts.description && facts.description->empty()) facts.description.reset();
    LineageNode& column =
        graph().add_node({.type = NodeType::COLUMN,
                          .name = col_name,
                          .fqn = col_fqn,
                          .table = work.tbl_fqn,
                          .schema_name = work.tbl_parts.schema_name,
                          .database = work.tbl_parts.database,
                          .parent_id = work.tbl_fqn,
                          .metadata = std::move(facts.metadata),
                          .data_type = type_text.empty() ? std::nullopt : std::optional(type_text),
                          .is_nullable = facts.is_nullable,
                          .is_primary_key = facts.is_primary_key,
                          .is_foreign_key = facts.is_foreign_key,
                          .default_value = std::move(facts.default_value),
                          .ordinal = ordinal,
                          .description = std::move(facts.description)});
    if (facts.computed != nullptr) {
      column.metadata["transform_expr"] = facts.computed->sql();
      column.confidence = 1.0;
      // The node's address is kept while later definitions add more nodes, so the graph must not
      // move its nodes as it grows.
      computed_columns.emplace_back(&column, facts.computed);
    }
    // Takes the resolved type text, so a partition's column that got its type from the parent is
    // expanded as well.
    add_composite_fields(work, col_fqn, type_text);
  }

  // The edges carry the full expression: c INT AS (a + b) gives t.a -> t.c and t.b -> t.c, both
  // with "a + b".
  for (const auto& [column, expression] : computed_columns) {
    std::string transform = expression->sql();
    for (const sqlkit::Expr* read : expression->find_all(exp::Column)) {
      // Only the bare name of the column is used, so the lookup stays within this table whatever
      // qualifier the expression has. A name without a node gives no edge.
      const LineageNode* source =
          graph().get_node_by_fqn(work.tbl_fqn + "." + std::string(read->name()));
      if (source == nullptr) continue;
      graph().add_edge({.source_id = source->id,
                        .target_id = column->id,
                        .type = EdgeType::TRANSFORM,
                        .transform_expr = transform});
    }
  }
}

// Turns an inline REFERENCES into facts about the column, placeholders for the target and one
// relation. On t.a, REFERENCES p (x) points to p.x; REFERENCES p without a column points to the
// table p, and the "column" entry is null.
void DdlVisitor::apply_column_reference(const CreateTableWork& work, const std::string& col_fqn,
                                        const sqlkit::Expr& reference,
                                        std::optional<bool>& is_foreign_key, Json& metadata) {
  const sqlkit::Expr* target = reference.this_();
  std::string table_name;
  std::optional<std::string> column_name;
  if (target != nullptr && target->is(exp::Schema)) {
    if (const sqlkit::Expr* table = target->this_()) table_name = referenced_table_fqn(*table);
    std::span<sqlkit::Expr* const> columns = target->expressions();
    // An inline reference belongs to a single column, so only the first name of the list is read.
    if (!columns.empty() && columns[0] != nullptr && !columns[0]->name().empty()) {
      column_name = std::string(columns[0]->name());
    }
  } else if (target != nullptr && target->is(exp::Table)) {
    table_name = referenced_table_fqn(*target);
  }
  // Leaves before anything is written: without a table name the caller's flag and metadata stay as
  // they were.
  if (table_name.empty()) return;
  add_referenced_table_stub(table_name);
  std::string reference_fqn = column_name ? table_name + "." + *column_name : table_name;
  // Only an unknown column gets a node here, so one that an earlier CREATE TABLE defined keeps its
  // type and other facts. The table's placeholder is requested first because parent_id refers to
  // it.
  if (column_name && graph().get_node_by_fqn(reference_fqn) == nullptr) {
    graph().add_node({.type = NodeType::COLUMN,
                      .name = *column_name,
                      .fqn = reference_fqn,
                      .table = table_name,
                      .parent_id = table_name});
  }
  is_foreign_key = true;
  metadata["foreign_key"] = true;
  metadata["references"] = Json{{"table", table_name},
                                {"column", column_name ? Json(*column_name) : Json(nullptr)},
                                {"fqn", reference_fqn}};
  // The source is given by its full name because the referencing column's node is added only after
  // this call returns.
  record_relation(
      Relation{.source_id = col_fqn,
               .target_id = reference_fqn,
               .metadata = Json{{"source_table", work.tbl_fqn}, {"target_table", table_name}}});
}

// Looks the type up in lower case, so ADDRESS_T finds address_t. If the type has an element entry,
// such as addr_list -> address_t, the element's fields are used; otherwise, or when the element
// has no fields, the type's own are. A type without an entry adds nothing, which is the normal
// case for INT and the like.
void DdlVisitor::add_composite_fields(const CreateTableWork& work, const std::string& col_fqn,
                                      const std::string& type_text) {
  const GraphBuilder& builder = graph();
  std::string composite = text::lower(type_text);
  std::string element;
  if (auto found = builder.composite_type_element.find(composite);
      found != builder.composite_type_element.end()) {
    element = found->second;
  }
  const std::vector<std::string>* fields = nullptr;
  if (auto found = builder.composite_type_fields.find(element);
      !element.empty() && found != builder.composite_type_fields.end() && !found->second.empty()) {
    fields = &found->second;
  } else if (auto own = builder.composite_type_fields.find(composite);
             own != builder.composite_type_fields.end()) {
    fields = &own->second;
  }
  if (fields == nullptr) return;
  const std::map<std::string, std::string>* types = nullptr;
  if (auto found = builder.composite_type_dtypes.find(element.empty() ? composite : element);
      found != builder.composite_type_dtypes.end()) {
    types = &found->second;
  }
  for (const std::string& field : *fields) {
    std::optional<std::string> field_type;
    if (types != nullptr) {
      // An empty recorded type counts as none, so the field's data_type stays unset.
      if (auto found = types->find(field); found != types->end() && !found->second.empty()) {
        field_type = found->second;
      }
    }
    // Here table holds the column's full name and parent_id the table's: field street of t.home
    // has table "t.home" and parent "t".
    graph().add_node({.type = NodeType::FIELD,
                      .name = field,
                      .fqn = col_fqn + "." + field,
                      .table = col_fqn,
                      .schema_name = work.tbl_parts.schema_name,
                      .database = work.tbl_parts.database,
                      .parent_id = work.tbl_fqn,
                      .data_type = field_type});
  }
}

}  // namespace ostrel::lineage::resolver
