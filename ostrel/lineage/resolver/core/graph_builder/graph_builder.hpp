#pragma once
// The one writer of a run's lineage graph. Nodes are identified by fqn and edges by a key of
// their endpoints, type, texts and branch facts; adding a known one again returns the entry
// already there. Entries are handed out by reference and stay at their address for the whole run
// (the graph stores them in deques), so indexes, scopes and callers keep plain pointers.
//
// Removal is by tombstone: a removed entry leaves the indexes at once, every scan skips it, and
// `compact` drops it from the graph's lists once, at the end of the run.
//
// An edge the builder adds has no id yet: the digest of its defining texts (an IN list's edges
// carry a condition of 2 KB each) is made when the id is first asked for, or for all edges at
// once by `settle_edge_ids`, which the run calls when its edges are written.
#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/edge_key_index.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/list_index.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/text_key_index.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/text_hash.hpp"

namespace ostrel::lineage::resolver {

struct ResolutionContext;

// What `add_node` is given. The trailing fields are passed to a new node as they are; on an
// existing node some of them fill what is still absent (absent is not false).
struct NodeSpec {
  NodeType type = NodeType::COLUMN;
  std::string name{};
  std::string fqn{};  // the non-empty ones of database, schema_name, table, name when empty
  std::string table{};
  std::string schema_name{};
  std::string database{};
  double confidence = 1.0;
  std::optional<std::string> parent_id{};
  Json metadata{};  // null or an object; null allocates nothing
  std::optional<std::string> data_type{};
  std::optional<std::string> direction{};
  std::optional<bool> is_nullable{};
  std::optional<bool> is_primary_key{};
  std::optional<bool> is_foreign_key{};
  std::optional<bool> is_distribution_key{};
  std::optional<bool> is_partition_key{};
  std::optional<std::string> default_value{};
  std::optional<int> ordinal{};
  std::optional<std::string> description{};
};

// What `add_edge` is given; an absent type is DIRECT.
struct EdgeSpec {
  std::string source_id{};
  std::string target_id{};
  std::optional<EdgeType> type{};
  std::string transform_expr{};
  std::optional<int> sql_start{};
  std::optional<int> sql_end{};
  std::optional<std::string> condition{};
  Json metadata{};  // null or an object
};

// How an edge whose ends move keeps its id.
enum class EdgeIdRule { KEEP, REBUILD };

class GraphBuilder {
 public:
  class EntryRecorder;

  // Edge metadata that takes part in the edge key, in key order: the same edge written in two
  // branches of a conditional block, or as old and new value of RETURNING, stays two edges.
  static constexpr std::array<std::string_view, 4> EDGE_KEY_META_FIELDS = {
      "control_flow", "branch_condition", "branch_result", "returning_version"};
  static constexpr std::array<std::string_view, 4> SYSTEM_SCHEMAS = {"performance_schema", "sys",
                                                                     "information_schema", "mysql"};

  // Indexes the graph's existing nodes and edges; of two with one key the later is indexed.
  // Both must outlive the builder.
  GraphBuilder(LineageGraph& graph, const ResolutionContext& context);
  GraphBuilder(const GraphBuilder&) = delete;
  GraphBuilder& operator=(const GraphBuilder&) = delete;

  LineageGraph& graph() const { return graph_; }

  // ---- nodes
  // The node of the NodeSpec's fqn: the existing one, enriched, or a new one. Throws what node
  // construction throws, leaving graph and indexes as they were.
  LineageNode& add_node(NodeSpec spec);
  // What add_node does to an existing node of `fqn`, given only the filling fields in `facts`
  // (its names are not read); null, and nothing done, when there is none. Spares a caller that
  // mostly meets known nodes the texts of a full NodeSpec.
  LineageNode* enrich_node(std::string_view fqn, const NodeSpec& facts);
  LineageNode* get_node_by_fqn(std::string_view fqn) const;
  bool has_node(std::string_view fqn) const;
  std::size_t node_count() const;

  // ---- containers
  // The table node of `table_fqn`, created as a TABLE when unknown; null for an empty name.
  LineageNode* get_or_create_container(std::string_view table_fqn);
  // The one "*" column node of a table; an unqualified name takes the run's default database.
  LineageNode& get_or_create_star_node(std::string_view table_fqn, std::string_view table_name = "",
                                       std::string_view database = "",
                                       std::string_view schema_name = "");

  // ---- edges
  // The new edge, or the first equal one (which keeps its positions, texts and metadata). The
  // edge's metadata is statement_meta, then branch_meta, then the EdgeSpec's, later ones winning.
  // A new edge's id is still to come (see edge_id).
  LineageEdge& add_edge(EdgeSpec spec);
  // The edge's id, digested from its defining fields now when it has none yet. A caller about to
  // change those fields in place, keeping the id, asks for it first.
  const std::string& edge_id(LineageEdge& edge);
  // Gives every edge of the graph's list that has no id yet the one its fields derive, on
  // several threads for a large graph.
  void settle_edge_ids();
  // Whether an edge with these endpoints and type value text is held, whatever its texts.
  bool has_edge(std::string_view source_id, std::string_view target_id,
                std::string_view edge_type = "DIRECT") const;
  std::size_t edge_count() const;
  // The earliest edge into `target_id` still in the graph's list with a start position; the
  // positions are read when asked, as callers backfill them.
  const LineageEdge* first_positioned_edge_into(std::string_view target_id) const;
  // Every edge into `target_id` still in the graph's list, in list order.
  std::vector<const LineageEdge*> edges_into(std::string_view target_id) const;

  // ---- lookups of live entries, in list order; an entry's ends or table change through the
  // builder's operations, which file it again
  std::vector<LineageNode*> nodes_of_table(std::string_view table) const;
  std::vector<LineageNode*> children_of(std::string_view parent_id) const;
  // COLUMN nodes whose lower-cased name is `lowered_name`; filed only once first asked.
  std::vector<LineageNode*> columns_named(std::string_view lowered_name) const;
  // The first COLUMN node of `table` whose lower-cased name is `lowered_name`, or null; filed
  // only once first asked.
  LineageNode* column_of_table_in_any_case(std::string_view table,
                                           std::string_view lowered_name) const;
  // TABLE nodes whose lower-cased fqn (their table when they have none) is `lowered_name`;
  // filed only once first asked.
  std::vector<LineageNode*> tables_named_in_any_case(std::string_view lowered_name) const;
  std::vector<LineageEdge*> edges_from(std::string_view source_id) const;
  std::vector<LineageEdge*> edges_to(std::string_view target_id) const;
  std::vector<LineageEdge*> edges_of_type(EdgeType type) const;
  // A table created INHERITS of `parent_fqn` is filed under it; `tables_inheriting` gives the
  // live TABLE nodes filed under the parent (ignoring case) whose "inherits_from" still names
  // it, in list order.
  void file_inheriting_table(LineageNode& child, std::string_view parent_fqn);
  std::vector<LineageNode*> tables_inheriting(std::string_view parent_fqn) const;

  // ---- warnings: each call appends one
  void add_warning(std::string message, WarningSeverity severity = WarningSeverity::WARNING,
                   std::string code = "LINEAGE", std::string sql_fragment = "");
  // The severity as its value text; throws InvalidValue for any other text, appending nothing.
  void add_warning(std::string message, std::string_view severity, std::string code = "LINEAGE",
                   std::string sql_fragment = "");

  // ---- changes of what was written
  // Files `node` under its current fqn, table and parent after a caller changed them, dropping
  // the entry of `old_fqn` whatever node it holds.
  void rekey_node(std::string_view old_fqn, LineageNode& node);
  // Moves an edge's ends in place and files it under its new key, with its id kept or rebuilt
  // from the new ends (then it is still to come, as a new edge's). When an equal edge already holds
  // that key, `edge` is removed and the existing one returned.
  LineageEdge& repoint_edge(LineageEdge& edge, std::string source_id, std::string target_id,
                            EdgeIdRule id_rule);
  // Gives each column its new name, and the fqn `table.name`; an id that was the fqn follows
  // it, and so do the ends of the column's edges (ids rebuilt). All the columns move at once, so
  // they may trade names. A column whose new fqn another node holds merges into that node.
  // Returns the node each column now is, in the order given.
  struct ColumnRename {
    LineageNode* column = nullptr;
    std::string name{};
  };
  std::vector<LineageNode*> rename_columns(std::string_view table,
                                           const std::vector<ColumnRename>& renames);
  // Edge and relation endpoints equal to `old_prefix`, or beginning with it and ".", get
  // `new_prefix` instead (a table moved to another schema). Edge ids and keys stay: a moved
  // edge's id is digested from its old ends first.
  void reid_endpoints(std::string_view old_prefix, std::string_view new_prefix);
  void remove_node(LineageNode& node);
  void remove_edge(LineageEdge& edge);
  // Takes the edge out of the graph's list but keeps its key, so that an equal edge offered
  // later is still a duplicate (an edge moved to a renamed column).
  void detach_edge(LineageEdge& edge);
  // Inline: every scan of the lists asks it of each entry.
  bool is_removed(const LineageNode& node) const { return node.list_mark.removed; }
  // An entry's position in the graph's list, or none for an entry not in it.
  std::optional<std::size_t> list_position(const LineageNode& node) const;
  std::optional<std::size_t> list_position(const LineageEdge& edge) const;
  // True for a removed or detached edge: one no longer in the graph's list.
  bool is_removed(const LineageEdge& edge) const {
    return edge.list_mark.removed || edge.list_mark.detached;
  }
  // Drops removed and detached entries from the graph's lists. Once, at the end of a run:
  // references handed out before no longer hold.
  void compact();

  // ---- run-wide tables that every component holding the builder shares
  Json statement_meta = Json::object();  // "statement_type" of the statement being resolved
  Json branch_meta = Json::object();     // facts of the conditional branch it sits in
  std::vector<std::string> schema_search_path{"public"};
  std::map<std::string, std::vector<std::string>> composite_type_fields{};
  std::map<std::string, std::map<std::string, std::string>> composite_type_dtypes{};
  std::map<std::string, std::string> composite_type_element{};

 private:
  static void _update_existing_node(LineageNode& node, const NodeSpec& spec);
  // The node of `fqn` for add_node: indexed, or an external one, filed on the way.
  LineageNode* node_to_add_to(std::string_view fqn, TextKeyIndex<LineageNode>::Hash hash);
  // Builds, appends and returns the node of a spec whose fqn is not in the graph yet, taking the
  // spec's texts.
  LineageNode& append_new_node(NodeSpec& spec);
  // Overwrites `key` with the edge's key.
  static void write_edge_key(const LineageEdge& edge, std::string& key);
  // statement_meta, then branch_meta, then `own`, later ones winning.
  Json merged_edge_metadata(const Json& own) const;
  // The merge of the statement's and the branch's facts, one value for all edges that bring none.
  const RecordMetadata& statement_edge_metadata();
  // Writes into `key` the key `add_edge` would give the EdgeSpec's edge, without building it.
  void key_of(const EdgeSpec& spec, EdgeType type, std::string& key) const;

  void index_graph();
  // Nodes that reached the graph's list other than through the builder since it last looked.
  void absorb_external_nodes() const;
  void reset_lists() const;
  LineageNode* scan_external_nodes(std::string_view fqn) const;
  void record(LineageNode& node);
  void record(LineageEdge& edge);
  // Files the edge just appended by the builder into the edge indexes already in use.
  void file_new_edge();
  // Marks the edge removed and counts it, leaving its key to the caller; false when it already
  // was removed.
  bool mark_edge_removed(LineageEdge& edge);

  LineageGraph& graph_;
  const ResolutionContext& context_;
  TextKeyIndex<LineageNode> node_index_;
  EdgeKeyIndex edge_index_;
  std::string key_buffer_;  // reused, so that a duplicate costs no allocation
  // The condition of the last new edge that had one: the edges of one WHERE (an IN list's, one a
  // literal) repeat its text, and hold it once.
  OptionalText last_condition_;
  struct SharedEdgeMetadata {
    Json statement_meta;
    Json branch_meta;
    RecordMetadata merged;
  };
  std::optional<SharedEdgeMetadata> shared_edge_metadata_;
  std::unordered_map<std::string, LineageNode*> star_nodes_;

  // Nodes appended to the graph outside the builder, in list order: the only ones an index miss
  // has to scan.
  mutable std::vector<LineageNode*> external_nodes_;
  // The first of them per fqn as it was when absorbed, so that a miss costs no scan.
  mutable std::unordered_map<std::string, LineageNode*, TextHash, std::equal_to<>> external_by_fqn_;
  mutable std::size_t seen_nodes_ = 0;
  struct NodeTable {
    std::optional<std::string_view> operator()(const LineageNode& node) const { return node.table; }
  };
  struct NodeParent {
    std::optional<std::string_view> operator()(const LineageNode& node) const {
      if (!node.parent_id) return std::nullopt;
      return *node.parent_id;
    }
  };
  struct ColumnFoldedName {
    std::optional<std::string> operator()(const LineageNode& node) const {
      if (node.type != NodeType::COLUMN) return std::nullopt;
      return text::lower(node.name);
    }
  };
  // A name shared by many tables files each table's column apart.
  struct ColumnOfTableFoldedName {
    std::optional<std::string> operator()(const LineageNode& node) const {
      if (node.type != NodeType::COLUMN) return std::nullopt;
      return table_column_key(node.table, text::lower(node.name));
    }
  };
  struct TableFoldedName {
    std::optional<std::string> operator()(const LineageNode& node) const {
      if (node.type != NodeType::TABLE) return std::nullopt;
      return text::lower(!node.fqn.empty() ? node.fqn : node.table);
    }
  };
  static std::string table_column_key(std::string_view table, std::string_view lowered_name) {
    std::string key(table);
    key.push_back('\0');
    return key.append(lowered_name);
  }
  struct EdgeSource {
    std::optional<std::string_view> operator()(const LineageEdge& edge) const {
      return edge.source_id;
    }
  };
  struct EdgeTarget {
    std::optional<std::string_view> operator()(const LineageEdge& edge) const {
      return edge.target_id;
    }
  };
  struct EdgeTypeText {
    std::optional<std::string_view> operator()(const LineageEdge& edge) const {
      return to_string(edge.type);
    }
  };
  mutable ListOrdinals<LineageNode> node_ordinals_;
  mutable ListOrdinals<LineageEdge> edge_ordinals_;
  mutable ListIndex<LineageNode, NodeTable> nodes_by_table_;
  mutable ListIndex<LineageNode, NodeParent> nodes_by_parent_;
  mutable ListIndex<LineageNode, ColumnFoldedName> columns_by_name_;
  mutable ListIndex<LineageNode, ColumnOfTableFoldedName> columns_by_table_and_name_;
  mutable ListIndex<LineageNode, TableFoldedName> tables_by_name_;
  mutable ListIndex<LineageEdge, EdgeSource> edges_by_source_;
  mutable ListIndex<LineageEdge, EdgeTarget> edges_by_target_;
  mutable ListIndex<LineageEdge, EdgeTypeText> edges_by_type_;
  std::vector<EntryRecorder*> recorders_;
  // Lower-cased parent fqn -> the tables filed as inheriting it.
  std::unordered_map<std::string, std::vector<LineageNode*>> inheriting_tables_;

  // Tombstones are marks on the entries; these count them.
  std::size_t removed_node_count_ = 0;
  std::size_t removed_edge_count_ = 0;
  std::size_t detached_edge_count_ = 0;
  // Detached edges outlive compaction here, so their keys keep pointing somewhere.
  std::deque<LineageEdge> detached_store_;
};

// While alive, records every node and edge the builder's add_node and add_edge hand out, new or
// found, in the order first handed out: what one statement wrote or touched. Recorders nest.
class GraphBuilder::EntryRecorder {
 public:
  explicit EntryRecorder(GraphBuilder& builder);
  ~EntryRecorder();
  EntryRecorder(const EntryRecorder&) = delete;
  EntryRecorder& operator=(const EntryRecorder&) = delete;

  const std::vector<LineageNode*>& nodes() const { return nodes_; }
  const std::vector<LineageEdge*>& edges() const { return edges_; }
  bool has(const LineageNode& node) const { return node_set_.contains(&node); }
  bool has(const LineageEdge& edge) const { return edge_set_.contains(&edge); }

 private:
  friend class GraphBuilder;
  GraphBuilder& builder_;
  std::vector<LineageNode*> nodes_;
  std::vector<LineageEdge*> edges_;
  std::unordered_set<const LineageNode*> node_set_;
  std::unordered_set<const LineageEdge*> edge_set_;
};

}  // namespace ostrel::lineage::resolver
