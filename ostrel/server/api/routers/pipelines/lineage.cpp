// The lineage of harvested views: each view of this data source's catalog is resolved on its own
// and saved as one analysis of the data source's project.
#include <cctype>
#include <filesystem>
#include <memory>

#include "ostrel/lineage/metadata/hierarchy.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/run/resolver.hpp"
#include "ostrel/server/api/routers/ingestion_support/background_tasks.hpp"
#include "ostrel/server/api/routers/pipelines/pipelines.hpp"
#include "ostrel/server/source_access/asset_prefix.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/lineage_snapshot_store.hpp"
#include "ostrel/storage/pipeline_store/pipeline_store.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/runtime/runtime.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::server::api::routers::pipelines {
namespace {

// Keeps the length, so positions found in the result also hold in the text given. The cast to
// unsigned char is needed because toupper is undefined for negative values.
std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The SQL a view or materialized view is analysed with, or empty.
std::string sql_of(const catalog::DataAsset& asset) {
  // Returns the first text that is present and not empty; a null pointer stands for an absent DDL.
  auto first = [](std::initializer_list<const std::string*> candidates) {
    for (const std::string* text : candidates) {
      if (text != nullptr && !text->empty()) return *text;
    }
    return std::string();
  };
  // Both the type tag and the class must agree before the asset is read as a view. The stored
  // query is preferred, and the DDL serves only when the query is empty.
  if (asset.type == catalog::AssetType::VIEW) {
    if (const auto* view = dynamic_cast<const catalog::ViewAsset*>(&asset)) {
      return first({&view->view_definition, view->ddl ? &*view->ddl : nullptr});
    }
  }
  if (asset.type == catalog::AssetType::MATERIALIZED_VIEW) {
    if (const auto* view = dynamic_cast<const catalog::MaterializedViewAsset*>(&asset)) {
      return first({&view->query, view->ddl ? &*view->ddl : nullptr});
    }
  }
  return "";
}

// Closes the graph store on every way out of the scope, exceptions included. Whatever still needs
// the store while unwinding must be declared after this object, since destruction runs in reverse
// order.
struct GraphStore {
  storage::KuzuBackend backend;
  ~GraphStore() { backend.close(); }
};

}  // namespace

std::string view_statement(const std::string& view_name, const std::string& sql) {
  // Only the first 256 characters are examined, in upper case, so keywords match in either case
  // and a long query is not copied whole. The text returned is the caller's own, unchanged.
  const std::string head = upper_ascii(sql.substr(0, 256));
  const auto start = head.find_first_not_of(" \t\r\n");
  if (start != std::string::npos && head.compare(start, 6, "CREATE") == 0) {
    const auto as = head.find(" AS");
    const auto view = head.find("VIEW");
    // VIEW has to come before the first " AS", or it belongs to the query and not to the
    // statement's head. In "  create or replace view v as select 1" CREATE starts at 2, VIEW at 20
    // and " AS" at 26, so the statement is returned as it is.
    if (view != std::string::npos && (as == std::string::npos || view < as)) return sql;
  }
  return "CREATE VIEW " + view_name + " AS " + sql;
}

ViewName split_view_fqn(const std::string& fqn, const std::string& dialect) {
  // The prefix is cut at the last "::" before splitting, so dots in a file name such as
  // "/data/x.db::main.v" do not count as layers.
  const auto prefix_end = fqn.rfind("::");
  const std::string local = prefix_end == std::string::npos ? fqn : fqn.substr(prefix_end + 2);
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const auto dot = local.find('.', start);
    // A part is added before the loop can end, so there is at least one, and taking the last below
    // is valid even for an empty name.
    parts.push_back(
        local.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  ViewName out;
  out.name = parts.back();
  // Only the last three parts are used: "a.b.c.d" gives database b, schema c and name d.
  if (parts.size() >= 3) {
    out.database = parts[parts.size() - 3];
    out.schema = parts[parts.size() - 2];
  } else if (parts.size() == 2) {
    const auto* hierarchy = ostrel::lineage::metadata::get_hierarchy(dialect);
    // A single qualifier is the schema only where the dialect has schemas but no databases. In the
    // other cases, an unknown dialect included, it is the database, so "shop.orders_v" in MySQL
    // gives database shop.
    if (hierarchy != nullptr && !hierarchy->has_database() && hierarchy->has_schema()) {
      out.schema = parts[0];
    } else {
      out.database = parts[0];
    }
  }
  return out;
}

// Works in stages: check the dialect, collect the SQL of the views, save one graph per view, then
// write a snapshot of the totals. A view that cannot be parsed or resolved is skipped, while an
// error of the store leaves the function and undoes the graphs saved so far.
void analyze_and_save_lineage(const Json& pipeline, const std::string& run_id,
                              const std::string& user_id, catalog::DataSourceType dialect_type,
                              const std::optional<std::string>& metadata_snapshot_id) {
  auto log = logging_config::logger(LOGGER_NAME);
  storage::AssetStore& assets = storage::get_asset_store();
  GraphStore graphs{storage::KuzuBackend(runtime::data_file("ostrel_kuzu.db").string())};
  storage::LineageSnapshotStore& snapshots = storage::get_lineage_snapshot_store();

  const std::string dialect_name = datasource_type_to_ingestion_type(dialect_type);
  auto registry = lineage::parser::get_default_registry();
  try {
    // Called only to see whether it throws. A dialect without an adapter ends the lineage step
    // quietly and does not fail the run.
    registry->get(dialect_name);
  } catch (const std::exception&) {
    log->warn("No dialect adapter for '{}', skipping lineage analysis", dialect_name);
    return;
  }
  // The key is looked for first because operator[] on a const Json must not be used with a missing
  // key.
  const bool has_source = pipeline.contains("dataSourceId") && !pipeline["dataSourceId"].is_null();
  const std::string datasource_id =
      has_source ? pipeline["dataSourceId"].get<std::string>() : std::string();
  const std::string project_id = has_source ? datasource_id : "default";
  // Only this data source's views: another source's views belong to its own runs.
  std::vector<std::string> prefixes;
  if (has_source) {
    if (auto record = storage::get_datasource_store().get_datasource(datasource_id)) {
      prefixes = source_access::stored_fqn_prefixes(*record);
    }
  }

  std::vector<std::pair<std::string, std::string>> sql_sources;
  for (const storage::AssetPtr& asset : assets.list_assets({.limit = 10000})) {
    // Without prefixes, as when the pipeline names no data source, this filter is off and views of
    // any origin are taken.
    if (!prefixes.empty() && !source_access::starts_with_any(asset->fqn, prefixes)) continue;
    std::string sql = sql_of(*asset);
    if (!sql.empty()) sql_sources.emplace_back(asset->fqn, std::move(sql));
  }
  if (sql_sources.empty()) {
    log->info("No view definitions found for lineage analysis in run {}", run_id);
    return;
  }

  std::int64_t total_nodes = 0;
  std::int64_t total_edges = 0;
  // A run's analyses land together or not at all: what it saved goes again when it cannot end.
  // Each is recorded before it is saved, so that what a killed run left goes at the next start.
  storage::PipelineStore& runs = storage::get_pipeline_store();
  std::vector<std::string> saved;
  // Declared after the store and the list it refers to, so it is destroyed before them and can
  // still remove graphs while the store is open. It catches exceptions because one leaving a
  // destructor during unwinding would end the process.
  struct Undo {
    GraphStore& graphs;
    storage::PipelineStore& runs;
    const std::string& run_id;
    std::vector<std::string>& saved;
    bool done = false;
    ~Undo() {
      if (done) return;
      for (const std::string& id : saved) {
        try {
          // The record is dropped only after the graph is gone. The other order could leave a
          // graph that no record leads to.
          graphs.backend.remove_analysis(id);
          runs.forget_run_analysis(run_id, id);
        } catch (const std::exception&) {
          // Still recorded: the next start takes it out.
        }
      }
    }
  } undo{graphs, runs, run_id, saved};
  for (const auto& [fqn, sql] : sql_sources) {
    // A server that is stopping ends the run between two views, as if it had been killed.
    if (ingestion_support::background_stop_requested()) throw RunStopped();
    lineage::LineageGraph graph;
    try {
      const ViewName name = split_view_fqn(fqn, dialect_name);
      const auto ast = registry->parse(view_statement(name.name, sql), dialect_name);
      lineage::resolver::LineageResolver resolver;
      graph = resolver.resolve(ast);
      for (lineage::LineageNode& node : graph.nodes) {
        // Nodes the SQL left unqualified take the view's own database and schema; names already
        // qualified are kept.
        if (node.database.empty()) node.database = name.database;
        if (node.schema_name.empty()) node.schema_name = name.schema;
      }
    } catch (const std::exception& error) {
      // A parser's message quotes the view's SQL, which no log may hold.
      log->warn("Lineage analysis failed for view {} ({} chars of SQL)", fqn, text::length(sql));
      continue;
    }
    // A view that cannot be read is the view's fault; a store that cannot save is the run's.
    runs.record_run_analysis(run_id, graph.id);
    // Noted before saving, so a save that throws partway is undone as well.
    saved.push_back(graph.id);
    graphs.backend.save_graph(graph, project_id, datasource_id);
    total_nodes += static_cast<std::int64_t>(graph.nodes.size());
    total_edges += static_cast<std::int64_t>(graph.edges.size());
  }
  // From here on the destructor removes nothing, so the saved graphs stay.
  undo.done = true;
  if (total_nodes == 0 && total_edges == 0) {
    log->info("No lineage extracted for run {}", run_id);
    return;
  }
  storage::SnapshotFields fields;
  fields.mode = "full";
  fields.pipeline_id = pipeline.contains("id")
                           ? std::optional<std::string>(pipeline["id"].get<std::string>())
                           : std::nullopt;
  fields.pipeline_run_id = run_id;
  fields.datasource_id = has_source ? std::optional<std::string>(datasource_id) : std::nullopt;
  fields.metadata_snapshot_id = metadata_snapshot_id;
  // The number of views is that of all views with SQL, including those skipped in the loop; the
  // node and edge totals come from saved graphs only. The list of affected names below follows the
  // same count.
  fields.summary = "Pipeline run — " + std::to_string(sql_sources.size()) + " views analyzed, " +
                   std::to_string(total_nodes) + " nodes, " + std::to_string(total_edges) +
                   " edges";
  fields.node_count = total_nodes;
  fields.edge_count = total_edges;
  for (const auto& entry : sql_sources) fields.affected_fqns.push_back(entry.first);
  fields.created_by = user_id.empty() ? std::nullopt : std::optional<std::string>(user_id);
  snapshots.create_snapshot(fields);
  log->info("Lineage snapshot created for run {}: {} nodes, {} edges from {} views", run_id,
            total_nodes, total_edges, sql_sources.size());
}

void remove_analyses_of_unfinished_runs() {
  storage::PipelineStore& runs = storage::get_pipeline_store();
  const std::vector<storage::PipelineStore::RunAnalysis> left = runs.analyses_of_unfinished_runs();
  if (left.empty()) return;
  auto log = logging_config::logger(LOGGER_NAME);
  const std::filesystem::path path = runtime::data_file("ostrel_kuzu.db");
  try {
    // No graph store: nothing of them was saved.
    std::unique_ptr<storage::KuzuBackend> graphs;
    if (std::filesystem::exists(path))
      graphs = std::make_unique<storage::KuzuBackend>(path.string());
    // Each record is forgotten right after its graph is removed. If an exception ends the loop,
    // the analyses already handled are done with, and the one that failed and those after it keep
    // their records for the next attempt. Without a store file only the records are cleared.
    for (const auto& analysis : left) {
      if (graphs) graphs->remove_analysis(analysis.analysis_id);
      runs.forget_run_analysis(analysis.run_id, analysis.analysis_id);
    }
    if (graphs) graphs->close();
    log->info("Removed {} analyses of pipeline runs that never finished", left.size());
  } catch (const std::exception& error) {
    log->warn("Analyses of unfinished pipeline runs are left for the next start: {}", error.what());
  }
}

}  // namespace ostrel::server::api::routers::pipelines
