// The children of a tree object: columns, parameters, variables and fields from the graph, then
// parameters and variables that only the side data declares.
#include <algorithm>
#include <unordered_set>

#include "ostrel/lineage/resolver/core/naming.hpp"
#include "ostrel/lineage/resolver/run/metadata_tree_builder/metadata_tree_builder.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// The node types that can stand below an object and can have children in turn, such as the fields
// of a parameter.
bool is_child_type(NodeType type) {
  return type == NodeType::COLUMN || type == NodeType::PARAMETER || type == NodeType::VARIABLE ||
         type == NodeType::FIELD;
}

std::string node_key(const LineageNode& node) {
  return text::lower(node.fqn.empty() ? node.id : node.fqn);
}

// True if either mark is present as a boolean true; other values under these keys do not count.
bool has_declared_columns_mark(const LineageNode& node) {
  // One look at each entry: most nodes that have metadata have several entries, and neither mark.
  for (const auto& [key, value] : node.metadata.json().items()) {
    if ((key == "_from_ddl" || key == "_star_expanded") && value.is_boolean() &&
        value.get<bool>()) {
      return true;
    }
  }
  return false;
}

// `parent_key` is `parent_fqn` lower-cased.
void attach_children(const TreeChildIndex& index, MetadataTreeNode& parent_node,
                     const std::string& parent_fqn, const std::string& parent_key,
                     std::unordered_set<std::string>& path) {
  const LineageGraph& graph = index.graph;
  // A child with its lower-cased key and its place in the attach order, each worked out once.
  struct Candidate {
    const LineageNode* node;
    std::string key;
    std::pair<int, std::string> order{};
  };
  std::vector<Candidate> candidates;
  const std::vector<std::size_t>& positions = index.children_of(parent_key);
  if (positions.empty()) return;  // a leaf: nothing below it to look up
  std::unordered_set<std::string> taken;
  for (std::size_t position : positions) {
    const LineageNode& node = graph.nodes[position];
    bool row_shaped =
        node.type == NodeType::FIELD ||
        (node.type == NodeType::COLUMN && (node.direction == "OUT" || node.direction == "INOUT"));
    // The index lists a node under its table as well as its parent, so fields and OUT columns also
    // turn up directly under their routine. They belong below a parameter and are skipped
    // elsewhere.
    if (row_shaped && parent_node.type != "PARAMETER") continue;
    // A child naming this very object as its parent lowers to the key: nothing to check.
    if (!node.parent_id || *node.parent_id != parent_fqn) {
      std::string own_parent = text::lower(node.parent_id.value_or(""));
      // A node that came in through its table goes under its own parent if that parent is itself a
      // child node. A field with table "f" and parent "f.rec" is left for "f.rec"; a node whose
      // parent is not a child node stays here, so it is not lost.
      if (own_parent != parent_key && index.is_child_key(own_parent)) continue;
    }
    std::string key = node_key(node);
    // Of several nodes with the same lower-cased key, the first in graph order wins.
    if (!taken.insert(key).second) continue;
    candidates.push_back({.node = &node, .key = std::move(key)});
  }

  // Once the columns are declared or expanded, the star adds nothing beside them and is dropped.
  // If it is the only column it stays, as the object would otherwise look empty.
  if (index.has_declared_columns(parent_fqn)) {
    bool has_named_column =
        std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) {
          return c.node->type == NodeType::COLUMN && !is_star_name(c.node->name);
        });
    if (has_named_column) {
      std::erase_if(candidates, [](const Candidate& c) { return is_star_name(c.node->name); });
    }
  }

  for (Candidate& candidate : candidates) {
    // A missing or zero ordinal sorts behind the numbered ones: ordinals 2, none and 1 come out as
    // 1, 2, none. Equal ordinals are ordered by lower-cased name.
    int ordinal = candidate.node->ordinal.value_or(0);
    candidate.order = {ordinal == 0 ? 9999 : ordinal, text::lower(candidate.node->name)};
  }
  // Stable, so nodes with equal ordinal and name keep their graph order and the tree comes out the
  // same each time.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.order < b.order; });

  for (Candidate& candidate : candidates) {
    const LineageNode* node = candidate.node;
    std::string fqn = node->fqn.empty() ? node->id : node->fqn;
    std::string key = std::move(candidate.key);
    // The path holds the keys from the object down to this node. Meeting one again means a node is
    // its own ancestor, and without the throw the recursion would not end.
    if (!path.insert(key).second) {
      throw InvalidValue("child nodes form a cycle at '" + fqn + "'");
    }
    MetadataTreeNode child{.type = asset_type(node->type),
                           .name = node->name,
                           .fqn = fqn,
                           .properties = build_properties(node)};
    attach_children(index, child, fqn, key, path);
    // Removed on the way back up, so the same key may appear in separate branches; only a repeat
    // along one line is a cycle.
    path.erase(key);
    parent_node.children.push_back(std::move(child));
  }
}

}  // namespace

// Files the nodes by parent and table so that children are found without walking the graph for
// each object. It keeps pointers and views into the graph and the AST, so neither may change or go
// away while the index is in use.
TreeChildIndex::TreeChildIndex(const LineageGraph& graph_, const parser::NormalizedAST& ast,
                               const std::vector<std::string>& object_keys)
    : graph(graph_) {
  FlatSet<std::string_view> keys;
  // The keys are views, so the strings are copied into the index first: the caller's list may be
  // gone while the index is still read.
  for (const std::string& key : object_keys) keys.insert(lowered_copies_.emplace_back(key));
  // The objects' children, then theirs, until a level has none: most trees stop at the first.
  std::vector<std::size_t> filed = file_children_of(keys, {.survey = true});
  // Ends even if nodes refer to one another in a circle, since keys_with_children leaves out keys
  // that already have a list.
  for (keys = keys_with_children(filed); !keys.empty(); keys = keys_with_children(filed)) {
    filed = file_children_of(keys, {.survey = false});
  }
  if (ast.extra.subprograms) {
    for (const protocol::SubprogramMeta& record : *ast.extra.subprograms) {
      // A list for each name, because overloaded routines share one.
      subprograms_[text::lower(record.name.value_or(""))].push_back(&record);
    }
  }
  if (ast.extra.pkg_variables) {
    for (const protocol::PackageVariable& entry : *ast.extra.pkg_variables) {
      variables_[text::lower(entry.subprogram.value_or(""))].push_back(&entry);
    }
  }
}

std::vector<std::size_t> TreeChildIndex::file_children_of(const FlatSet<std::string_view>& keys,
                                                          FilingPass pass) {
  // All lists are opened before the walk. Nothing is inserted afterwards, so the list pointers
  // remembered below stay valid until it ends.
  for (std::string_view key : keys) children_.try_emplace(key);
  // The list of a key asked for; any other key is noted by its hash in the first pass.
  auto list_of = [&](std::string_view key) -> std::vector<std::size_t>* {
    const std::size_t hash = TextHash{}(key);
    if (keys.contains(key, hash)) return &children_.find(key, hash).value();
    // Noted so that keys_with_children can tell which nodes are named as a parent at all. Two
    // texts with the same hash cost at most an empty list, not a wrong child.
    if (pass.survey) parent_key_hashes_.insert(hash);
    return nullptr;
  };
  // Texts are lowered only to look them up: the keys kept are the ones asked for.
  std::string parent_scratch;
  // Separate from parent_scratch because the lowered parent must still be readable when the table
  // is compared with it.
  std::string table_scratch;

  std::vector<std::size_t> filed;
  const std::string* last_parent = nullptr;
  std::string_view last_parent_lowered;
  std::vector<std::size_t>* last_parent_list = nullptr;
  std::size_t position = 0;
  // Walked by iterator: indexing a deque of records this large costs a division per step.
  for (auto at = graph.nodes.begin(); at != graph.nodes.end(); ++at, ++position) {
    const LineageNode& node = *at;
    if (pass.survey && !node.metadata.empty() && has_declared_columns_mark(node)) {
      // Keeps the position of the first marked node of an fqn; has_declared_columns uses it to
      // limit its walk.
      marked_fqns_.try_emplace(node.fqn, position);
    }
    if (!is_child_type(node.type)) continue;
    // Columns of one object mostly follow one another, and a column's table is mostly its
    // parent: both reuse the text lowered last.
    std::string_view parent;
    std::vector<std::size_t>* parent_list = nullptr;
    if (node.parent_id) {
      if (!last_parent || *last_parent != *node.parent_id) {
        last_parent = &*node.parent_id;
        last_parent_lowered = text::lower_into(*node.parent_id, parent_scratch);
        last_parent_list = list_of(last_parent_lowered);
      }
      parent = last_parent_lowered;
      parent_list = last_parent_list;
    } else {
      last_parent = nullptr;
      // A node without a parent is looked up under the empty key, so as a rule its table alone
      // decides where it is filed.
      parent_list = list_of(parent);
    }
    std::string_view table = node.parent_id && node.table == *node.parent_id
                                 ? parent
                                 : text::lower_into(node.table, table_scratch);
    std::vector<std::size_t>* table_list = nullptr;
    // When both texts are equal, the node must not enter the same list twice.
    if (table != parent) table_list = list_of(table);
    if (parent_list != nullptr) parent_list->push_back(position);
    if (table_list != nullptr) table_list->push_back(position);
    // Recorded once even if two lists took it, since this result only says which nodes may have
    // children of their own.
    if (parent_list != nullptr || table_list != nullptr) filed.push_back(position);
  }
  return filed;
}

FlatSet<std::string_view> TreeChildIndex::keys_with_children(
    const std::vector<std::size_t>& filed) {
  FlatSet<std::string_view> keys;
  std::string scratch;
  for (std::size_t position : filed) {
    const LineageNode& node = graph.nodes[position];
    std::string_view text = node.fqn.empty() ? node.id : node.fqn;
    std::string_view key = text::lower_into(text, scratch);
    // Skips nodes that no node names as parent or table, and keys already filed or already
    // gathered in this round.
    if (!parent_key_hashes_.contains(TextHash{}(key)) || children_.contains(key) ||
        keys.contains(key)) {
      continue;
    }
    // Stores lowered(text) and not key, because key points into scratch, which the next round
    // overwrites.
    keys.insert(lowered(text));
  }
  return keys;
}

// Tells whether the first node of this fqn carries the mark, not whether some node does. With an
// unmarked "t" at position 0 and a marked one at 4, the walk covers positions 0 to 4, meets the
// unmarked one first and the answer is false.
bool TreeChildIndex::has_declared_columns(std::string_view fqn) const {
  // Most names leave here, so the walk below is made only when a marked name is asked for.
  if (!marked_fqns_.contains(fqn)) return false;
  if (!first_node_marked_) {
    // The first node of a marked fqn stands at or before the first marked one.
    std::size_t end = 0;
    for (const auto& [unused, position] : marked_fqns_) end = std::max(end, position + 1);
    first_node_marked_.emplace();
    for (std::size_t position = 0; position < end; ++position) {
      const LineageNode& node = graph.nodes[position];
      auto marked = marked_fqns_.find(node.fqn);
      if (marked == marked_fqns_.end()) continue;
      // try_emplace ignores later nodes of the same fqn, which is what makes the first one count.
      first_node_marked_->try_emplace(marked->first, has_declared_columns_mark(node));
    }
  }
  auto first = first_node_marked_->find(fqn);
  return first != first_node_marked_->end() && first->second;
}

bool TreeChildIndex::is_child_key(const std::string& key) const {
  // Filled at the first question and kept. As this const method changes the index, one index must
  // not be used from several threads at once.
  if (!child_keys_) {
    child_keys_.emplace();
    for (const LineageNode& node : graph.nodes) {
      if (!is_child_type(node.type)) continue;
      child_keys_->insert(lowered(node.fqn.empty() ? node.id : node.fqn));
    }
  }
  return child_keys_->contains(key);
}

// Returns the text itself if it is already lower-case, otherwise a view of a copy held by the
// index. The first case means the text passed in must live as long as the index.
std::string_view TreeChildIndex::lowered(std::string_view text) const {
  if (text::is_lower_ascii(text)) return text;
  return lowered_copies_.emplace_back(text::lower(text));
}

const std::vector<std::size_t>& TreeChildIndex::children_of(std::string_view key) const {
  // One shared empty list for unknown keys, so callers can loop over the result without a check.
  static const std::vector<std::size_t> none;
  auto found = children_.find(key);
  return found == children_.end() ? none : found->second;
}

const std::vector<const protocol::SubprogramMeta*>* TreeChildIndex::subprograms_named(
    const std::string& lowered_name) const {
  auto found = subprograms_.find(lowered_name);
  // Null, not an empty list, tells the caller that the name has no records.
  return found == subprograms_.end() ? nullptr : &found->second;
}

const std::vector<const protocol::PackageVariable*>* TreeChildIndex::variables_of(
    const std::string& lowered_owner) const {
  auto found = variables_.find(lowered_owner);
  return found == variables_.end() ? nullptr : &found->second;
}

void attach_child_tree(const TreeChildIndex& index, MetadataTreeNode& parent_node,
                       const std::string& parent_fqn) {
  const std::string parent_key = text::lower(parent_fqn);
  // Starts with the object's own key, so a descendant that leads back to the object is caught as a
  // cycle.
  std::unordered_set<std::string> path{parent_key};
  attach_children(index, parent_node, parent_fqn, parent_key, path);
}

void attach_subprogram_children(const TreeChildIndex& index, MetadataTreeNode& parent_node,
                                const std::string& parent_fqn) {
  std::string parent_key = text::lower(parent_fqn);
  const auto* records = index.subprograms_named(parent_key);
  const auto* variables = index.variables_of(parent_key);
  if (records == nullptr && variables == nullptr) return;  // most objects are no routine
  // Compared by lower-cased name and filled from the children already attached, so graph nodes
  // take precedence over the side data and must be attached before this call.
  std::unordered_set<std::string> taken;
  for (const MetadataTreeNode& child : parent_node.children) taken.insert(text::lower(child.name));

  if (records != nullptr) {
    for (const protocol::SubprogramMeta* record : *records) {
      if (!record->parameters) continue;
      for (const protocol::ParameterMeta& parameter : *record->parameters) {
        if (!parameter.name) throw MissingKey("'name'");
        const std::string& name = *parameter.name;
        // Overloads pool their parameters here: a name that several records share appears once,
        // with the type and direction of the first.
        if (!taken.insert(text::lower(name)).second) continue;
        Json properties = Json::object();
        properties["data_type"] = parameter.data_type.value_or("");
        properties["direction"] = parameter.direction.value_or("IN");
        parent_node.children.push_back({.type = "PARAMETER",
                                        .name = name,
                                        .fqn = parent_fqn + "." + name,
                                        .properties = std::move(properties)});
      }
    }
  }

  if (variables != nullptr) {
    for (const protocol::PackageVariable* entry : *variables) {
      if (entry->builtin) continue;
      const std::string data_type = entry->data_type.value_or("");
      // Record variables are left out like the built-in ones. The type is compared without regard
      // to case.
      if (text::upper(data_type) == "RECORD") continue;
      std::string name = entry->name.value_or("");
      // Parameters added above are in the set too, so a variable with a parameter's name is not
      // listed again.
      if (!taken.insert(text::lower(name)).second) continue;
      Json properties = Json::object();
      properties["data_type"] = data_type;
      properties["direction"] = entry->direction.value_or("LOCAL");
      parent_node.children.push_back({.type = "VARIABLE",
                                      .name = name,
                                      .fqn = parent_fqn + "." + name,
                                      .properties = std::move(properties)});
    }
  }
}

}  // namespace ostrel::lineage::resolver
