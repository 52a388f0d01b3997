// The phases of one join chain step: select the edges into the result table that come from the
// step's tables, route them through the chain table, give the columns the join reads chain
// columns of their own, and start transformed edges from the chain.
#include <algorithm>
#include <forward_list>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/naming.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/join_chain/join_chain_step.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

constexpr std::size_t kWalkedChainEdges = 16;

bool is_transformed(const LineageEdge& edge) {
  return edge.type == EdgeType::TRANSFORM || edge.type == EdgeType::AGGREGATION;
}

bool from_ddl(const LineageNode& node) {
  if (!node.metadata.is_object()) return false;
  auto flag = node.metadata.find("_from_ddl");
  return flag != node.metadata.end() && flag->is_boolean() && flag->get<bool>();
}

}  // namespace

void JoinChainStep::run() {
  select_edges();
  compute_step_merge_cols();
  route_direct_edges();
  route_star_edges();
  carry_previous_chain();
  place_join_ends();
  place_transformed_sources();
  place_known_table_columns();
  repoint_transformed_edges();
}

const std::vector<std::string_view>& JoinChainStep::source_tables() {
  // Learnt once: the phases add star columns to the chain table, and a member gains one only
  // through a bridge, which forgets what was learnt.
  if (source_tables_) return *source_tables_;
  // The members and names, then the tables of the star columns, each once.
  std::vector<std::string_view> tables = in_.step_fqns.items();
  for (std::string_view name : in_.step_names.items()) {
    if (!in_.step_fqns.contains(name)) tables.push_back(name);
  }
  star_tables_.clear();
  NameSet star_tables;
  for (std::string_view member : in_.step_fqns.items()) {
    if (!member.starts_with("__")) continue;
    for (const LineageNode* node : star_columns_of_member(member)) {
      const std::string_view table = std::string_view(node->name).substr(0, node->name.size() - 2);
      if (in_.step_fqns.contains(table) || in_.step_names.contains(table) ||
          star_tables.contains(table)) {
        continue;
      }
      tables.push_back(star_tables_.emplace_front(table));
      star_tables.insert(tables.back());
    }
  }
  return source_tables_.emplace(std::move(tables));
}

const std::vector<LineageEdge*>& JoinChainStep::edges_into_result() {
  if (result_edges_kept_) {
    std::erase_if(result_edges_,
                  [this](const LineageEdge* edge) { return !still_into_result(*edge); });
    return result_edges_;
  }
  result_edges_.clear();
  for (std::string_view table : source_tables()) {
    std::vector<LineageEdge*> found = order_.edges_between(table, in_.result_tbl);
    result_edges_.insert(result_edges_.end(), found.begin(), found.end());
  }
  order_.sort_edges(result_edges_);
  result_edges_kept_ = result_edges_only_leave();
  return result_edges_;
}

bool JoinChainStep::result_edges_only_leave() {
  // Until the last phase the phases add edges into and out of chain columns and into container
  // members, and move edges only from the result to the chain.
  const std::vector<std::string_view>& tables = source_tables();
  return in_.result_tbl != in_.chain_name && !in_.step_fqns.contains(in_.result_tbl) &&
         std::find(tables.begin(), tables.end(), in_.chain_name) == tables.end();
}

bool JoinChainStep::still_into_result(const LineageEdge& edge) {
  if (graph_.is_removed(edge)) return false;
  // Ends that stayed keep their nodes, and the nodes their tables.
  if (!edges_moved_) return true;
  const LineageNode* src = graph_.get_node_by_fqn(edge.source_id);
  const LineageNode* tgt = graph_.get_node_by_fqn(edge.target_id);
  if (src == nullptr || tgt == nullptr) return false;
  if (tgt->table != in_.result_tbl && tgt->parent_id != in_.result_tbl) return false;
  const std::vector<std::string_view>& tables = source_tables();
  return std::any_of(tables.begin(), tables.end(), [src](std::string_view table) {
    return ProjectionIndex::has_table_key(*src, table);
  });
}

std::vector<LineageEdge*> JoinChainStep::join_edges_of_step() {
  std::vector<LineageEdge*> edges;
  for (std::string_view table : source_tables()) {
    std::vector<LineageEdge*> found = order_.first_join_edges_at(table);
    edges.insert(edges.end(), found.begin(), found.end());
  }
  order_.sort_edges(edges);
  return edges;
}

FlatSet<std::string> JoinChainStep::sources_into(const std::string& table) {
  FlatSet<std::string> sources;
  const std::string prefix = table + ".";
  auto read_edges_into = [&](const LineageNode& target) {
    if (!target.id.starts_with(prefix)) return;
    for (const LineageEdge* edge : graph_.edges_to(target.id)) {
      if (edge->type == EdgeType::DIRECT) sources.insert(edge->source_id);
    }
  };
  for (const LineageNode* target : nodes_of_table_ignoring_case(table)) read_edges_into(*target);
  // A column is mostly filed under its table and its parent alike: its edges are read once.
  const std::string lowered = text::is_lower_ascii(table) ? table : text::lower(table);
  for (const LineageNode* child : graph_.children_of(table)) {
    if (child->table != table && child->table != lowered) read_edges_into(*child);
  }
  return sources;
}

void JoinChainStep::select_edges() {
  const std::string next_name = text::lower(in_.next_name);
  std::string buffer;
  for (LineageEdge* edge : edges_into_result()) {
    if (edge->type != EdgeType::DIRECT) continue;
    LineageNode* tgt = graph_.get_node_by_fqn(edge->target_id);
    if (tgt == nullptr || !in_result(*tgt)) continue;
    LineageNode* src = graph_.get_node_by_fqn(edge->source_id);
    if (src == nullptr) continue;
    const std::string_view src_table = table_of(*src, buffer);
    if (is_star_name(tgt->name)) {
      if (src->name != "*" && !src->name.ends_with(".*") && !src->name.ends_with("_*")) continue;
      if (is_member(src_table)) star_edges_.push_back({edge, src, tgt});
      continue;
    }
    bool hidden = false;
    if (!is_member(src_table)) {
      if (!find_subq_container(src_table)) continue;
      hidden = true;
    }
    if (src_table == next_name || src_table == in_.next_fqn ||
        in_.prev_chain_fqns.contains(src_table) || hidden) {
      direct_edges_.push_back({edge, src, tgt});
    }
  }
}

void JoinChainStep::route_direct_edges() {
  std::string buffer;
  for (const Selected& selected : direct_edges_) {
    LineageNode* actual_src = selected.src;
    const std::string_view src_table = table_of(*selected.src, buffer);
    if (!is_member(src_table)) {
      if (std::optional<std::string_view> container = find_subq_container(src_table)) {
        actual_src = &bridge_into_container(*container, *selected.src, selected.tgt->name);
      }
    }
    LineageNode* mid_node = add_col_to_chain(*actual_src, selected.tgt->name);
    if (mid_node == nullptr) {
      for (const LineageEdge* placed : graph_.edges_from(selected.src->id)) {
        if (is_into_chain(*placed)) {
          mid_node = graph_.get_node_by_fqn(placed->target_id);
          break;
        }
      }
    }
    if (mid_node == nullptr) continue;
    // The route stands where the replaced edge stood: same place in the SQL, same facts. Facts
    // that are only the statement's are what an edge made without any shares: merging them
    // again would make an equal copy of them for every route.
    const bool statement_facts_only =
        statement_metadata_ != nullptr &&
        selected.edge->metadata.shares_value_with(*statement_metadata_);
    graph_.add_edge({.source_id = mid_node->id,
                     .target_id = selected.tgt->id,
                     .type = EdgeType::DIRECT,
                     .sql_start = selected.edge->sql_start,
                     .sql_end = selected.edge->sql_end,
                     .metadata = statement_facts_only ? Json() : selected.edge->metadata.json()});
    if (!graph_.is_removed(*selected.edge)) graph_.detach_edge(*selected.edge);
  }
}

void JoinChainStep::route_star_edges() {
  for (const Selected& selected : star_edges_) {
    const LineageNode& src = *selected.src;
    std::string base;
    if (src.name == "*") {
      std::string table_name = !src.table.empty() ? src.table : src.parent_id.value_or("");
      base = (table_name.empty() ? std::string("unknown") : table_name) + "_*";
    } else {
      base = src.name.substr(0, src.name.size() - 2) + "_*";
    }
    std::string mid_name = free_mid_name(base);
    std::string mid_key = text::lower(mid_name);
    LineageNode& chain_star = graph_.add_node({.type = NodeType::COLUMN,
                                               .name = mid_name,
                                               .fqn = chain_prefix_ + mid_name,
                                               .table = in_.chain_name,
                                               .parent_id = in_.chain_name});
    note_mid_name(chain_star, std::move(mid_key));
    chain_.columns.push_back(&chain_star);
    note_star_column(in_.chain_name, chain_star);
    graph_.add_edge(
        {.source_id = chain_star.id, .target_id = selected.tgt->id, .type = EdgeType::DIRECT});
    if (graph_.is_removed(*selected.edge)) continue;
    edges_moved_ = true;
    LineageEdge& moved =
        graph_.repoint_edge(*selected.edge, src.id, chain_star.id, EdgeIdRule::REBUILD);
    note_edge_into_chain(moved, src, /*moved=*/true);
    order_.refile(moved);
  }
}

void JoinChainStep::carry_previous_chain() {
  const std::string prev_chain_key = text::lower(in_.prev_chain_name);
  auto carry = [&](LineageNode& node, auto&& is_source_into_chain) {
    if (graph_.is_removed(node) || node.type != NodeType::COLUMN || node.name == "*") return;
    if (!ProjectionIndex::lowers_to(node.table, prev_chain_key) || is_placed(node)) return;
    if (!is_source_into_chain(node)) add_col_to_chain(node, "", MergedName::own);
  };
  if (in_.chain_is_new) {
    // The chain's sources are all noted; a node placed here is no longer asked about.
    auto noted = [this](const LineageNode& node) { return chain_.sources.contains(node.id); };
    if (in_.prev_chain) {
      // Placing adds no node to the previous chain.
      for (LineageNode* node : in_.prev_chain->columns) carry(*node, noted);
    } else {
      for (LineageNode* node : nodes_of_table_ignoring_case(in_.prev_chain_name)) {
        carry(*node, noted);
      }
    }
    return;
  }
  // Placing a node adds edges from that node only, so the set taken first stays true. It is
  // taken when a column not yet placed needs it, which is before anything is placed here.
  std::optional<FlatSet<std::string>> in_chain;
  auto read = [&](const LineageNode& node) {
    if (!in_chain) in_chain = sources_into(in_.chain_name);
    return in_chain->contains(node.id);
  };
  for (LineageNode* node : nodes_of_table_ignoring_case(in_.prev_chain_name)) carry(*node, read);
}

void JoinChainStep::place_join_ends() {
  // This phase adds edges into the previous chain only from nodes of tables that are no members,
  // so what it asks about is what the previous chain held before it.
  FlatSet<std::string> read_previous;
  if (!in_.prev_chain) read_previous = sources_into(in_.prev_chain_name);
  const std::size_t bridged_before = bridged_into_previous_.size();
  auto was_in_previous = [&](std::string_view id) {
    if (!in_.prev_chain) return read_previous.contains(id);
    return in_.prev_chain->sources.contains(id) &&
           std::find(bridged_into_previous_.begin() + bridged_before, bridged_into_previous_.end(),
                     id) == bridged_into_previous_.end();
  };
  const std::size_t bridges_before = bridges_made_;
  std::string buffer;
  for (const LineageEdge* edge : join_edges_of_step()) {
    for (const std::string* end : {&edge->source_id, &edge->target_id}) {
      LineageNode* side = graph_.get_node_by_fqn(*end);
      if (side == nullptr || side->name == "*") continue;
      const std::string_view side_table = table_of(*side, buffer);
      if (!is_member(side_table)) {
        if (std::optional<std::string_view> container = find_subq_container(side_table)) {
          add_col_to_chain(bridge_into_container(*container, *side, side->name), "",
                           MergedName::own);
        }
        continue;
      }
      if (!was_in_previous(side->id)) add_col_to_chain(*side, "", MergedName::own);
    }
  }
  // Chain columns are no columns of the previous chain, so only a bridge adds to what was read.
  if (!in_.prev_chain && bridges_made_ == bridges_before &&
      !in_.prev_chain_name.starts_with(in_.chain_name)) {
    sources_into_previous_ = std::move(read_previous);
  }
}

void JoinChainStep::place_transformed_sources() {
  std::string buffer;
  for (const LineageEdge* edge : edges_into_result()) {
    if (!is_transformed(*edge)) continue;
    LineageNode* src = graph_.get_node_by_fqn(edge->source_id);
    if (src == nullptr || src->name == "*" || !is_member(table_of(*src, buffer))) continue;
    const LineageNode* tgt = graph_.get_node_by_fqn(edge->target_id);
    if (tgt == nullptr || tgt->table != in_.result_tbl) continue;
    add_col_to_chain(*src);
  }
}

void JoinChainStep::place_known_table_columns() {
  // The tables whose columns arrived with the previous chain, lower-cased.
  NameSet joined_before;
  std::forward_list<std::string> lowered_tables;
  auto read_tables = [&](const auto& source_ids) {
    for (std::string_view source_id : source_ids) {
      const LineageNode* source = graph_.get_node_by_fqn(source_id);
      if (source == nullptr) continue;
      joined_before.insert(text::is_lower_ascii(source->table)
                               ? std::string_view(source->table)
                               : lowered_tables.emplace_front(text::lower(source->table)));
    }
  };
  if (in_.prev_chain) {
    read_tables(in_.prev_chain->sources.items());
  } else {
    if (!sources_into_previous_) sources_into_previous_ = sources_into(in_.prev_chain_name);
    read_tables(*sources_into_previous_);
  }
  for (std::string_view step_fqn : in_.step_fqns.items()) {
    if (step_fqn.starts_with("__") || joined_before.contains(step_fqn) ||
        in_.name_only_members.contains(step_fqn)) {
      continue;
    }

    if (const metadata::MetadataProvider* provider = scope_.metadata()) {
      auto [database, schema, table] = parse_fqn_parts(step_fqn);
      metadata::ColumnList listed = provider->get_columns(table, schema, database);
      if (listed && !listed->empty()) {
        for (const ColumnMeta& meta : *listed) {
          std::string src_fqn = std::string(step_fqn) + "." + meta.name;
          LineageNode* column = graph_.get_node_by_fqn(src_fqn);
          if (column == nullptr) {
            column = &graph_.add_node({.type = NodeType::COLUMN,
                                       .name = meta.name,
                                       .fqn = std::move(src_fqn),
                                       .table = std::string(step_fqn),
                                       .parent_id = std::string(step_fqn)});
          }
          add_col_to_chain(*column, "", MergedName::own);
        }
        continue;
      }
    }
    const LineageNode* table_node = graph_.get_node_by_fqn(step_fqn);
    if (table_node == nullptr || !from_ddl(*table_node)) continue;
    for (LineageNode* node : nodes_of_table_ignoring_case(step_fqn)) {
      if (node->type == NodeType::COLUMN && node->name != "*" &&
          ProjectionIndex::lowers_to(node->table, step_fqn)) {
        add_col_to_chain(*node, "", MergedName::own);
      }
    }
  }
}

std::vector<LineageEdge*> JoinChainStep::edges_into_chain() {
  std::vector<LineageEdge*> into_chain;
  if (in_.chain_is_new) {
    for (const std::vector<LineageEdge*>* noted : {&moved_into_chain_, &placed_into_chain_}) {
      for (LineageEdge* edge : *noted) {
        if (!graph_.is_removed(*edge) && is_into_chain(*edge)) into_chain.push_back(edge);
      }
    }
    return into_chain;
  }
  for (const LineageNode* column : graph_.nodes_of_table(in_.chain_name)) {
    for (LineageEdge* edge : graph_.edges_to(column->id)) {
      if (is_into_chain(*edge)) into_chain.push_back(edge);
    }
  }
  order_.sort_edges(into_chain);
  return into_chain;
}

void JoinChainStep::repoint_transformed_edges() {
  // Every source of an edge into the chain lies in a member table.
  std::vector<LineageEdge*> transformed;
  for (LineageEdge* edge : edges_into_result()) {
    if (is_transformed(*edge)) transformed.push_back(edge);
  }
  if (transformed.empty()) return;
  const std::vector<LineageEdge*> into_chain = edges_into_chain();
  // The chain column each source feeds, the last edge into the chain winning. Only transformed
  // edges move below, so the ends of the DIRECT ones are held by view. A step mostly places a
  // handful of columns, which a walk finds sooner than a map of them is built.
  std::optional<FlatMap<std::string_view, std::string_view>> src_to_mid;
  if (into_chain.size() > kWalkedChainEdges) {
    src_to_mid.emplace();
    src_to_mid->reserve(into_chain.size());
    for (const LineageEdge* edge : into_chain) (*src_to_mid)[edge->source_id] = edge->target_id;
  }
  auto mid_of = [&](std::string_view source_id) -> std::optional<std::string_view> {
    if (src_to_mid) {
      auto mid = src_to_mid->find(source_id);
      if (mid == src_to_mid->end()) return std::nullopt;
      return mid->second;
    }
    for (auto edge = into_chain.rbegin(); edge != into_chain.rend(); ++edge) {
      if ((*edge)->source_id == source_id) return (*edge)->target_id;
    }
    return std::nullopt;
  };

  for (LineageEdge* edge : transformed) {
    const std::optional<std::string_view> mid = mid_of(edge->source_id);
    if (!mid) continue;
    const LineageNode* tgt = graph_.get_node_by_fqn(edge->target_id);
    if (tgt == nullptr || tgt->table != in_.result_tbl) continue;
    std::string target_id = edge->target_id;
    edges_moved_ = true;
    order_.refile(
        graph_.repoint_edge(*edge, std::string(*mid), std::move(target_id), EdgeIdRule::REBUILD));
  }
}

}  // namespace ostrel::lineage::resolver
