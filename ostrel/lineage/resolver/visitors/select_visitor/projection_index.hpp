#pragma once
// Run-wide lookups of the projection steps, kept in the run's context and caught up with the
// graph's lists as they grow: where each node and edge stands in its list, the nodes named like
// a star, and the edges between two tables. The builder's own indexes answer per node; the
// questions here are per table, and a walk that gathers entries under several keys puts them
// back in list order with `sort_nodes` and `sort_edges`.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/naming.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/text_numbers.hpp"
#include "ostrel/util/flat_map.hpp"

namespace ostrel::lineage::resolver {

class ProjectionIndex {
 public:
  explicit ProjectionIndex(GraphBuilder& graph) : graph_(&graph) {}

  const GraphBuilder& builder() const { return *graph_; }
  // Sorts by list position; each entry appears once in the result.
  void sort_nodes(std::vector<LineageNode*>& nodes);
  void sort_edges(std::vector<LineageEdge*>& edges);
  // The nodes named "*" or "<something>.*", in list order.
  const std::vector<LineageNode*>& star_named_nodes();
  // Live edges from a node of `source_table` (its table, else its parent, lower-cased) to a
  // node whose table or parent is `target_table` (exact), in list order. Ends are read as they
  // are now: an edge whose ends moved since it was filed is answered only where it was filed
  // again (`refile`).
  std::vector<LineageEdge*> edges_between(std::string_view source_table,
                                          std::string_view target_table);
  // Live nodes of `table` (exact) named "*" or "<something>_*", in list order.
  std::vector<LineageNode*> star_columns_of(const std::string& table);
  // For each end of a JOIN edge whose table is `table` (lower-cased as above), the earliest live
  // JOIN edge touching that end, in list order. A later edge at the same end adds nothing a
  // walk over the ends would not already have seen, and the run's JOIN edges at a table grow
  // with every query that joins it.
  std::vector<LineageEdge*> first_join_edges_at(std::string_view table);
  // Files an edge whose ends a caller moved under its new ends.
  void refile(LineageEdge& edge);

  // The first "<base>_<n>" (n from 2) that names no node of `table` yet. Names once taken stay
  // taken, so the search goes on from where the last one for the same base ended.
  std::string free_numbered_name(const std::string& table, const std::string& base);

  // ---- star outputs, for the linking of later columns to them
  // The star output the columns of `table` (a lower-cased parent id) join: the last in list
  // order of those a node of that parent feeds DIRECT, else the first named "<table>.*". A star
  // output is a star-named node under a result table ("__result...", "__subq...") or under
  // `scope_result`.
  LineageNode* star_output_of(const std::string& table, const std::string& scope_result);
  // The lower-cased parents whose star output may have changed since the last call.
  std::vector<std::string> take_changed_star_tables();
  // The parent ids, as written, under which star-output feeders or names of `table` were seen.
  const std::set<std::string>& parent_spellings(const std::string& table);
  // Where the last linking pass stopped in the node list.
  std::size_t linked_nodes = 0;
  // What each parent's star output was at the last linking pass, and how many of them are one.
  std::unordered_map<std::string, LineageNode*> linked_star_outputs;
  std::size_t linked_star_output_count = 0;

  // The lower-cased table of a node: its table, else its parent.
  static std::string table_key(const LineageNode& node);
  // Whether `table_key(node)` is `key`.
  static bool has_table_key(const LineageNode& node, std::string_view key);
  // Whether `text` lower-cased is `key`.
  static bool lowers_to(std::string_view text, std::string_view key);

 private:
  // Learns what was appended since the last call: the lists only grow.
  void catch_up();
  // `appended` when the edge comes after every edge filed before it, as the list grows.
  void file(LineageEdge& edge, bool appended);
  // Keeps `bucket` in list order and each edge in it once.
  void add_filed(std::vector<LineageEdge*>& bucket, LineageEdge& edge, bool appended) const;
  std::size_t position_of(const LineageEdge& edge) const;

  GraphBuilder* graph_;
  std::size_t seen_nodes_ = 0;
  std::size_t seen_edges_ = 0;
  std::vector<LineageNode*> star_named_nodes_;
  using EdgeBuckets = FlatMap<std::string, std::vector<LineageEdge*>>;
  // The two texts of a pair key, joined in a buffer reused by every filing and lookup.
  const std::string& pair_key(std::string_view first, std::string_view second);
  std::vector<LineageEdge*>& filed_under(EdgeBuckets& buckets, std::string_view first,
                                         std::string_view second);
  std::string key_buffer_;
  // `text` lower-cased, written into `out` without a new allocation once `out` is large enough.
  static void lower_text_into(std::string_view text, std::string& out);
  std::string table_buffer_;

  // ---- edges between two tables
  // Every edge of the run is filed by its target's table and parent (as written) and its
  // source's lowered table, all by number. Only the result tables of queries are ever asked
  // about, a few of the run's tables: a target's filings stay a chain in the run's one log of
  // filings until it is first asked about, which sorts them into buckets by source table.
  std::uint32_t number_of(std::string_view table);
  std::optional<std::uint32_t> known_number(std::string_view table) const;
  // The numbers of the last few texts numbered, so that the tables of one query, which its edges
  // name over and over, are found without a lookup; `lowered` when a text is numbered by its
  // lower-cased form.
  struct RecentNumbers {
    static constexpr std::size_t SLOTS = 8;
    std::array<std::string, SLOTS> texts;
    std::array<std::uint32_t, SLOTS> numbers{};
    std::size_t filled = 0;
    std::size_t next = 0;  // the slot to take next
  };
  std::uint32_t number_of(std::string_view text, RecentNumbers& recent, bool lowered);
  struct Filing {
    LineageEdge* edge;
    std::uint32_t source;
    bool appended;
  };
  // A filing, as the list grew, under a target not asked about yet, linked to the target's
  // filing before it, so that a target costs no list of its own until it is asked about. The
  // edge is named by its place in the list, which stays until the run ends.
  struct LinkedFiling {
    std::uint32_t edge;
    std::uint32_t source;
    std::uint32_t previous;  // NO_FILING for a target's first
  };
  static constexpr std::uint32_t NO_FILING = 0xFFFFFFFFu;
  static constexpr std::uint32_t ASKED = 0xFFFFFFFEu;
  struct SourceBucket {
    std::uint32_t source;
    std::vector<LineageEdge*> edges;  // in list order
  };
  void file_into(std::uint32_t target, const Filing& filing);
  // The buckets of a target, made from its filings when first asked for; ordered by source.
  std::vector<SourceBucket>& buckets_of(std::uint32_t target);
  std::vector<LineageEdge*>& bucket_for(std::vector<SourceBucket>& buckets, std::uint32_t source);
  TextNumbers table_numbers_;
  std::deque<LinkedFiling> filings_;
  // By table number: the target's last filing, NO_FILING, or ASKED once its buckets are made.
  std::vector<std::uint32_t> last_filing_;
  FlatMap<std::uint32_t, std::vector<SourceBucket>, std::hash<std::uint32_t>> asked_buckets_;
  RecentNumbers recent_sources_;  // by the source's table as written, before lowering
  RecentNumbers recent_targets_;

  // The JOIN edges touching each end, in list order, and the ends of each table in the order
  // they were first seen.
  struct JoinEnds {
    std::vector<std::string> end_ids;
    std::unordered_map<std::string, std::deque<LineageEdge*>> edges_by_end;
  };
  void file_join_end(const LineageNode& end, LineageEdge& edge);
  FlatMap<std::string, JoinEnds> join_ends_;
  // (lower-cased parent, parent of the star-named target or "" for a result table) -> the
  // DIRECT edges from the parent's nodes into star-named nodes; star-named nodes by the
  // lower-cased name before ".*".
  EdgeBuckets star_feeds_;
  std::unordered_map<std::string, std::vector<LineageNode*>> named_star_outputs_;
  std::unordered_map<std::string, std::set<std::string>> parent_spellings_;
  std::set<std::string> changed_star_tables_;
  std::unordered_map<std::string, int> next_numbers_;
  std::unordered_map<std::string, std::vector<LineageNode*>> star_columns_;
};

// The run's one index over `graph`, kept in the context.
ProjectionIndex& projection_index(ResolutionContext& context, GraphBuilder& graph);

}  // namespace ostrel::lineage::resolver
