// Placing a source column into the step's chain table: under a name of its own, numbered on a
// clash, shared by the sides of a merged join column, and bridged through the intermediate
// container that hides its table.
#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/join_chain/join_chain_step.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Tells tables such as __join_0__ from those named in SQL by the prefix alone.
bool is_container_name(std::string_view name) { return name.starts_with("__"); }

// The cast matters where char is signed: a byte of 0x80 or more would be negative there and pass
// the comparison. Empty text counts as ASCII.
bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Accepts both spellings, t1.* and the chain's t1_*. A bare * is no match, since it names no
// table, and callers can cut two characters to get the table name.
bool names_star_column(std::string_view name) {
  return name.size() >= 2 && (name.ends_with(".*") || name.ends_with("_*"));
}

}  // namespace

// The input is moved into in_, so the prefix is built from in_ and not from the emptied parameter.
// Members are initialised in the order the class declares them, so in_ has to stay declared ahead
// of chain_prefix_.
JoinChainStep::JoinChainStep(GraphBuilder& graph, ProjectionIndex& order, const Scope& scope,
                             JoinChainStepInput input)
    : graph_(graph),
      order_(order),
      scope_(scope),
      in_(std::move(input)),
      chain_prefix_(in_.chain_name + ".") {}

// A table may be known by its full name or by the name the query uses, and either makes it a
// member.
bool JoinChainStep::is_member(std::string_view table) const {
  return in_.step_fqns.contains(table) || in_.step_names.contains(table);
}

// The parent id is used when the node has no table of its own. The view returned points into the
// node or into the buffer, so both must outlive it and the buffer must not be reused meanwhile.
std::string_view JoinChainStep::table_of(const LineageNode& node, std::string& buffer) {
  const std::string_view table =
      !node.table.empty() || !node.parent_id ? std::string_view(node.table) : *node.parent_id;
  if (text::is_lower_ascii(table)) return table;
  buffer = text::lower(table);
  return buffer;
}

// Either mark is enough, as a result column may carry the table name, the parent id or both.
bool JoinChainStep::in_result(const LineageNode& node) const {
  return node.table == in_.result_tbl || node.parent_id == in_.result_tbl;
}

// The prefix ends in a dot, so the chain __join_1__ does not claim a column of __join_10__.
bool JoinChainStep::is_into_chain(const LineageEdge& edge) const {
  return edge.type == EdgeType::DIRECT && edge.target_id.starts_with(chain_prefix_);
}

// Joins the nodes listed under the given spelling with those under the lowered one: Orders also
// finds orders. Two lists put end to end are out of order, hence the sort.
std::vector<LineageNode*> JoinChainStep::nodes_of_table_ignoring_case(std::string_view table) {
  std::vector<LineageNode*> nodes = graph_.nodes_of_table(table);
  if (text::is_lower_ascii(table)) return nodes;
  std::string lowered = text::lower(table);
  // Text with non-ASCII letters can already equal its lowered form, and a second lookup would then
  // list each node twice.
  if (lowered != table) {
    std::vector<LineageNode*> more = graph_.nodes_of_table(lowered);
    nodes.insert(nodes.end(), more.begin(), more.end());
    order_.sort_nodes(nodes);
  }
  return nodes;
}

void JoinChainStep::compute_step_merge_cols() {
  if (!in_.merges_columns) return;
  // Only what the joining source shares with the chain merges here: a pair inside the chain (a
  // parent and the child it is read with) merged at its own step.
  for (std::string_view joined : in_.prev_chain_fqns.items()) {
    if (is_container_name(joined)) continue;
    // Pairs a table already in the chain with a newly joined one. With t1 and t2 in the chain and
    // t3 joining, it asks about t1 with t3 and t2 with t3, but not t1 with t2.
    for (std::string_view member : in_.step_fqns.items()) {
      if (is_container_name(member) || in_.prev_chain_fqns.contains(member)) continue;
      for (const std::string& column : scope_.get_merge_columns(joined, member)) {
        step_merge_cols_.insert(column);
      }
    }
  }
}

// Returns the base if it is free, else the first free numbered name: with x and x_2 used, x gives
// x_3. It does not reserve the name; the caller must record it with note_mid_name, or the next
// search returns the same one.
std::string JoinChainStep::free_mid_name(const std::string& base) {
  const std::string base_key = text::lower(base);
  if (!used_mid_names_.contains(base_key)) return base;
  // Names once used stay used, so a search goes on from where the last one for its base ended.
  int& number = next_mid_numbers_.try_emplace(base, 2).first.value();
  // A numbered name of a plain ASCII base lowers to the lowered base numbered alike.
  const bool ascii = is_ascii(base);
  // The number stays at the one just returned. The next search for this base tests it again, finds
  // it used by then and moves on.
  for (;; ++number) {
    const std::string suffix = "_" + std::to_string(number);
    if (!used_mid_names_.contains(ascii ? base_key + suffix : text::lower(base + suffix))) {
      return base + suffix;
    }
  }
}

// The set holds views, so the lowered name needs an owner that outlives it: the node when its name
// is already lowered, otherwise mid_keys_. X_4, for example, is kept there as x_4.
void JoinChainStep::note_mid_name(const LineageNode& column, std::string lowered) {
  // Node records stay where they are for the whole run.
  if (column.name == lowered) {
    used_mid_names_.insert(column.name);
    return;
  }
  used_mid_names_.insert(mid_keys_.emplace_front(std::move(lowered)));
}

// is_placed and add_col_to_chain must use the same key, or a placed source would look new.
const std::string& JoinChainStep::placement_key(const LineageNode& node) {
  return node.fqn.empty() ? node.id : node.fqn;
}

bool JoinChainStep::is_placed(const LineageNode& node) const {
  return seen_src_fqns_.contains(placement_key(node));
}

// Gives the source a column in the chain table and an edge into it, and returns that column, or
// null if this step has placed the source already. An empty base name means the source's own name.
LineageNode* JoinChainStep::add_col_to_chain(LineageNode& src_node, std::string_view mid_name_base,
                                             MergedName merged_name) {
  // The key is recorded before a name is chosen, so a later call for the same source has no effect
  // even with another base name.
  if (!seen_src_fqns_.insert(placement_key(src_node))) return nullptr;
  std::string mid_name(mid_name_base.empty() ? std::string_view(src_node.name) : mid_name_base);
  std::string mid_key = text::is_lower_ascii(mid_name) ? mid_name : text::lower(mid_name);
  if (used_mid_names_.contains(mid_key)) {
    std::string buffer;
    const std::string_view src_tbl = table_of(src_node, buffer);
    const bool shares = merged_name == MergedName::shared;
    bool merged = shares && step_merge_cols_.contains(mid_key);
    // The step's merge set leaves out pairs that were both in the chain before, so the source's
    // table is also checked against the other members. The walk stops at the first merge found.
    for (std::string_view member : in_.step_fqns.items()) {
      if (merged || !shares || !in_.merges_columns) break;
      if (is_container_name(member) || member == src_tbl) continue;
      merged = scope_.get_merge_columns(src_tbl, member).contains(mid_key);
    }
    if (merged) {
      // If the graph has no column under this spelling, the source falls through to a numbered
      // name.
      if (LineageNode* shared = graph_.get_node_by_fqn(chain_prefix_ + mid_name)) {
        note_edge_into_chain(add_placement_edge(src_node, *shared), src_node);
        return shared;
      }
    }
    mid_name = free_mid_name(mid_name);
    // The key must follow the new name; otherwise the base would be recorded again and the
    // numbered name would still look free.
    mid_key = text::lower(mid_name);
  }
  // The full name is built first because the node's initialiser moves mid_name away.
  std::string mid_fqn = chain_prefix_ + mid_name;
  LineageNode& chain_column = graph_.add_node({.type = NodeType::COLUMN,
                                               .name = std::move(mid_name),
                                               .fqn = std::move(mid_fqn),
                                               .table = in_.chain_name,
                                               .parent_id = in_.chain_name});
  // This has to follow add_node, since the set may keep a view of the name held by the node.
  note_mid_name(chain_column, std::move(mid_key));
  chain_.columns.push_back(&chain_column);
  note_star_column(in_.chain_name, chain_column);
  note_edge_into_chain(add_placement_edge(src_node, chain_column), src_node);
  return &chain_column;
}

LineageEdge& JoinChainStep::add_placement_edge(const LineageNode& source,
                                               const LineageNode& column) {
  // add_edge can hand back an equal edge already in the graph, and a list that has not grown is
  // the sign of it.
  const std::size_t listed = graph_.graph().edges.size();
  LineageEdge& edge =
      graph_.add_edge({.source_id = source.id, .target_id = column.id, .type = EdgeType::DIRECT});
  // An equal edge found instead may carry the facts of an earlier statement.
  if (graph_.graph().edges.size() > listed) statement_metadata_ = &edge.metadata;
  return edge;
}

// Placed and moved edges are kept in separate lists, but the source is recorded for the chain
// either way.
void JoinChainStep::note_edge_into_chain(LineageEdge& edge, const LineageNode& source, bool moved) {
  (moved ? moved_into_chain_ : placed_into_chain_).push_back(&edge);
  chain_.sources.insert(source.id);
}

// Ends the step and moves its state out, so it runs on an rvalue and the step is spent afterwards.
// The flag is read from done because in_ has been moved from. The chain record is handed over only
// for a new chain table.
JoinChainStep::Done JoinChainStep::finish() && {
  Done done{.input = std::move(in_), .chain = std::nullopt};
  if (done.input.chain_is_new) done.chain = std::move(chain_);
  return done;
}

// Uses the list kept in chain_stars when the member has one; otherwise reads the member's nodes
// from the graph and drops those that are not star columns.
std::vector<LineageNode*> JoinChainStep::star_columns_of_member(std::string_view member) {
  if (in_.chain_stars != nullptr) {
    if (auto known = in_.chain_stars->find(member); known != in_.chain_stars->end()) {
      return known->second;
    }
  }
  std::vector<LineageNode*> columns = nodes_of_table_ignoring_case(member);
  std::erase_if(columns, [](const LineageNode* node) {
    return node->type != NodeType::COLUMN || !names_star_column(node->name);
  });
  return columns;
}

// Adds to a list that exists but never starts one. A list begun here would hold this column alone,
// and star_columns_of_member would take it as complete.
void JoinChainStep::note_star_column(std::string_view table, LineageNode& column) {
  if (in_.chain_stars == nullptr || !names_star_column(column.name)) return;
  if (auto known = in_.chain_stars->find(table); known != in_.chain_stars->end()) {
    known.value().push_back(&column);
  }
}

std::optional<std::string_view> JoinChainStep::find_subq_container(std::string_view tbl_name) {
  // Star columns go only into this step's own chain table, which is no member: what the members
  // hold stands for the whole step, so it is read once.
  if (!container_of_star_table_) {
    container_of_star_table_.emplace();
    for (std::string_view member : in_.step_fqns.items()) {
      if (!is_container_name(member)) continue;
      for (const LineageNode* node : star_columns_of_member(member)) {
        // Cutting the last two characters turns t1_* into the table name t1. emplace keeps the
        // first entry, so if two containers hold a star of t1, the earlier member wins.
        const std::string& name = node->name;
        if (ProjectionIndex::lowers_to(node->table, member)) {
          container_of_star_table_->emplace(name.substr(0, name.size() - 2), member);
        }
      }
    }
  }
  auto found = container_of_star_table_->find(tbl_name);
  if (found == container_of_star_table_->end()) return std::nullopt;
  return found->second;
}

// Returns the container's column of that name, making it and its edge from the source if absent. A
// column already there is returned as it is, with no new edge and no change to the step's records.
LineageNode& JoinChainStep::bridge_into_container(std::string_view container, LineageNode& source,
                                                  const std::string& column_name) {
  std::string column_fqn = std::string(container) + "." + column_name;
  if (LineageNode* existing = graph_.get_node_by_fqn(column_fqn)) return *existing;
  LineageNode& column = graph_.add_node({.type = NodeType::COLUMN,
                                         .name = column_name,
                                         .fqn = std::move(column_fqn),
                                         .table = std::string(container),
                                         .parent_id = std::string(container)});
  graph_.add_edge({.source_id = source.id, .target_id = column.id, .type = EdgeType::DIRECT});
  note_star_column(container, column);
  // The record of the previous chain must learn of a column added after its own step. The source
  // is listed as bridged only when that record did not hold it yet.
  if (in_.prev_chain && container == in_.prev_chain_name) {
    in_.prev_chain->columns.push_back(&column);
    if (in_.prev_chain->sources.insert(source.id)) {
      bridged_into_previous_.push_back(source.id);
    }
  }
  ++bridges_made_;
  // The new edge may lead into the previous chain, so what was gathered about its sources is
  // dropped.
  sources_into_previous_.reset();
  // A star column in a member names one more table the step's sources can lie in.
  if (column_name.ends_with(".*") || column_name.ends_with("_*")) {
    source_tables_.reset();
    result_edges_kept_ = false;
  }
  return column;
}

}  // namespace ostrel::lineage::resolver
