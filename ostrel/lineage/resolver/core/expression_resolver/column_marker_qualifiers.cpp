// Column references whose qualifier is a marker rather than a table: trigger NEW and OLD rows,
// sequence pseudo-columns, object attributes through a table alias, and the rows and variables of
// procedural loops.
#include "ostrel/lineage/resolver/core/expression_resolver/column_ref.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;

namespace {

// Whether upper-casing `name` gives `upper`, a name of ASCII capitals. A character past ASCII
// upper-cases to a text with a byte past ASCII, or to I, S, SS, ST or one starting with F, none
// of which the names asked about hold, so such a byte never matches.
bool upper_cases_to(std::string_view name, std::string_view upper) {
  if (name.size() != upper.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// The row prefix is followed by the field or the end: cursor c1 never takes c10's fields.
bool belongs_to_row(const LineageNode& node, const std::string& row_prefix,
                    const std::string& col_lower) {
  if (node.table.empty() || !node.table.starts_with(row_prefix)) return false;
  if (node.table.size() > row_prefix.size() && node.table[row_prefix.size()] != '.') return false;
  return text::lower(node.name) == col_lower;
}

}  // namespace

ExpressionResolver::StepResult ExpressionResolver::trigger_pseudo_record(const ColumnRef& ref) {
  if (!context_.trigger_context) return std::nullopt;
  std::string qualifier = text::upper(ref.table_name);
  if (qualifier != "NEW" && qualifier != "OLD") return std::nullopt;
  const TriggerContext& trigger = *context_.trigger_context;
  bool is_new = qualifier == "NEW";
  std::string synthetic_name = std::string(is_new ? "__new" : "__old") + "_" + ref.col_name;
  std::string synthetic_fqn = trigger.trigger_name + "." + synthetic_name;
  if (LineageNode* known = graph_.get_node_by_fqn(synthetic_fqn)) return detail::one(known);

  LineageNode& synthetic = graph_.add_node({.type = NodeType::COLUMN,
                                            .name = synthetic_name,
                                            .fqn = synthetic_fqn,
                                            .table = trigger.trigger_name,
                                            .parent_id = trigger.trigger_name,
                                            .metadata = Json{{"trigger_pseudo", qualifier}}});
  std::string source_fqn = trigger.source_table + "." + ref.col_name;
  LineageNode* source = graph_.get_node_by_fqn(source_fqn);
  if (source == nullptr) {
    find_or_add({.type = NodeType::TABLE,
                 .name = trigger.source_table,
                 .fqn = trigger.source_table,
                 .table = trigger.source_table});
    source = &graph_.add_node({.type = NodeType::COLUMN,
                               .name = ref.col_name,
                               .fqn = source_fqn,
                               .table = trigger.source_table,
                               .parent_id = trigger.source_table});
  }
  // A copied OLD value is data like a NEW one; in a condition the statement makes it a filter.
  graph_.add_edge({.source_id = source->id,
                   .target_id = synthetic.id,
                   .type = EdgeType::DIRECT,
                   .metadata = Json{{"execution", "on_trigger"}}});
  return detail::one(&synthetic);
}

ExpressionResolver::StepResult ExpressionResolver::sequence_pseudo_column(const ColumnRef& ref) {
  if (ref.table_name.empty()) return std::nullopt;
  if (!upper_cases_to(ref.col_name, "NEXTVAL") && !upper_cases_to(ref.col_name, "CURRVAL")) {
    return std::nullopt;
  }
  if (text::lower(strategy_.grammar()).find("oracle") == std::string::npos) {
    return std::nullopt;
  }
  find_or_add({.type = NodeType::SEQUENCE,
               .name = last_name(ref.table_name),
               .fqn = ref.table_name,
               .table = ref.table_name});
  return detail::one(&find_or_add({.type = NodeType::COLUMN,
                                   .name = ref.col_name,
                                   .fqn = ref.table_name + "." + ref.col_name,
                                   .table = ref.table_name,
                                   .parent_id = ref.table_name,
                                   .metadata = Json{{"pseudocolumn", true}}}));
}

ExpressionResolver::StepResult ExpressionResolver::object_attribute(const ColumnRef& ref,
                                                                    Scope& scope) {
  // Where columns hold structs, alias.column.field is a field path.
  if (!ref.has_db || ref.table_name.empty() || detail::has_struct_fields(strategy_.grammar())) {
    return std::nullopt;
  }
  std::string qualifier = text::lower(ref.db_name);
  // Sources are filed under their lower-cased names.
  TableSource* table = scope.get_table(qualifier);
  if (table == nullptr) return std::nullopt;
  std::string object_fqn = table->fqn + "." + ref.table_name;
  if (scope.lookup_column(table->name, ref.table_name).empty()) {
    graph_.add_node({.type = NodeType::TABLE,
                     .name = last_name(table->fqn),
                     .fqn = table->fqn,
                     .table = table->fqn});
    find_or_add({.type = NodeType::COLUMN,
                 .name = ref.table_name,
                 .fqn = object_fqn,
                 .table = table->fqn,
                 .parent_id = table->fqn});
  }
  return detail::one(&find_or_add({.type = NodeType::COLUMN,
                                   .name = ref.col_name,
                                   .fqn = object_fqn + "." + ref.col_name,
                                   .table = table->fqn,
                                   .parent_id = object_fqn,
                                   .metadata = Json{{"complex_attribute", true}}}));
}

ExpressionResolver::StepResult ExpressionResolver::loop_row_field(const ColumnRef& ref,
                                                                  Scope& scope) {
  const std::string& alias = ref.tbl_alias;
  if (alias.starts_with("__cursor__")) {
    // "__cursor__" + the cursor's name; a routine that declared a cursor of a name another
    // routine declared before has a table of its own, "_<n>" past the name, n growing with
    // each: the one with the highest n is the cursor declared last.
    std::string row_prefix = alias;
    for (unsigned long long n = context_.cursor_table_counter; n > 1; --n) {
      std::string own = alias + "_" + std::to_string(n);
      if (!graph_.nodes_of_table(own).empty()) {
        row_prefix = std::move(own);
        break;
      }
    }
    std::string col_lower = text::lower(ref.col_name);
    // The cursor's own table first, through the builder's index; variables and nested row
    // tables after.
    for (LineageNode* node : graph_.nodes_of_table(row_prefix)) {
      if (belongs_to_row(*node, row_prefix, col_lower)) return detail::one(node);
    }
    for (const auto& [key, node] : scope.root().variables()) {
      if (node != nullptr && belongs_to_row(*node, row_prefix, col_lower)) return detail::one(node);
    }
    for (LineageNode& node : graph_.graph().nodes) {
      if (!graph_.is_removed(node) && belongs_to_row(node, row_prefix, col_lower)) {
        return detail::one(&node);
      }
    }
  }
  if (alias.starts_with("__bulk__")) {
    if (LineageNode* element = graph_.get_node_by_fqn(alias + "." + ref.col_name)) {
      return detail::one(element);
    }
  }
  if (alias == "__variables__") {
    return detail::one(&find_or_add({.type = NodeType::VARIABLE,
                                     .name = ref.col_name,
                                     .fqn = "__variables__." + ref.col_name,
                                     .table = "__variables__",
                                     .parent_id = "__variables__",
                                     .direction = "LOCAL"}));
  }
  return std::nullopt;
}

}  // namespace ostrel::lineage::resolver
