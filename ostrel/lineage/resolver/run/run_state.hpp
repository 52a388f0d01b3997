#pragma once
// What the phases of one resolution run share: the run's settings, the maps the pre-scans build,
// the side data taken in at set-up, the procedural registries, the run context, the graph and
// its builder. A new state is made for every run and dropped after it.
#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/metadata/base.hpp"
#include "ostrel/lineage/metadata/script_ddl_provider.hpp"
#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/protocol/protocol.hpp"
#include "ostrel/lineage/resolver/core/column_hints.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/naming.hpp"
#include "ostrel/lineage/resolver/core/ordered_map.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/flat_map.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::lineage::resolver {

// An edge the procedural phases wrote: a pair of node ids, or the pair with a text (a transform
// or a condition). A pair and a triple are different keys even when the text is empty.
struct SeenEdgeKey {
  std::string source_id{};
  std::string target_id{};
  std::optional<std::string> text{};

  friend auto operator<=>(const SeenEdgeKey&, const SeenEdgeKey&) = default;
};

// One loop around a DML statement: the node its condition reads and the condition's text.
struct LoopCondition {
  std::string source_id{};
  std::string condition{};
};

// A constant a branch condition compares with.
struct ConditionLiteral {
  std::string value{};
  bool is_string = false;
};

// Trees of the script's statements the run holds for good, in statement order: each arena may go
// once the loop is done with the statements before `end`.
struct ReleasableTrees {
  struct Trees {
    std::shared_ptr<sqlkit::Arena> arena;
    std::size_t end = 0;
  };
  std::vector<Trees> arenas{};
  std::size_t released = 0;   // the first not let go yet
  std::size_t due = 0;        // the first whose statements are not all resolved yet
  std::size_t due_bytes = 0;  // held by the arenas from `released` to `due`
};

struct RunState {
  RunState() : builder(graph, context) {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // ---- settings
  CaseFolding case_folding = CaseFolding::LOWER;
  std::string dialect{};
  std::shared_ptr<const metadata::MetadataProvider> effective_metadata{};
  // The statement the loop is reading, by its place in the script: the script's own tables are
  // seen as they stand there. Outside the loop they are seen in their final shape.
  std::shared_ptr<std::size_t> statement_position =
      std::make_shared<std::size_t>(metadata::ScriptDdlMetadataProvider::kScriptEnd);

  // ---- pre-scans
  std::map<std::string, std::string> table_index{};  // folded bare or dotted name -> dotted
  ColumnHints column_hints{};

  // ---- procedural registries
  OrderedMap<LineageNode*> proc_variables{};  // registration key -> variable or parameter node
  std::set<SeenEdgeKey> seen_edges{};
  // Of each loop condition of the side data, by its place there: what it reads.
  std::vector<std::vector<LoopCondition>> loop_controls{};
  // The constants of each branch condition, read when a statement of the branch first asks.
  std::map<std::string, std::vector<ConditionLiteral>> condition_literals{};
  // Subprogram record -> the body of its CREATE FUNCTION, from the pre-scan; the side data
  // itself is never written.
  std::map<const protocol::SubprogramMeta*, const sqlkit::Expr*> ret_exprs{};

  // Nodes the phases append to the graph themselves, by fqn (the first of a fqn kept).
  FlatMap<std::string, LineageNode*> appended_by_fqn{};

  // Statement trees the run may let go of as it passes them; none when the caller keeps the
  // script.
  ReleasableTrees releasable_trees{};

  // ---- the run's context, graph and builder (declared in this order: the builder holds both)
  ResolutionContext context{};
  LineageGraph graph{};
  GraphBuilder builder;
};

}  // namespace ostrel::lineage::resolver
