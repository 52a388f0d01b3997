// How a statement's lineage depends on control flow: inside a trigger body, in one branch of a
// condition, under a loop, possibly skipped by a GOTO, or only run by an exception handler. Each
// step reads the statement's new edges afresh: those appended since its visit began.
#include "ostrel/lineage/resolver/core/ordered_map.hpp"
#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/password_mask.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;

namespace {

constexpr std::size_t kFragmentLength = 200;

// Edges before edge_count_before belong to earlier statements, and removed ones are passed over.
// The size is read again on every turn, so a visit that appended edges would be called for those
// too.
template <class Visit>
void for_each_new_edge(RunState& run, std::size_t edge_count_before, Visit&& visit) {
  for (std::size_t i = edge_count_before; i < run.graph.edges.size(); ++i) {
    LineageEdge& edge = run.graph.edges[i];
    if (!run.builder.is_removed(edge)) visit(edge);
  }
}

// The first writer wins, so a value that the statement's visit already put on the edge survives.
void set_if_absent(RecordMetadata& metadata, const char* name, const Json& value) {
  if (!metadata.contains(name)) metadata[name] = value;
}

bool runs_in_trigger_body(const Expr& stmt) {
  return stmt.is({exp::Update, exp::Insert, exp::Delete, exp::Merge, exp::Select, exp::Union}) ||
         stmt.cls()->name() == "EndStatement";
}

// A statement of a routine's body, which the style hands over after the whole script, so that
// it may follow a trigger without being the trigger's.
bool is_routine_statement(const RunState& run, const protocol::StatementFacts& facts) {
  // The trigger context is dereferenced without a check, so the caller must have tested it first.
  // A statement with no routine name counts as the trigger's own.
  return !facts.routine.empty() &&
         text::lower(facts.routine) != text::lower(run.context.trigger_context->trigger_name);
}

// The trigger context outlives a single statement: it marks the edges of every following body
// statement until a CREATE resets it. A statement of another kind neither gets the mark nor ends
// the context.
void mark_trigger_execution(RunState& run, const Expr& stmt, const protocol::StatementFacts& facts,
                            std::size_t edge_count_before) {
  if (!run.context.trigger_context) return;
  if (runs_in_trigger_body(stmt)) {
    if (is_routine_statement(run, facts)) return;
    for_each_new_edge(run, edge_count_before, [](LineageEdge& edge) {
      set_if_absent(edge.metadata, "execution", "on_trigger");
    });
  } else if (stmt.is(exp::Create)) {
    // A CREATE TRIGGER carries its whole body, so its context ends with it; any other CREATE
    // ends a body read before it.
    run.context.trigger_context.reset();
  }
}

// The constants of a branch condition; a condition that does not parse has none. Its text is
// the only form of it the style parsers hand over.
std::vector<ConditionLiteral> condition_literals(const std::string& condition) {
  std::vector<ConditionLiteral> literals;
  try {
    sqlkit::ParseResult parsed = sqlkit::parse_one(condition, "postgres");
    // The values are copied into strings because the parsed tree goes away at the end of this
    // block. For x > 5 AND y = 'A' the list holds 5 as a number and A as a string.
    for (Expr* literal : parsed.statements[0]->find_all(exp::Literal)) {
      literals.push_back({std::string(literal->text(key::this_)), literal->is_string()});
    }
  } catch (const std::exception&) {
    // An exception may come after some literals were stored; clearing keeps the result all or
    // nothing.
    literals.clear();
  }
  return literals;
}

// LITERAL nodes for the constants a branch condition compares with.
void add_condition_literals(RunState& run, const std::string& condition) {
  // Parsed constants are kept per condition text, so the statements of one branch share a single
  // parse. A text that fails to parse keeps its empty list and is not tried again.
  auto [known, added] = run.condition_literals.try_emplace(condition);
  if (added) known->second = condition_literals(condition);
  for (const ConditionLiteral& literal : known->second) {
    std::string fqn = col_fqn("__constants__", literal.value);
    // The name is built from the value alone, so a constant that already has a node is skipped and
    // that node's literal_type stays.
    if (find_node(run, fqn) != nullptr) continue;
    Json metadata = Json::object();
    metadata["literal_type"] = literal.is_string ? "string" : "number";
    append_node(run, {.type = NodeType::LITERAL,
                      .name = literal.value,
                      .fqn = fqn,
                      .parent_id = std::string("__constants__"),
                      .metadata = std::move(metadata)});
  }
}

void mark_conditional_branch(RunState& run, const protocol::StatementFacts& facts,
                             std::size_t edge_count_before) {
  // A conditional statement may come without a branch record: its edges then get control_flow
  // "branch" and nothing else. With a record, a missing or empty control_flow also falls back to
  // "branch", and a missing result is written as an empty string.
  if (!facts.conditional) return;
  const std::optional<protocol::BranchCondition>& branch = facts.branch;
  if (branch && !branch->condition.empty()) add_condition_literals(run, branch->condition);
  Json control_flow = branch && branch->control_flow && !branch->control_flow->empty()
                          ? *branch->control_flow
                          : "branch";
  for_each_new_edge(run, edge_count_before, [&](LineageEdge& edge) {
    set_if_absent(edge.metadata, "control_flow", control_flow);
    if (!branch) return;
    set_if_absent(edge.metadata, "branch_condition", branch->condition);
    set_if_absent(edge.metadata, "branch_result", branch->branch_result.value_or(""));
  });
}

void add_loop_filters_of(RunState& run, const std::vector<LoopCondition>& loops,
                         const OrderedMap<bool>& targets) {
  for (const LoopCondition& loop : loops) {
    for (const auto& [target_id, unused] : targets) {
      // The triple of source, target and condition is entered in the run-wide set before the edge
      // is made, so two statements under one loop that write the same target share one FILTER
      // edge.
      if (!run.seen_edges.insert({loop.source_id, target_id, loop.condition}).second) continue;
      Json metadata = Json::object();
      metadata["control_flow"] = "branch";
      run.graph.add_edge(LineageEdge::create({.source_id = loop.source_id,
                                              .target_id = target_id,
                                              .type = EdgeType::FILTER,
                                              .condition = loop.condition,
                                              .metadata = std::move(metadata)}));
    }
  }
}

// A conditional statement's edges carry their branch instead.
void add_loop_filters(RunState& run, const protocol::StatementFacts& facts,
                      std::size_t edge_count_before) {
  if (facts.loop_conditions.empty() || facts.conditional) return;
  // Targets are gathered before any filter is added, since the filters land in the same edge list.
  // The map serves as an ordered set: new edges into a, a and b under a loop with one condition
  // give two filters, one for a and one for b.
  OrderedMap<bool> targets;
  for_each_new_edge(run, edge_count_before,
                    [&](LineageEdge& edge) { targets.insert_or_assign(edge.target_id, true); });
  for (std::size_t place : facts.loop_conditions) {
    // Each entry is an index into the loops recorded by the run; one beyond the end adds no
    // filter.
    if (place >= run.loop_controls.size()) continue;
    add_loop_filters_of(run, run.loop_controls[place], targets);
  }
}

void add_warning(RunState& run, std::string code, std::string message, std::string_view key) {
  ParseWarning warning;
  warning.code = std::move(code);
  warning.message = std::move(message);
  // Masking must come before the cut: a statement cut first could end in the middle of a password
  // clause, which the mask might then not recognize.
  warning.sql_fragment = text::slice(mask_passwords(key), 0, kFragmentLength);
  run.graph.add_warning(std::move(warning));
}

void mark_goto_skip(RunState& run, const Expr& stmt, const protocol::GotoSkip& record,
                    std::size_t edge_count_before) {
  std::string labels_text = text::join(record.skipping_labels, ", ");
  for_each_new_edge(run, edge_count_before, [&](LineageEdge& edge) {
    // Plain assignment replaces an "on_trigger" set earlier. The warning below is added even when
    // the statement left no new edge.
    edge.metadata["execution"] = "on_goto_skip";
    edge.metadata["goto_skipped_by"] = labels_text;
    edge.metadata["goto_skip_count"] = record.n;
  });
  add_warning(run, "GOTO_UNCERTAINTY",
              "DML may be skipped by " + std::to_string(record.n) +
                  " GOTO statement(s): " + labels_text + ".",
              expr_sql_text(stmt));
}

void mark_exception_handler(RunState& run, const Expr& stmt, std::size_t edge_count_before) {
  for_each_new_edge(run, edge_count_before,
                    [](LineageEdge& edge) { edge.metadata["execution"] = "on_exception"; });
  add_warning(run, "EXCEPTION_HANDLER_DML",
              "DML inside EXCEPTION handler only executes when an error occurs in the normal path.",
              expr_sql_text(stmt));
}

}  // namespace

// The order of the steps decides the result. The trigger step only fills a gap, while the GOTO and
// exception steps overwrite execution, so "on_exception" wins when several apply, though the GOTO
// keys stay on the edge. Loop filters are appended after edge_count_before, so the two later steps
// mark them as well, but the trigger step, which has already run, does not.
void annotate_control_flow(RunState& run, const Expr& stmt, const protocol::StatementFacts& facts,
                           std::size_t edge_count_before) {
  mark_trigger_execution(run, stmt, facts, edge_count_before);
  mark_conditional_branch(run, facts, edge_count_before);
  add_loop_filters(run, facts, edge_count_before);
  if (facts.goto_skip) mark_goto_skip(run, stmt, *facts.goto_skip, edge_count_before);
  if (facts.in_exception_handler) mark_exception_handler(run, stmt, edge_count_before);
}

// Unlike the marking of a statement's edges, a missing or empty control_flow is left out here, not
// replaced by "branch".
Json branch_edge_metadata(const protocol::BranchCondition& branch) {
  Json layer = Json::object();
  layer["branch_condition"] = branch.condition;
  layer["branch_result"] = branch.branch_result.value_or("");
  if (branch.control_flow && !branch.control_flow->empty()) {
    layer["control_flow"] = *branch.control_flow;
  }
  return layer;
}

}  // namespace ostrel::lineage::resolver
