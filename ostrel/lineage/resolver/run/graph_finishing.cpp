// The closing passes of a run: cross-procedure edges and recursion marks, placeholder columns
// merged into real ones, foreign keys completed, record columns of functions folded, orphan
// built-in variables and trigger pseudo tables dropped, database-link servers, the explorer tree.
// Removals go through the builder's tombstones; the lists are compacted once, before the tree.
#include <algorithm>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/metadata_tree_builder/metadata_tree_builder.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Whether a node is removed is checked just before its visit, so nodes tombstoned by earlier
// passes or earlier visits are passed over.
template <class Visit>
void for_each_live_node(RunState& run, Visit&& visit) {
  for (LineageNode& node : run.graph.nodes) {
    if (!run.builder.is_removed(node)) visit(node);
  }
}

template <class Visit>
void for_each_live_edge(RunState& run, Visit&& visit) {
  for (LineageEdge& edge : run.graph.edges) {
    if (!run.builder.is_removed(edge)) visit(edge);
  }
}

// The 0-based position among the real columns a placeholder stands for: _colN is the N-th
// column (counted from 1), __col_N__ the one at position N. None for any other name.
std::optional<std::size_t> placeholder_position(const LineageNode& node) {
  // At most nine digits are matched, so the number always fits what std::stoul returns.
  static const Regex select_placeholder(R"(_col(\d{1,9}))");
  static const Regex positional_placeholder(R"(__col_(\d{1,9})__)");
  // Both forms begin with "_col"; most columns are neither and skip the patterns.
  if (!node.name.starts_with("_col") && !node.name.starts_with("__col_")) return std::nullopt;
  // This form counts at any confidence, and its number is used as it stands: __col_2__ gives
  // position 2, the third column.
  if (auto match = positional_placeholder.fullmatch(node.name)) {
    return std::stoul(match->group(1));
  }
  // The _colN form counts only at confidence 0. A column of that name with a higher confidence is
  // not taken for a placeholder.
  if (node.confidence != 0.0) return std::nullopt;
  if (auto match = select_placeholder.fullmatch(node.name)) {
    std::size_t number = std::stoul(match->group(1));
    // Counting starts at 1, so _col0 stands for nothing, and subtracting 1 from the unsigned 0
    // would wrap to a huge position.
    if (number == 0) return std::nullopt;
    // For example, _col3 gives position 2.
    return number - 1;
  }
  return std::nullopt;
}

// Decides which columns are counted when a placeholder's position is looked up. A column named
// _col1 with confidence 1 is neither real nor a placeholder, so merging leaves it alone.
bool is_real_column(const LineageNode& node) {
  return node.confidence >= 1.0 && node.name != "*" && !node.name.starts_with("_col") &&
         !node.name.starts_with("__col_");
}

// Leaves out columns of tables whose names begin with two underscores, such as __join_0__ or
// __insert_src__.
bool is_placeholder_candidate(const LineageNode& node) {
  return node.type == NodeType::COLUMN && !node.table.empty() && !node.table.starts_with("__");
}

// Matches OLD and NEW in any letter case, as whole names: old and New match, old_id does not.
bool is_record_name(std::string_view name) {
  // ASCII text upper-cases letter by letter, so it needs no case mapping.
  const bool ascii = std::all_of(name.begin(), name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    // Compares lengths as well as letters, and raises only the letters of the name, so word must
    // be given in upper case.
    auto spells = [&](std::string_view word) {
      return std::equal(name.begin(), name.end(), word.begin(), word.end(), [](char c, char w) {
        return (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == w;
      });
    };
    return spells("OLD") || spells("NEW");
  }
  std::string upper = text::upper(name);
  return upper == "OLD" || upper == "NEW";
}

// A missing key, or a value that is not a boolean, such as the string "true", counts as false. The
// type check comes first because get<bool> would throw on other types.
bool is_true(const RecordMetadata& metadata, const char* key) {
  auto found = metadata.find(key);
  return found != metadata.end() && found->is_boolean() && found->get<bool>();
}

// The nodes the closing passes work on, found in one look at every node; most graphs have few
// or none. Each pass checks that its nodes are still live when it comes to them.
struct ClosingCandidates {
  // Only says that merging is worth a walk; merge_placeholders collects the placeholders itself.
  bool has_placeholder = false;
  std::vector<LineageNode*> key_columns;        // primary-key columns
  std::vector<LineageNode*> record_columns;     // OLD or NEW columns under a named parent
  std::vector<LineageNode*> builtin_variables;  // marked built-in
  std::vector<LineageNode*> record_tables;      // OLD or NEW tables not from DDL
};

// Sorts the live nodes into the lists by type. The pointers stay good through the closing passes
// because removal there only sets tombstones; they must not be used after drop_removed_entries.
ClosingCandidates find_closing_candidates(RunState& run) {
  ClosingCandidates found;
  for_each_live_node(run, [&](LineageNode& node) {
    switch (node.type) {
      case NodeType::COLUMN:
        // Once one placeholder is found, the name patterns are not tried again for the remaining
        // columns.
        if (!found.has_placeholder && is_placeholder_candidate(node)) {
          found.has_placeholder = placeholder_position(node).has_value();
        }
        if (node.is_primary_key.value_or(false)) found.key_columns.push_back(&node);
        // The parent must be set, not empty and not begin with two underscores. Whether it is a
        // function is checked later, in fold_function_record_columns.
        if (is_record_name(node.name) && node.parent_id && !node.parent_id->empty() &&
            !node.parent_id->starts_with("__")) {
          found.record_columns.push_back(&node);
        }
        break;
      case NodeType::VARIABLE:
        if (is_true(node.metadata, "builtin")) found.builtin_variables.push_back(&node);
        break;
      case NodeType::TABLE:
        if (is_record_name(node.name) && !is_true(node.metadata, "_from_ddl")) {
          found.record_tables.push_back(&node);
        }
        break;
      default:
        break;
    }
  });
  return found;
}

// Checks again for removal, because a pass that ran earlier may have removed a node collected at
// the start.
template <class Visit>
void for_each_live(RunState& run, const std::vector<LineageNode*>& nodes, Visit&& visit) {
  for (LineageNode* node : nodes) {
    if (!run.builder.is_removed(*node)) visit(*node);
  }
}

// Moves the edges of each placeholder to the real column at its position in the same table, then
// removes the placeholder.
void merge_placeholders(RunState& run, const ClosingCandidates& candidates) {
  if (!candidates.has_placeholder) return;
  struct TableColumns {
    std::vector<LineageNode*> real;
    std::vector<std::pair<std::size_t, LineageNode*>> placeholders;
  };
  // Real columns are listed in the order of the graph's nodes, and that order is what a position
  // counts.
  std::unordered_map<std::string, TableColumns> tables;
  for_each_live_node(run, [&](LineageNode& node) {
    if (!is_placeholder_candidate(node)) return;
    if (std::optional<std::size_t> position = placeholder_position(node)) {
      tables[node.table].placeholders.emplace_back(*position, &node);
    } else if (is_real_column(node)) {
      tables[node.table].real.push_back(&node);
    }
  });
  for (auto& [table, columns] : tables) {
    for (const auto& [position, placeholder] : columns.placeholders) {
      // With real columns id and name, _col2 has position 1 and becomes name, while _col5 has
      // position 4 and stays as it is.
      if (position >= columns.real.size()) continue;
      const std::string& real_id = columns.real[position]->id;
      // An edge from the placeholder to itself moves at both ends.
      for (LineageEdge* edge : run.builder.edges_from(placeholder->id)) {
        std::string target = edge->target_id == placeholder->id ? real_id : edge->target_id;
        run.builder.repoint_edge(*edge, real_id, std::move(target), EdgeIdRule::KEEP);
      }
      // Edges that began at the placeholder were moved above, self-edges at both ends, so the ones
      // left here come from other nodes and keep their source.
      for (LineageEdge* edge : run.builder.edges_to(placeholder->id)) {
        run.builder.repoint_edge(*edge, edge->source_id, real_id, EdgeIdRule::KEEP);
      }
      // Removed last, when its edges have already been moved to the real column.
      run.builder.remove_node(*placeholder);
    }
  }
}

// Fills in the column for foreign keys that name just a table, using that table's primary key.
void complete_foreign_keys(RunState& run, const ClosingCandidates& candidates) {
  std::unordered_map<std::string, const LineageNode*> first_key_column;
  // try_emplace keeps the first key column met, so a key over (a, b) is represented by a.
  for_each_live(run, candidates.key_columns,
                [&](LineageNode& node) { first_key_column.try_emplace(node.table, &node); });
  for (Relation& relation : run.graph.relations) {
    if (relation.type != RelationType::FOREIGN_KEY) continue;
    // A target with a dot in it is left as it stands; only undotted names are looked up as tables.
    if (relation.target_id.find('.') != std::string::npos) continue;
    auto key_column = first_key_column.find(relation.target_id);
    if (key_column == first_key_column.end()) continue;
    // With key column id, the target orders becomes orders.id. This holds even when the source
    // node is not found; only the details on that node are then left out.
    relation.target_id = key_column->second->fqn;
    LineageNode* source = find_node(run, relation.source_id);
    if (source == nullptr) continue;
    // The node's reference details are completed only when a non-empty object is already there;
    // none is created.
    auto references = source->metadata.find("references");
    if (references == source->metadata.end() || !references->is_object() || references->empty()) {
      continue;
    }
    (*references)["column"] = key_column->second->name;
    (*references)["fqn"] = key_column->second->fqn;
  }
}

// Looks in one direction only: an edge from target to source does not count.
bool has_edge_between(const RunState& run, const std::string& source, const std::string& target) {
  for (const LineageEdge* edge : run.builder.edges_from(source)) {
    if (edge->target_id == target) return true;
  }
  return false;
}

// Replaces a function's own OLD or NEW column, which stands for a whole row, with edges from the
// columns of that row to the function's __return__ node.
void fold_function_record_columns(RunState& run, const ClosingCandidates& candidates) {
  std::vector<LineageNode*> records;
  for_each_live(run, candidates.record_columns, [&](LineageNode& node) {
    const LineageNode* parent = find_node(run, *node.parent_id);
    if (parent != nullptr && parent->type == NodeType::FUNCTION) records.push_back(&node);
  });
  if (records.empty()) return;

  // Groups columns by their parent id in upper case, so parents old and OLD share one list.
  std::unordered_map<std::string, std::vector<const LineageNode*>> columns_by_record;
  for_each_live_node(run, [&](LineageNode& node) {
    if (node.type != NodeType::COLUMN || !node.parent_id || node.parent_id->empty()) return;
    std::string upper = text::upper(*node.parent_id);
    if (upper == "OLD" || upper == "NEW") columns_by_record[upper].push_back(&node);
  });
  std::unordered_set<const LineageNode*> dropped;
  for (LineageNode* record : records) {
    const LineageNode* return_node = find_node(run, *record->parent_id + ".__return__");
    auto columns = columns_by_record.find(text::upper(record->name));
    // Without a return node or any columns to link, the record is not put in dropped and keeps its
    // node and edges.
    if (return_node == nullptr || columns == columns_by_record.end()) continue;
    for (const LineageNode* column : columns->second) {
      // A column that already feeds the return node gets no second edge.
      if (has_edge_between(run, column->id, return_node->id)) continue;
      Json metadata = Json::object();
      metadata["subprogram"] = *record->parent_id;
      run.graph.add_edge(LineageEdge::create({.source_id = column->id,
                                              .target_id = return_node->id,
                                              .metadata = std::move(metadata)}));
    }
    dropped.insert(record);
  }
  // Only records whose columns were handled above lose their edges. The edges go before the nodes,
  // so no live edge is left on a removed node.
  for (LineageNode* record : records) {
    if (!dropped.contains(record)) continue;
    for (LineageEdge* edge : run.builder.edges_from(record->id)) run.builder.remove_edge(*edge);
    for (LineageEdge* edge : run.builder.edges_to(record->id)) run.builder.remove_edge(*edge);
  }
  for (LineageNode* record : records) {
    if (dropped.contains(record)) run.builder.remove_node(*record);
  }
}

// One edge on either side is enough to keep a variable. The check looks at edges as the earlier
// passes left them, so a variable whose last edge was removed there goes too.
void drop_unused_builtin_variables(RunState& run, const ClosingCandidates& candidates) {
  for_each_live(run, candidates.builtin_variables, [&](LineageNode& node) {
    if (run.builder.edges_from(node.id).empty() && run.builder.edges_to(node.id).empty()) {
      run.builder.remove_node(node);
    }
  });
}

// The OLD and NEW tables a trigger body reads stand for the trigger's own rows: their columns
// move under the trigger. Without a trigger to move them to, the tables stay.
void fold_trigger_pseudo_tables(RunState& run, const ClosingCandidates& candidates) {
  std::vector<LineageNode*> pseudo_tables;
  for_each_live(run, candidates.record_tables,
                [&](LineageNode& node) { pseudo_tables.push_back(&node); });
  if (pseudo_tables.empty()) return;
  const LineageEdge* trigger_edge = nullptr;
  // The walk does not stop early; the null test keeps the first live trigger edge. With several
  // triggers, the columns of all OLD and NEW tables go to the target of that first one.
  for_each_live_edge(run, [&](LineageEdge& edge) {
    if (trigger_edge == nullptr && edge.type == EdgeType::TRIGGER) trigger_edge = &edge;
  });
  if (trigger_edge == nullptr) return;
  std::unordered_set<std::string> pseudo_ids;
  for (const LineageNode* table : pseudo_tables) pseudo_ids.insert(table->id);
  for_each_live_node(run, [&](LineageNode& node) {
    if (node.parent_id && pseudo_ids.contains(*node.parent_id)) {
      // Only parent and table change. The column's id is not touched, so edges that name it still
      // fit.
      node.parent_id = trigger_edge->target_id;
      node.table = trigger_edge->target_id;
    }
  });
  // The tables go after their columns have been moved, so no live column is left with a removed
  // table as its parent.
  for (LineageNode* table : pseudo_tables) run.builder.remove_node(*table);
}

// Copies the server name onto each table found in the graph's dblink_servers object.
void tag_dblink_servers(RunState& run) {
  auto servers = run.graph.metadata.find("dblink_servers");
  if (servers == run.graph.metadata.end() || !servers->is_object() || servers->empty()) return;
  for_each_live_node(run, [&](LineageNode& node) {
    if (node.type != NodeType::TABLE) return;
    // The key is the lower-cased name, so a table HR.Emp is looked up as hr.emp, and a key with
    // capitals in the object would not be found.
    auto server = servers->find(text::lower(node.fqn));
    if (server != servers->end() && server->is_string() && !server->get<std::string>().empty()) {
      node.metadata["server"] = *server;
    }
  });
}

// The one compaction of the run, keeping the order of what stays. The builder is done: its
// indexes are not rebuilt for the shorter lists.
void drop_removed_entries(RunState& run) {
  // The builder counts the live entries: a list without tombstones is left as it is.
  if (run.builder.node_count() < run.graph.nodes.size()) {
    // Erasing shifts the remaining elements, so node pointers taken earlier, the closing
    // candidates among them, are no longer valid after this.
    std::erase_if(run.graph.nodes,
                  [&](const LineageNode& node) { return run.builder.is_removed(node); });
  }
  if (run.builder.edge_count() < run.graph.edges.size()) {
    std::erase_if(run.graph.edges,
                  [&](const LineageEdge& edge) { return run.builder.is_removed(edge); });
  }
}

// Maps the failure's type to the name used in the warning; a std::exception of any other type
// becomes "Exception".
std::string failure_kind(const std::exception& failure) {
  if (dynamic_cast<const InvalidValue*>(&failure) != nullptr) return "ValueError";
  if (dynamic_cast<const WrongType*>(&failure) != nullptr) return "TypeError";
  if (dynamic_cast<const MissingKey*>(&failure) != nullptr) return "KeyError";
  if (dynamic_cast<const OutOfRange*>(&failure) != nullptr) return "IndexError";
  if (dynamic_cast<const InternalError*>(&failure) != nullptr) return "RuntimeError";
  return "Exception";
}

void record_tree_failure(RunState& run, const std::string& representation) {
  ParseWarning warning;
  warning.code = "METADATA_TREE_BUILD_FAILED";
  warning.message = "metadata tree build failed: " + representation;
  run.graph.add_warning(std::move(warning));
}

// A std::exception while building the tree becomes a warning, so the run still returns its nodes
// and edges.
void attach_metadata_tree(RunState& run, const NormalizedAST& ast) {
  try {
    // The assignment happens only after build returns, so a failure leaves the tree as it was
    // before.
    run.graph.metadata_tree = MetadataTreeBuilder().build(run.graph, ast);
  } catch (const std::exception& failure) {
    std::string message = failure.what();
    // An InvalidValue with the message bad name reads ValueError('bad name'); with an empty
    // message it reads ValueError().
    record_tree_failure(
        run, failure_kind(failure) + "(" + (message.empty() ? "" : "'" + message + "'") + ")");
  }
}

}  // namespace

// Function records must be folded before trigger tables: the first groups columns by a parent
// named OLD or NEW, and the second overwrites that parent. Dropping unused variables comes after
// function folding, which may remove a variable's last edge.
void finish_graph(RunState& run, const NormalizedAST& ast) {
  const ClosingCandidates candidates = find_closing_candidates(run);
  merge_placeholders(run, candidates);
  complete_foreign_keys(run, candidates);
  fold_function_record_columns(run, candidates);
  drop_unused_builtin_variables(run, candidates);
  fold_trigger_pseudo_tables(run, candidates);
  tag_dblink_servers(run);
  // The tree builder is given the graph without the run's builder and its tombstones, so removed
  // entries must be out of the lists by then.
  drop_removed_entries(run);
  run.builder.settle_edge_ids();
  attach_metadata_tree(run, ast);
}

}  // namespace ostrel::lineage::resolver
