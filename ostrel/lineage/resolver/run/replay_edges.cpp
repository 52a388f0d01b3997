// The data flow inside routine bodies that the style parsers extracted, replayed into the graph:
// variables written into table columns, variables and columns feeding one another, literals
// assigned to variables, and the FILTER edges of conditions. Each edge is written once.
#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/lineage/resolver/run/side_fields.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::resolver {

namespace {

using protocol::VariableEdge;

// Absent and empty read the same through this. The static string gives the returned reference
// something to refer to; code that must tell the two apart tests the optional itself.
const std::string& text_of(const std::optional<std::string>& value) {
  static const std::string none;
  return value ? *value : none;
}

// Without a routine the object stays empty and does not carry an empty name.
Json subprogram_metadata(const std::string& subprogram) {
  Json metadata = Json::object();
  if (!subprogram.empty()) metadata["subprogram"] = subprogram;
  return metadata;
}

// Branch keys, then the entry's own direction, control flow and exception condition, then the
// routine.
Json edge_metadata(const VariableEdge& entry, const std::string& subprogram) {
  Json metadata = Json::object();
  const std::string& branch_condition = text_of(entry.branch_condition);
  // branch_result is written even when empty, but only together with a condition.
  if (!branch_condition.empty()) {
    metadata["control_flow"] = "branch";
    metadata["branch_condition"] = branch_condition;
    metadata["branch_result"] = text_of(entry.branch_result);
  }
  const std::pair<const char*, const std::optional<std::string>*> keys[] = {
      {"direction", &entry.direction},
      {"control_flow", &entry.control_flow},
      {"exception_condition", &entry.exception_condition}};
  // Runs after the branch keys so that the entry's own control flow replaces "branch": with
  // condition x > 1 and control flow "if", the edge says "if".
  for (const auto& [key, value] : keys) {
    if (!text_of(*value).empty()) metadata[key] = **value;
  }
  if (!subprogram.empty()) metadata["subprogram"] = subprogram;
  return metadata;
}

// Handles one entry at a time. Entries build on the nodes earlier ones created, and
// run_.seen_edges, shared through the run, keeps an edge from being drawn twice.
class Replay {
 public:
  explicit Replay(RunState& run) : run_(run) {}

  // The first shape that fits decides: a table wins over a source and target pair, and the pair
  // over a literal. The condition is then handled as well, unless a star source ended the entry.
  void entry(const VariableEdge& entry) {
    const std::string& subprogram = text_of(entry.subprogram);
    if (entry.table) {
      table_column(entry, subprogram);
    } else if (entry.src_fqn && entry.tgt_fqn) {
      if (!variable_flow(entry, subprogram)) return;
    } else if (entry.literal_value && entry.tgt_fqn) {
      literal(entry, subprogram);
    }
    if (entry.condition) condition(entry, subprogram);
  }

 private:
  // Sees declared variables alone; the result is null for anything else.
  LineageNode* variable(const std::string& key) const {
    LineageNode* const* found = run_.proc_variables.find(key);
    return found == nullptr ? nullptr : *found;
  }

  // The registry goes first, so a variable is preferred to another graph node that answers to the
  // same name.
  LineageNode* variable_or_node(const std::string& key) const {
    if (LineageNode* found = variable(key)) return found;
    return find_node(run_, key);
  }

  // __col_N__ as the N-th column the metadata lists for the table, counted from 0.
  std::optional<std::string> mapped_placeholder(const std::string& table,
                                                const std::string& column) const {
    if (!run_.effective_metadata) return std::nullopt;
    // The limit of nine digits keeps the number within what stoul can return.
    static const Regex placeholder(R"(__col_(\d{1,9})__)");
    auto match = placeholder.match(column);
    if (!match) return std::nullopt;
    auto [database, schema, name] = parse_fqn_parts(table);
    metadata::ColumnList columns = run_.effective_metadata->get_columns(name, schema, database);
    std::size_t position = std::stoul(match->group(1));
    // Without a column list, or with a position past its end, the placeholder stays unmapped: in a
    // table of three columns __col_2__ is the last that maps.
    if (!columns || position >= columns->size()) return std::nullopt;
    return (*columns)[position].name;
  }

  void table_column(const VariableEdge& entry, const std::string& subprogram) {
    // The full name is tried before the plain one. If neither is registered the entry is dropped
    // before any table or column node is made.
    const std::string& var_key = entry.var_fqn ? *entry.var_fqn : text_of(entry.var);
    LineageNode* source = variable(var_key);
    if (source == nullptr) source = variable(text_of(entry.var));
    if (source == nullptr) return;
    const std::string& table = text_of(entry.table);
    std::string column = text_of(entry.column);
    bool placeholder = column.starts_with("__col_");
    // A mapped name is treated like a written one, with confidence 1.0. An unmapped placeholder
    // keeps its text and gets 0.0 if its node is created here.
    if (placeholder) {
      if (std::optional<std::string> mapped = mapped_placeholder(table, column)) {
        column = *mapped;
        placeholder = false;
      }
    }
    std::string column_fqn = col_fqn(table, column);
    LineageNode* target = find_node(run_, column_fqn);
    // The container is ensured first, because the column names it as its parent.
    if (target == nullptr) {
      ensure_table_node(run_, table);
      target = &append_node(run_, {.type = NodeType::COLUMN,
                                   .name = column,
                                   .fqn = column_fqn,
                                   .table = table,
                                   .confidence = placeholder ? 0.0 : 1.0,
                                   .parent_id = table});
    }
    // The empty third part keeps these keys apart from flow edges, which are keyed by transform.
    // The routine is not in the key, so the first entry's routine stays on the edge.
    if (!run_.seen_edges.insert({source->id, target->id, std::nullopt}).second) return;
    append_edge(run_, {.source_id = source->id,
                       .target_id = target->id,
                       .metadata = subprogram_metadata(subprogram)});
  }

  // AGGREGATION outranks the transform; otherwise a non-empty transform is what separates
  // TRANSFORM from DIRECT.
  static EdgeType flow_type(const VariableEdge& entry, const std::string& transform) {
    if (entry.edge_type == "AGGREGATION") return EdgeType::AGGREGATION;
    return transform.empty() ? EdgeType::DIRECT : EdgeType::TRANSFORM;
  }

  // Finds the source or creates it as a column. The split is at the last dot, so db.t.c becomes
  // column c of table db.t; a name without a dot has no table to live in and gives null.
  LineageNode* flow_source(const std::string& src_fqn) {
    if (LineageNode* found = find_node(run_, src_fqn)) return found;
    std::size_t dot = src_fqn.rfind('.');
    if (dot == std::string::npos) return nullptr;
    std::string table = src_fqn.substr(0, dot);
    ensure_table_node(run_, table);
    return &append_node(run_, {.type = NodeType::COLUMN,
                               .name = src_fqn.substr(dot + 1),
                               .fqn = src_fqn,
                               .table = table,
                               .parent_id = table});
  }

  // False when the entry ends here (a star source).
  bool variable_flow(const VariableEdge& entry, const std::string& subprogram) {
    const std::string& src_fqn = text_of(entry.src_fqn);
    const std::string& tgt_fqn = text_of(entry.tgt_fqn);
    LineageNode* source = variable(src_fqn);
    // Only a name that is not itself a registered variable is read as a star.
    if (source == nullptr && src_fqn.ends_with(".*")) {
      star_flow(entry, subprogram, src_fqn.substr(0, src_fqn.size() - 2), tgt_fqn);
      return false;
    }
    // The column may be created even if no flow edge follows. A conditional entry relies on that:
    // condition() runs next and finds the new node by its full name.
    if (source == nullptr) source = flow_source(src_fqn);
    LineageNode* target = variable_or_node(tgt_fqn);
    // True lets the caller go on to the condition. An entry with condition text gets its FILTER
    // edge there and no flow edge here.
    if (source == nullptr || target == nullptr || !text_of(entry.condition).empty()) return true;
    const std::string& transform = text_of(entry.transform_expr);
    // The edge type is not in the key, so of two entries with the same ends and transform the
    // first one's type stays.
    if (!run_.seen_edges.insert({source->id, target->id, transform}).second) return true;
    append_edge(run_, {.source_id = source->id,
                       .target_id = target->id,
                       .type = flow_type(entry, transform),
                       .transform_expr = transform,
                       .metadata = edge_metadata(entry, subprogram)});
    return true;
  }

  // One star node per table, shared by aggregates, tables without known columns and condition
  // targets.
  LineageNode& star_node(const std::string& table) {
    std::string fqn = table + ".*";
    if (LineageNode* existing = find_node(run_, fqn)) return *existing;
    return append_node(
        run_,
        {.type = NodeType::COLUMN, .name = "*", .fqn = fqn, .table = table, .parent_id = table});
  }

  void star_edge(const LineageNode& source, const LineageNode& target, EdgeType type,
                 const std::string& transform, const std::string& subprogram) {
    if (!run_.seen_edges.insert({source.id, target.id, transform}).second) return;
    append_edge(run_, {.source_id = source.id,
                       .target_id = target.id,
                       .type = type,
                       .transform_expr = transform,
                       .metadata = subprogram_metadata(subprogram)});
  }

  void star_flow(const VariableEdge& entry, const std::string& subprogram, const std::string& table,
                 const std::string& tgt_fqn) {
    LineageNode* target = variable_or_node(tgt_fqn);
    if (target == nullptr) return;
    const std::string& transform = text_of(entry.transform_expr);
    // An aggregate draws a single edge from the star node, not one from each column.
    if (entry.edge_type == "AGGREGATION") {
      star_edge(star_node(table), *target, EdgeType::AGGREGATION, transform, subprogram);
      return;
    }
    // Only columns already in the graph take part; columns added later get no edge from this
    // entry. A table with none yet falls back to its star node.
    std::vector<LineageNode*> columns;
    for (LineageNode* node : columns_of(table)) columns.push_back(node);
    if (columns.empty()) columns.push_back(&star_node(table));
    for (LineageNode* column : columns) {
      star_edge(*column, *target, EdgeType::DIRECT, transform, subprogram);
    }
  }

  // The table's COLUMN nodes by parent, in graph order.
  std::vector<LineageNode*> columns_of(const std::string& table) {
    std::vector<LineageNode*> columns;
    for (LineageNode& node : run_.graph.nodes) {
      // Removed nodes can still stand in the graph's list, so they have to be filtered out here.
      if (node.type == NodeType::COLUMN && node.parent_id == table &&
          !run_.builder.is_removed(node)) {
        columns.push_back(&node);
      }
    }
    return columns;
  }

  void literal(const VariableEdge& entry, const std::string& subprogram) {
    // The target must be a registered variable, looked up by full name and then by tgt_var; a
    // table column is not accepted.
    LineageNode* target = variable(text_of(entry.tgt_fqn));
    if (target == nullptr) target = variable(text_of(entry.tgt_var));
    if (target == nullptr) return;
    const std::string& value = *entry.literal_value;
    // Literals are shared by value: each assignment of 0 starts from the one node __constants__.0.
    std::string fqn = col_fqn("__constants__", value);
    LineageNode* node = find_node(run_, fqn);
    if (node == nullptr) {
      node = &append_node(run_, {.type = NodeType::LITERAL,
                                 .name = value,
                                 .fqn = fqn,
                                 .parent_id = std::string("__constants__")});
    }
    // One edge per literal and variable. If 0 is assigned to p.v in two branches, the first
    // assignment's branch facts stay on the edge.
    if (!run_.seen_edges.insert({node->id, target->id, std::nullopt}).second) return;
    const std::string& transform = text_of(entry.transform_expr);
    // Filed under its transform too: the pass over RETURN expressions draws the same edge.
    if (!transform.empty()) run_.seen_edges.insert({node->id, target->id, transform});
    append_edge(run_, {.source_id = node->id,
                       .target_id = target->id,
                       .type = flow_type(entry, transform),
                       .transform_expr = transform,
                       .metadata = edge_metadata(entry, subprogram)});
  }

  void condition(const VariableEdge& entry, const std::string& subprogram) {
    const std::string& src_text = text_of(entry.src_fqn);
    const std::string& tgt_text = text_of(entry.tgt_fqn);
    const std::string& condition_text = text_of(entry.condition);
    LineageNode* source = variable(src_text);
    // A dotted name gets two more tries: its last part as a bare variable name, then any graph
    // node with the full name. An undotted name is looked up in the registry alone.
    if (source == nullptr && src_text.find('.') != std::string::npos) {
      source = variable(last_name(src_text));
      if (source == nullptr) source = find_node(run_, src_text);
    }
    LineageNode* target = variable_or_node(tgt_text);
    // A missing star target is created; any other unknown target leaves the entry without a FILTER
    // edge.
    if (target == nullptr && tgt_text.ends_with(".*")) {
      target = &star_node(tgt_text.substr(0, tgt_text.size() - 2));
    }
    if (source == nullptr || target == nullptr) return;
    // The condition text is part of the key, so two different conditions between the same nodes
    // give two edges.
    if (!run_.seen_edges.insert({source->id, target->id, condition_text}).second) return;
    append_edge(run_, {.source_id = source->id,
                       .target_id = target->id,
                       .type = EdgeType::FILTER,
                       .condition = condition_text,
                       .metadata = subprogram_metadata(subprogram)});
  }

  RunState& run_;
};

}  // namespace

void replay_variable_edges(RunState& run, const NormalizedAST& ast) {
  if (ast.extra.pkg_var_edges) {
    // Entries are replayed in their listed order, since a star source expands to columns that
    // earlier entries may have created.
    Replay replay(run);
    for (const VariableEdge& entry : *ast.extra.pkg_var_edges) replay.entry(entry);
  }
  // Done even when there are no edges to replay: the first record becomes the current routine for
  // the phases that follow. An empty list leaves the context unchanged.
  if (ast.extra.subprograms && !ast.extra.subprograms->empty()) {
    run.context.current_subprogram = field_text(ast.extra.subprograms->front().name);
  }
}

}  // namespace ostrel::lineage::resolver
