#pragma once
// The explorer tree of a resolved graph: SERVER, DATABASE and SCHEMA levels as the dialect has
// them, the objects under them and their columns, parameters, variables and fields. Tree node
// types and property keys are the catalogue's asset types and field names.
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/parser/base/normalized_ast.hpp"
#include "ostrel/util/flat_map.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::lineage::resolver {

// ---- node kinds and properties
std::string asset_type(NodeType type);
// Rank of the type, ordinal (columns only), lower-cased name.
std::tuple<int, std::int64_t, std::string> sort_key(const MetadataTreeNode& node);
// Copies src[key] into dst when src is a non-empty map holding a non-null value there.
void copy_json_field(const Json* src, Json& dst, std::string_view key);
// The entries of `src`, in order, whose key is not excluded and whose value is not null.
Json copy_props(const Json& src, const std::set<std::string>& exclude);
Json build_properties(const LineageNode* obj_node);
// A server definition's properties: all but its name, the password masked.
Json server_properties(const Json& server_def);
// (database, schema) under which a node is filed, for the dialect's namespace levels.
std::pair<std::string, std::string> effective_db_schema(const LineageNode& node, bool has_db,
                                                        bool has_schema);

// ---- ordering
// Sorts every list of the tree, deepest first, stably by `sort_key`.
void sort_tree(std::vector<MetadataTreeNode>& nodes);

// Child nodes and side-data records of a graph, filed once per tree build so that every object
// finds its children without scanning the whole graph. Only the children the tree asks for are
// filed: those of the objects named at construction and, level by level, of those children.
class TreeChildIndex {
 public:
  // `object_keys` are the lower-cased fqns of the objects whose children the tree attaches.
  TreeChildIndex(const LineageGraph& graph, const parser::NormalizedAST& ast,
                 const std::vector<std::string>& object_keys);

  // Graph positions, in graph order, of child-type nodes whose lower-cased parent_id or table is
  // `key`: the key of an object named at construction or of a child this index returned.
  const std::vector<std::size_t>& children_of(std::string_view key) const;
  // Whether the first node of that fqn has its columns from DDL or from an expanded star.
  bool has_declared_columns(std::string_view fqn) const;
  // Whether `key` is the lower-cased fqn (or id) of a child-type node.
  bool is_child_key(const std::string& key) const;
  const std::vector<const protocol::SubprogramMeta*>* subprograms_named(
      const std::string& lowered_name) const;
  const std::vector<const protocol::PackageVariable*>* variables_of(
      const std::string& lowered_owner) const;

  const LineageGraph& graph;

 private:
  struct FilingPass {
    // The first pass also surveys the graph: the parent and table keys of child-type nodes,
    // and the nodes that carry a declared-columns mark.
    bool survey = false;
  };
  // One pass over the graph filing the children of `keys`; returns the positions filed.
  std::vector<std::size_t> file_children_of(const FlatSet<std::string_view>& keys, FilingPass pass);
  // The keys of `filed` nodes that some child names as parent or table and that have no list yet.
  FlatSet<std::string_view> keys_with_children(const std::vector<std::size_t>& filed);
  // The lower-cased text: a view of `text` itself when lowering keeps it, else of a copy kept
  // here.
  std::string_view lowered(std::string_view text) const;

  // Keys are views into the graph's texts or into `lowered_copies_`, which only grows.
  mutable std::deque<std::string> lowered_copies_;
  FlatMap<std::string_view, std::vector<std::size_t>> children_;
  // Hashes of the lower-cased parent_ids and tables of child-type nodes that were not asked
  // for, filled by the first pass. A key that only shares a hash costs one more pass, which
  // finds nothing for it.
  FlatSet<std::size_t, std::hash<std::size_t>> parent_key_hashes_;
  // Fqns of nodes carrying a declared-columns mark, with the position of the first such node;
  // most graphs have none.
  FlatMap<std::string_view, std::size_t> marked_fqns_;
  // Filed on the first question about a marked fqn: whether its first node carries the mark.
  mutable std::optional<FlatMap<std::string_view, bool>> first_node_marked_;
  // Filed on the first question: only a child reached through its table asks, and most trees
  // have none.
  mutable std::optional<FlatSet<std::string_view>> child_keys_;
  std::unordered_map<std::string, std::vector<const protocol::SubprogramMeta*>> subprograms_;
  std::unordered_map<std::string, std::vector<const protocol::PackageVariable*>> variables_;
};

// The graph's children of the object `parent_fqn`, each filled with its own children. A cycle
// among child nodes throws InvalidValue.
void attach_child_tree(const TreeChildIndex& index, MetadataTreeNode& parent_node,
                       const std::string& parent_fqn);
// Parameters and variables the side data declares for the object, for names not yet present.
void attach_subprogram_children(const TreeChildIndex& index, MetadataTreeNode& parent_node,
                                const std::string& parent_fqn);

class MetadataTreeBuilder {
 public:
  // The root list of the tree; reads graph and script, changes neither. Throws on input of
  // another shape than the side data's (the caller records the failure).
  std::vector<MetadataTreeNode> build(const LineageGraph& graph,
                                      const parser::NormalizedAST& ast) const;
};

}  // namespace ostrel::lineage::resolver
