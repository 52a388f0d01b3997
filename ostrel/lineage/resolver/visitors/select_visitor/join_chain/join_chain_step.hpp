#pragma once
// One step of a join chain: the chain table where the chain so far meets the next FROM source,
// the membership of the step, the placement state of its chain columns, and the nine phases
// that re-route the result's edges through the chain table.
#include <forward_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/scope.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/join_chain/name_set.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/projection_index.hpp"
#include "ostrel/util/flat_map.hpp"

namespace ostrel::lineage::resolver {

// What a step wrote into a chain table that held nothing before it: every node of the table, in
// list order, and the ids of the sources of the DIRECT edges into them (views of the sources'
// ids). No one else writes a chain table of the run, so the next step reads the table from here
// instead of looking it up.
struct ChainTableRecord {
  std::vector<LineageNode*> columns;
  NameSet sources;
};

// The star columns ("<table>.*", "<table>_*") of the chain tables that were new to their steps,
// by chain table, in list order: the only nodes of a chain table a step looks for by name.
using ChainStarColumns = FlatMap<std::string_view, std::vector<LineageNode*>>;

// What one step reads of the chain so far.
struct JoinChainStepInput {
  std::string chain_name;
  bool chain_is_new = false;  // nothing was filed under chain_name before the step
  std::string next_fqn;       // key of the source joining at this step
  std::string next_name;      // its name as registered
  std::string result_tbl;
  std::string prev_chain_name;
  NameSet prev_chain_fqns;
  NameSet step_fqns;
  NameSet step_names;
  // The members of step_fqns that are only further names of a member table, no table's key:
  // the table's columns are known under its key alone.
  NameSet name_only_members;
  // What the step before wrote into prev_chain_name, when that table was new to it.
  std::optional<ChainTableRecord> prev_chain;
  ChainStarColumns* chain_stars = nullptr;  // the chain's, which the step adds to
  // Whether the query's scope or one around it merges join columns at all; without, no pair of
  // tables has merged columns to look up.
  bool merges_columns = true;
};

class JoinChainStep {
 public:
  JoinChainStep(GraphBuilder& graph, ProjectionIndex& order, const Scope& scope,
                JoinChainStepInput input);

  // Selects the edges, then places and re-routes, in phase order.
  void run();

  // Whether a column placed under the name of a merged join column (USING, NATURAL) shares the
  // chain column already placed under it: what feeds the result does, for an unqualified
  // reference reads every side; a column carried on, a join's key or a known column the result
  // does not read keeps a column of its own, so that a qualified reference reads its own side
  // only.
  enum class MergedName { shared, own };
  // The chain column that now receives `src_node`, or null when the node was placed in this
  // step already. `mid_name_base`, when given, names the chain column.
  LineageNode* add_col_to_chain(LineageNode& src_node, std::string_view mid_name_base = "",
                                MergedName merged_name = MergedName::shared);
  // The container member that holds the star column of the table `tbl_name`, or none.
  std::optional<std::string_view> find_subq_container(std::string_view tbl_name);

  // What the step read, and what it wrote into its chain table when the table was new, for the
  // next step to start from once this one is done.
  struct Done {
    JoinChainStepInput input;
    std::optional<ChainTableRecord> chain;
  };
  Done finish() &&;

 private:
  struct Selected {
    LineageEdge* edge;
    LineageNode* src;
    LineageNode* tgt;
  };

  // ---- membership and lookups
  bool is_member(std::string_view table) const;
  // The key `add_col_to_chain` records a node under, and whether it placed the node in this
  // step already, so that it would place nothing.
  static const std::string& placement_key(const LineageNode& node);
  bool is_placed(const LineageNode& node) const;
  // The lower-cased table of a node (its table, else its parent): the node's own text when it
  // is lower-case already, else `buffer` holding the lowered copy.
  static std::string_view table_of(const LineageNode& node, std::string& buffer);
  bool in_result(const LineageNode& node) const;
  bool is_into_chain(const LineageEdge& edge) const;
  // The container column C.N fed by `source`, made when missing.
  LineageNode& bridge_into_container(std::string_view container, LineageNode& source,
                                     const std::string& column_name);
  // Takes the lower-cased name of a chain column as used: the column's own name when that is
  // lower-case already, else a copy of `lowered`.
  void note_mid_name(const LineageNode& column, std::string lowered);
  // A name of `base` not yet used by a chain column of this step: base, base_2, base_3, ...
  std::string free_mid_name(const std::string& base);
  // Every table a source of the step can lie in: the members, and the tables whose star
  // columns lie in a container member.
  const std::vector<std::string_view>& source_tables();
  // The live edges from the nodes of those tables into the result table, in list order.
  const std::vector<LineageEdge*>& edges_into_result();
  // Whether the edges into the result, once learnt, can only leave it during the step: no edge
  // the phases add (into the chain table, from it, into a container member) then counts.
  bool result_edges_only_leave();
  bool still_into_result(const LineageEdge& edge);
  // For each end of a JOIN edge in those tables, the earliest live JOIN edge at it, in list
  // order: placing an end twice places nothing.
  std::vector<LineageEdge*> join_edges_of_step();
  // The source ids of the live DIRECT edges into the columns of `table` (targets "<table>.").
  FlatSet<std::string> sources_into(const std::string& table);
  // The DIRECT edge, without metadata of its own, from `source` into a chain column.
  LineageEdge& add_placement_edge(const LineageNode& source, const LineageNode& column);
  // Notes a DIRECT edge from `source` into a column of the step's chain table: `moved` for an
  // edge of the result moved there, else a placement.
  void note_edge_into_chain(LineageEdge& edge, const LineageNode& source, bool moved = false);
  // The live DIRECT edges into the chain table's columns, in list order.
  std::vector<LineageEdge*> edges_into_chain();
  std::vector<LineageNode*> nodes_of_table_ignoring_case(std::string_view table);
  // The star-named columns of a container member, in list order.
  std::vector<LineageNode*> star_columns_of_member(std::string_view member);
  // Notes a new column of a table, which is one of the chain's star columns when the table is a
  // chain table that was new to its step.
  void note_star_column(std::string_view table, LineageNode& column);
  void compute_step_merge_cols();

  // ---- the phases
  // The DIRECT edges into the result that route through the chain: those into its columns, and
  // those from star columns into its star columns.
  void select_edges();
  void route_direct_edges();
  void route_star_edges();
  void carry_previous_chain();
  void place_join_ends();
  void place_transformed_sources();
  void place_known_table_columns();
  void repoint_transformed_edges();

  GraphBuilder& graph_;
  ProjectionIndex& order_;
  const Scope& scope_;
  JoinChainStepInput in_;
  std::string chain_prefix_;  // "<chain>.", which begins the ids of the chain columns
  std::vector<Selected> direct_edges_;
  std::vector<Selected> star_edges_;
  NameSet step_merge_cols_;  // views of the scope's merge columns
  // The lower-cased names of the chain columns, and the texts of those that are no column's name.
  // Lists, not deques: a deque takes its first block when made, and most steps never add one.
  NameSet used_mid_names_;
  std::forward_list<std::string> mid_keys_;
  // For a base of numbered names, the number its last search ended at.
  FlatMap<std::string, int> next_mid_numbers_;
  NameSet seen_src_fqns_;  // views of the placed nodes' keys
  // The first container member holding a star column "<table>.*" or "<table>_*", by table;
  // learnt once per step.
  std::optional<FlatMap<std::string, std::string_view>> container_of_star_table_;
  std::optional<std::vector<std::string_view>> source_tables_;
  std::forward_list<std::string> star_tables_;  // the texts of the source tables that are no names
  // What edges_into_result learnt last, kept while result_edges_only_leave holds; forgotten
  // with the source tables.
  std::vector<LineageEdge*> result_edges_;
  bool result_edges_kept_ = false;
  bool edges_moved_ = false;  // whether a phase moved the ends of an edge
  // The metadata of an edge the step made without any, which is the facts of the statement:
  // what an edge made without metadata now shares.
  const RecordMetadata* statement_metadata_ = nullptr;
  // The sources into the previous chain as place_join_ends read them, while no bridge has
  // added to it since.
  std::optional<FlatSet<std::string>> sources_into_previous_;
  std::size_t bridges_made_ = 0;
  // What the step writes into its chain table, kept while the table was new to it.
  ChainTableRecord chain_;
  // The edges into it: the result's star edges moved there, which are older than the step, and
  // the placements, which are newer; each in the order written, which is list order.
  std::vector<LineageEdge*> moved_into_chain_;
  std::vector<LineageEdge*> placed_into_chain_;
  // The ids a bridge added to the sources of the previous chain's record, in the order added.
  std::vector<std::string_view> bridged_into_previous_;
};

}  // namespace ostrel::lineage::resolver
