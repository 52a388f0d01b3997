// How a statement's lineage depends on control flow: inside a trigger body, in one branch of a
// condition, under a loop, possibly skipped by a GOTO, or only run by an exception handler. Each
// step reads the statement's new edges afresh: those appended since its visit began.
#include "ostrel/lineage/parser/dialects/gaussdb/gaussdb.hpp"
#include "ostrel/lineage/resolver/core/ordered_map.hpp"
#include "ostrel/lineage/resolver/core/statement_keys.hpp"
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

template <class Visit>
void for_each_new_edge(RunState& run, std::size_t edge_count_before, Visit&& visit) {
  for (std::size_t i = edge_count_before; i < run.graph.edges.size(); ++i) {
    LineageEdge& edge = run.graph.edges[i];
    if (!run.builder.is_removed(edge)) visit(edge);
  }
}

void set_if_absent(RecordMetadata& metadata, const char* name, const Json& value) {
  if (!metadata.contains(name)) metadata[name] = value;
}

bool runs_in_trigger_body(const Expr& stmt) {
  return stmt.is({exp::Update, exp::Insert, exp::Delete, exp::Merge, exp::Select, exp::Union}) ||
         stmt.cls()->name() == "EndStatement";
}

// A statement of a routine's body, which the style hands over after the whole script, so that
// it may follow a trigger without being the trigger's.
bool is_routine_statement(const RunState& run, const Expr& stmt) {
  if (!run.routine_of_statement || run.routine_of_statement->empty()) return false;
  auto found = run.routine_of_statement->find(make_dml_key(stmt, run.dialect));
  return found != run.routine_of_statement->end() && !found->second.empty() &&
         text::lower(found->second) != text::lower(run.context.trigger_context->trigger_name);
}

void mark_trigger_execution(RunState& run, const Expr& stmt, std::size_t edge_count_before) {
  if (!run.context.trigger_context) return;
  if (runs_in_trigger_body(stmt)) {
    if (is_routine_statement(run, stmt)) return;
    for_each_new_edge(run, edge_count_before, [](LineageEdge& edge) {
      set_if_absent(edge.metadata, "execution", "on_trigger");
    });
  } else if (stmt.is(exp::Create)) {
    // A CREATE TRIGGER carries its whole body, so its context ends with it; any other CREATE
    // ends a body read before it.
    run.context.trigger_context.reset();
  }
}

// LITERAL nodes for the constants a branch condition compares with; a condition that does not
// parse adds none.
void add_condition_literals(RunState& run, const std::string& condition) {
  try {
    sqlkit::ParseResult parsed = sqlkit::parse_one(condition, "postgres");
    for (Expr* literal : parsed.statements[0]->find_all(exp::Literal)) {
      std::string value(literal->text(key::this_));
      std::string fqn = col_fqn("__constants__", value);
      if (find_node(run, fqn) != nullptr) continue;
      Json metadata = Json::object();
      metadata["literal_type"] = literal->is_string() ? "string" : "number";
      append_node(run, {.type = NodeType::LITERAL,
                        .name = value,
                        .fqn = fqn,
                        .parent_id = std::string("__constants__"),
                        .metadata = std::move(metadata)});
    }
  } catch (const std::exception&) {
  }
}

void mark_conditional_branch(RunState& run, const Expr& stmt, std::size_t edge_count_before) {
  if (run.cond_dml.empty()) return;
  std::string dml_key = make_dml_key(stmt, run.dialect);
  if (!run.cond_dml.contains(dml_key)) return;
  Json record = Json::object();
  if (auto found = run.branch_meta.find(dml_key); found != run.branch_meta.end()) {
    record = found->second;
  }
  std::string condition = record.value("branch_condition", std::string{});
  if (!condition.empty()) add_condition_literals(run, condition);
  Json control_flow = record.value("control_flow", Json("branch"));
  for_each_new_edge(run, edge_count_before, [&](LineageEdge& edge) {
    set_if_absent(edge.metadata, "control_flow", control_flow);
    if (record.empty()) return;
    set_if_absent(edge.metadata, "branch_condition", record.value("branch_condition", Json("")));
    set_if_absent(edge.metadata, "branch_result", record.value("branch_result", Json("")));
  });
}

void add_loop_filters(RunState& run, const Expr& stmt, std::size_t edge_count_before) {
  if (run.loop_dml_map.empty()) return;
  std::string loop_key = make_dml_key(stmt, "mysql");
  auto loops = run.loop_dml_map.find(loop_key);
  if (loops == run.loop_dml_map.end() || run.cond_dml.contains(loop_key)) return;
  OrderedMap<bool> targets;
  for_each_new_edge(run, edge_count_before,
                    [&](LineageEdge& edge) { targets.insert_or_assign(edge.target_id, true); });
  for (const LoopCondition& loop : loops->second) {
    for (const auto& [target_id, unused] : targets) {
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

void add_warning(RunState& run, std::string code, std::string message, std::string_view key) {
  ParseWarning warning;
  warning.code = std::move(code);
  warning.message = std::move(message);
  warning.sql_fragment = text::slice(mask_passwords(key), 0, kFragmentLength);
  run.graph.add_warning(std::move(warning));
}

struct StatementKeys {
  std::string rendered;   // from the GaussDB rendering, or the default text form
  std::string expressed;  // from the expression text
};

StatementKeys upper_keys(const Expr& stmt) {
  parser::dialects::register_gaussdb_dialect();
  return {upper_statement_key(statement_text(stmt, "customgaussdb")),
          upper_statement_key(expr_sql_text(stmt))};
}

void mark_goto_skip(RunState& run, const StatementKeys& keys, std::size_t edge_count_before) {
  const Json* record = nullptr;
  if (auto found = run.goto_conf.find(keys.rendered); found != run.goto_conf.end()) {
    record = &*found;
  } else if (auto second = run.goto_conf.find(keys.expressed); second != run.goto_conf.end()) {
    record = &*second;
  }
  if (record == nullptr) return;
  std::vector<std::string> labels = record->at("skipping_labels").get<std::vector<std::string>>();
  std::string labels_text = text::join(labels, ", ");
  const Json& count = record->at("n");
  for_each_new_edge(run, edge_count_before, [&](LineageEdge& edge) {
    edge.metadata["execution"] = "on_goto_skip";
    edge.metadata["goto_skipped_by"] = labels_text;
    edge.metadata["goto_skip_count"] = count;
  });
  add_warning(run, "GOTO_UNCERTAINTY",
              "DML may be skipped by " + count.dump() + " GOTO statement(s): " + labels_text + ".",
              keys.rendered);
}

void mark_exception_handler(RunState& run, const StatementKeys& keys, std::size_t edge_count_before,
                            const std::set<std::string>& exception_dml) {
  const std::string* found = nullptr;
  if (exception_dml.contains(keys.rendered)) {
    found = &keys.rendered;
  } else if (exception_dml.contains(keys.expressed)) {
    found = &keys.expressed;
  }
  if (found == nullptr) return;
  for_each_new_edge(run, edge_count_before,
                    [](LineageEdge& edge) { edge.metadata["execution"] = "on_exception"; });
  add_warning(run, "EXCEPTION_HANDLER_DML",
              "DML inside EXCEPTION handler only executes when an error occurs in the normal path.",
              *found);
}

}  // namespace

void annotate_control_flow(RunState& run, const Expr& stmt, std::size_t edge_count_before,
                           const std::set<std::string>& exception_dml) {
  mark_trigger_execution(run, stmt, edge_count_before);
  mark_conditional_branch(run, stmt, edge_count_before);
  add_loop_filters(run, stmt, edge_count_before);
  if (run.goto_conf.empty() && exception_dml.empty()) return;
  StatementKeys keys = upper_keys(stmt);
  if (!run.goto_conf.empty()) mark_goto_skip(run, keys, edge_count_before);
  if (!exception_dml.empty()) mark_exception_handler(run, keys, edge_count_before, exception_dml);
}

}  // namespace ostrel::lineage::resolver
