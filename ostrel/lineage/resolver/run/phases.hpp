#pragma once
// The phases of one resolution run, in the order the run calls them. Each works on the run's
// state and the parsed script; the script is only read.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/metadata/base.hpp"
#include "ostrel/lineage/parser/base/normalized_ast.hpp"
#include "ostrel/lineage/resolver/run/run_state.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

using parser::NormalizedAST;
using MetadataProviderPtr = std::shared_ptr<const metadata::MetadataProvider>;

// ---- set-up
// Settles dialect and folding, prepares the effective metadata and takes in the side data.
void set_up_run(RunState& run, const NormalizedAST& ast,
                std::optional<CaseFolding> user_case_folding, const MetadataProviderPtr& metadata);

// ---- effective metadata and column hints
// The caller's provider first, the script's own DDL second; rebuilds the table index and the
// column hints on the way.
MetadataProviderPtr build_effective_metadata(RunState& run, const NormalizedAST& ast,
                                             const MetadataProviderPtr& metadata);
void extract_column_hints(RunState& run, const NormalizedAST& ast);
// The names of a query's select list; empty when any item has no usable name.
std::vector<std::string> extract_select_cols(const sqlkit::Expr& query);
// The dotted name of a CREATE target: the table inside a Schema, a Table itself, else "".
std::string resolve_table_fqn(const sqlkit::Expr* target, const ResolutionContext& context);
// An INSERT target as the pre-scan reads it: the table node, the listed columns, the dotted name.
struct HintInsertTarget {
  const sqlkit::Expr* table = nullptr;
  std::vector<const sqlkit::Expr*> columns{};
  std::string fqn{};
};
HintInsertTarget extract_insert_target(const sqlkit::Expr& insert,
                                       const ResolutionContext& context);
void infer_columns_from_select(RunState& run, const sqlkit::Expr& select);
void infer_one_select(RunState& run, const sqlkit::Expr& select);

// ---- procedural side data, before the statement loop
// The name a CREATE statement's target gives, unqualified, in its written case.
std::string get_create_name(const sqlkit::Expr& target);
// The element type of a collection type: the user-defined name inside it, or "".
std::string udt_type_name(const sqlkit::Expr& data_type);
// Function bodies and user-defined return types, composite and collection types. Returns the
// lower-cased function name -> return type name map.
std::map<std::string, std::string> prescan_create_statements(RunState& run,
                                                             const NormalizedAST& ast);
void register_declared_objects(RunState& run, const NormalizedAST& ast,
                               const std::map<std::string, std::string>& func_return_types);
// Links the single RETURN of one FUNCTION record to its return parameter.
void link_single_return(RunState& run, const protocol::SubprogramMeta& record);
void apply_alter_event_updates(RunState& run, const NormalizedAST& ast);
void replay_variable_edges(RunState& run, const NormalizedAST& ast);
void replay_loop_conditions(RunState& run, const NormalizedAST& ast);
void resolve_return_exprs(RunState& run, const NormalizedAST& ast);

// ---- warnings
// The parse warnings, then the style parsers' warnings, onto the graph.
void take_in_warnings(RunState& run, const NormalizedAST& ast);

// ---- the statement loop and its annotation
void run_statement_loop(RunState& run, const NormalizedAST& ast);
// Marks the edges the statement's visit added with what its facts say of how it runs.
void annotate_control_flow(RunState& run, const sqlkit::Expr& stmt,
                           const protocol::StatementFacts& facts, std::size_t edge_count_before);
// The facts of the conditional branch that every edge of a statement in it carries.
Json branch_edge_metadata(const protocol::BranchCondition& branch);

// ---- post-passes and graph finishing
// The node whose id is `target_table`, made as a bare container when absent.
LineageNode& ensure_table_node(RunState& run, std::string_view target_table,
                               NodeType container_type = NodeType::TABLE);
void finish_graph(RunState& run, const NormalizedAST& ast);

}  // namespace ostrel::lineage::resolver
