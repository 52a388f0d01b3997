/*
 * Serves the two analysis routes. A POST first reserves its expected memory in the shared budget,
 * then decodes the body and runs the analysis, whose callbacks log counts, turn a parse failure
 * into a 422 and collect the JSON text. A GET checks the user, reads the query, loads a saved
 * graph from a store and writes it as JSON the same way. Failures leave as exceptions, mostly
 * HttpError with the status to send.
 */
#include <string>
#include <vector>

#include "ostrel/lineage/analysis/analysis.hpp"
#include "ostrel/server/api/routers/analyze/analysis_budget.hpp"
#include "ostrel/server/api/routers/analyze/analyze.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/routers/store_path.hpp"
#include "ostrel/server/api/routers/without_paths.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/pyrepr.hpp"
#include "ostrel/util/runtime/runtime.hpp"
#include "ostrel/util/store_held_elsewhere.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::server::api::routers::analyze {
namespace {

// Created on the first call and shared by all later ones.
std::shared_ptr<spdlog::logger> analyze_logger() {
  static const auto instance = logging_config::logger("ostrel.server.api.analyze");
  return instance;
}

// An absent list and an empty one both count as 0; the line of keys in the log tells them apart.
template <class Record>
std::size_t entry_count(const std::optional<std::vector<Record>>& list) {
  return list ? list->size() : 0;
}

// Lists the fields that are set, in the fixed order below. A field set to an empty list still
// counts as present.
std::vector<std::string> present_keys(const ostrel::lineage::protocol::SideData& extra) {
  std::vector<std::string> keys;
  auto note = [&](const char* name, bool present) {
    if (present) keys.push_back(py_repr_string(name));
  };
  note("subprograms", extra.subprograms.has_value());
  note("variables", extra.variables.has_value());
  note("pkg_vars", extra.pkg_vars.has_value());
  note("call_graph", extra.call_graph.has_value());
  note("trigger_info", extra.trigger_info.has_value());
  note("pkg_variables", extra.pkg_variables.has_value());
  note("pkg_var_edges", extra.pkg_var_edges.has_value());
  note("trigger_tables", extra.trigger_tables.has_value());
  note("loop_conditions", extra.loop_conditions.has_value());
  note("extra_ast_nodes", extra.extra_ast_nodes.has_value());
  note("style_warnings", extra.style_warnings.has_value());
  note("alter_event_updates", extra.alter_event_updates.has_value());
  note("server_defs", extra.server_defs.has_value());
  note("oracle_variables", extra.oracle_variables.has_value());
  note("__payload__", extra.payload.has_value());
  return keys;
}

// Nothing of the SQL text itself is logged at any level, only counts, sizes and names: requests
// may carry confidential text and literals.
void log_parsed(spdlog::logger& log, const ostrel::lineage::parser::NormalizedAST& ast) {
  const ostrel::lineage::protocol::SideData& extra = ast.extra;
  log.info("=== AST extra keys: [{}]", text::join(present_keys(extra), ", "));
  log.info("=== AST pkg_variables count={}", entry_count(extra.pkg_variables));
  // The list must be tested before it is walked, since the count above also reads 0 when there is
  // none.
  if (extra.pkg_variables) {
    for (const ostrel::lineage::protocol::PackageVariable& entry : *extra.pkg_variables) {
      log.debug("===   var: name={} subprogram={} direction={}", entry.name.value_or("None"),
                entry.subprogram.value_or("None"), entry.direction.value_or("None"));
    }
  }
  log.info("=== AST pkg_var_edges count={}", entry_count(extra.pkg_var_edges));
  log.info("=== AST subprograms count={}", entry_count(extra.subprograms));
  log.info("=== AST statements count={}", ast.statements.size());
}

// Counts only: node and edge ids carry the literals and expressions of the text.
void log_graph(spdlog::logger& log, const ostrel::lineage::LineageGraph& graph) {
  log.info("=== GRAPH nodes count={}", graph.nodes.size());
  log.info("=== GRAPH edges count={}", graph.edges.size());
}

// Counts what was selected for the reader, so the numbers can be lower than those log_graph gives
// for the whole graph.
void log_shown(spdlog::logger& log, const ostrel::lineage::exporters::ShownGraph& shown) {
  log.info("=== RESP nodes count={} edges count={}", shown.nodes.size(), shown.edges.size());
}

// The text handed over in pieces, joined.
ostrel::lineage::analysis::ResultText compact_text(std::string& text) {
  // The sink appends to the caller's string by reference, so that string must outlive the writing
  // and is complete only when the writer has returned.
  return {.sink = [&text](std::string_view piece) { text += piece; }};
}

// The registry's lookup failure reads as Python shows a key error: its text in quotes.
std::string parse_error_text(const std::exception& error) {
  if (dynamic_cast<const MissingKey*>(&error) != nullptr) return py_repr_string(error.what());
  return error.what();
}

// Loads one saved analysis as JSON text. A path that is not accepted, a store that does not exist
// and an unknown id all end in the same 404; other failures become a 500, except for a store held
// elsewhere.
std::string get_analysis(const std::string& analysis_id,
                         const std::optional<std::string>& db_path) {
  try {
    // An absent or empty db_path means the default store in the data directory. A given one must
    // come through the path check, which yields nothing when it finds no usable path.
    std::optional<std::filesystem::path> path =
        db_path && !db_path->empty() ? existing_store_path_inside_data_dir(*db_path)
                                     : std::optional(runtime::data_file("ostrel_kuzu.db"));
    // Reading must not create a store.
    if (!path || !std::filesystem::exists(*path)) throw HttpError(404, "Analysis not found");
    // Declared outside the block so that the graph survives it, while the read scope and the
    // backend are gone before the JSON is written.
    std::optional<ostrel::lineage::LineageGraph> graph;
    {
      storage::KuzuBackend backend(path->string());
      // Its pages share one hold: they do not each wait behind a run's save.
      const storage::kuzu::ReadScope reading(backend.connection());
      graph = backend.get_graph(analysis_id);
      backend.close();
    }
    if (!graph) throw HttpError(404, "Analysis not found");
    std::string text;
    ostrel::lineage::analysis::write_result(*graph, compact_text(text));
    return text;
  } catch (const HttpError&) {
    // Passed on unchanged so that the 404s thrown above keep their status and are not turned into
    // the 500 below.
    throw;
  } catch (const StoreHeldElsewhere&) {
    // Also passed on as it is, which leaves the choice of reply to the caller.
    throw;
  } catch (const std::exception& error) {
    throw HttpError(500, "Failed to retrieve analysis: " + without_paths(error.what()));
  }
}

}  // namespace

// Takes the request by value because the SQL is moved out of it into the analysis.
std::string analyze(schemas::AnalyzeRequest req) {
  spdlog::logger& log = *analyze_logger();
  // Measured before the move below, after which req.sql can no longer be relied on; the failure
  // callback needs the length too.
  const std::size_t sql_length = text::length(req.sql);
  log.info("=== REQ dialect={} sql_len={}", req.dialect, sql_length);
  std::string text;
  // The callbacks refer to locals of this function, among them text, which the json sink fills as
  // the result is written.
  const auto analysis = ostrel::lineage::analysis::analyse(
      std::move(req.sql), req.dialect,
      {.metadata = build_metadata_provider(req),
       .parsed = [&](const ostrel::lineage::parser::NormalizedAST& ast) { log_parsed(log, ast); },
       .resolved = [&](const ostrel::lineage::LineageGraph& graph) { log_graph(log, graph); },
       .failed =
           [&](ostrel::lineage::analysis::Stage stage, const std::exception& error) {
             // Failures of other stages are not translated here; the callback just returns.
             if (stage != ostrel::lineage::analysis::Stage::PARSE) return;
             // The parser's message quotes the SQL: the caller gets it, the log only the size.
             log.error("=== PARSE FAILED sql_len={}", sql_length);
             throw HttpError(422, "Parse error: " + parse_error_text(error));
           },
       .json = compact_text(text)});
  log_shown(log, *analysis->shown);
  return text;
}

routing::Router router() {
  routing::Router out("/analyze", "analyze");
  out.post(
      "",
      [](const httplib::Request& req, httplib::Response& res) {
        // Counted before the body is decoded: decoding is the first copy of the SQL.
        const auto admission =
            shared_analysis_budget().admit(expected_memory(req.body.size()), ANALYSIS_BUDGET_WAIT);
        // A body of 1,000,000 bytes asks for 230,000,000 bytes of the budget. If no room comes up
        // within the wait of two seconds, the client gets a 503 and is told to retry after five.
        if (!admission) {
          throw HttpError(503, "The server is busy with other analyses; try again later",
                          {{"Retry-After", std::to_string(ANALYSIS_BUDGET_RETRY_AFTER_SECONDS)}});
        }
        // The admission is a local of this handler, so its bytes stay reserved through decoding,
        // analysis and the copying of the reply, and are given back even when one of these throws.
        res.set_content(analyze(read_body<schemas::AnalyzeRequest>(req, {.long_texts = true})),
                        "application/json");
      },
      {.name = "analyze_sql", .max_body_bytes = routing::DEFAULT_MAX_BODY_BYTES});
  out.get("/analysis/{analysis_id}",
          [](const httplib::Request& req, httplib::Response& res) {
            // Saved analyses hold the SQL of whoever ran them.
            server::auth::core::get_current_active_user(req);
            // The user check above comes before any parameter is read. Its return value is not
            // used, so it can stop a request only by throwing.
            QueryReader query(req);
            const std::optional<std::string> db_path = query.text("db_path");
            query.finish();
            res.set_content(get_analysis(req.matches[1], db_path), "application/json");
          },
          {.name = "get_analysis",
           .answer_as_missing = [](const httplib::Request&, httplib::Response& res) {
             // The same status and text that get_analysis gives for an unknown id, so the two
             // replies read alike.
             routing::send_http_error(res, HttpError(404, "Analysis not found"));
           }});
  return out;
}

}  // namespace ostrel::server::api::routers::analyze
