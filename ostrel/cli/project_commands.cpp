#include <deque>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "ostrel/cli/commands.hpp"
#include "ostrel/cli/console.hpp"
#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::cli {
namespace {

using storage::StorageBackend;
using storage::StoreScope;

std::unique_ptr<StorageBackend> selected_store(const StoreOptions& store) {
  std::unique_ptr<StorageBackend> backend = open_backend(store.db_path, store.config);
  if (!backend) {
    err_console().print("[red]No storage backend configured. Use --db-path or --config.[/red]");
    throw CommandExit{2};
  }
  return backend;
}

std::string dumped(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

// `text` with every line after its first indented by `indent`.
void write_indented(std::ostream& out, std::string_view text, std::string_view indent) {
  for (std::size_t from = 0;;) {
    const std::size_t line_end = text.find('\n', from);
    if (line_end == std::string_view::npos) {
      out << text.substr(from);
      return;
    }
    out << text.substr(from, line_end + 1 - from) << indent;
    from = line_end + 1;
  }
}

// The records as the list member of a graph's JSON that starts at `indent`.
template <typename Records>
void write_records(std::ostream& out, const Records& records, const std::string& indent) {
  if (records.empty()) {
    out << "[]";
    return;
  }
  const std::string inner = indent + "    ";
  out << "[";
  for (std::size_t i = 0; i < records.size(); ++i) {
    out << (i == 0 ? "\n" : ",\n") << inner;
    write_indented(out, dumped(records[i].to_json()), inner);
  }
  out << "\n" << indent << "  ]";
}

// The text LineageGraph::to_json gives, at `indent`, without the JSON of the whole graph: its
// nodes and edges are put in place of the empty lists of the rest.
void write_graph_json(std::ostream& out, lineage::LineageGraph graph, const std::string& indent) {
  const std::deque<lineage::LineageNode> nodes = std::move(graph.nodes);
  const std::deque<lineage::LineageEdge> edges = std::move(graph.edges);
  graph.nodes.clear();
  graph.edges.clear();
  // Keys come in their order and texts are escaped, so each list's first mention is its own.
  const std::string rest = dumped(graph.to_json());
  constexpr std::string_view kNodes = "\"nodes\": []";
  constexpr std::string_view kEdges = "\"edges\": []";
  const std::size_t nodes_at = rest.find(kNodes);
  const std::size_t edges_at = rest.find(kEdges, nodes_at);
  const std::string_view text(rest);
  write_indented(out, text.substr(0, nodes_at + kNodes.size() - 2), indent);
  write_records(out, nodes, indent);
  write_indented(out,
                 text.substr(nodes_at + kNodes.size(),
                             edges_at + kEdges.size() - 2 - (nodes_at + kNodes.size())),
                 indent);
  write_records(out, edges, indent);
  write_indented(out, text.substr(edges_at + kEdges.size()), indent);
}

}  // namespace

void project_create(const std::string& name, const std::string& description,
                    const StoreOptions& store) {
  std::unique_ptr<StorageBackend> backend = selected_store(store);
  StoreScope scope(*backend);
  const storage::ProjectInfo project = backend->create_project(name, description);
  console().print("[green]Project created:[/green] {} (id={})", {project.name, project.id});
}

void project_list(const StoreOptions& store) {
  std::vector<storage::ProjectInfo> projects;
  {
    std::unique_ptr<StorageBackend> backend = selected_store(store);
    StoreScope scope(*backend);
    projects = backend->list_projects();
  }
  Table table{.title = "Projects",
              .columns = {{"Name"}, {"ID"}, {"Analyses", Justify::RIGHT}, {"Created At"}}};
  for (const storage::ProjectInfo& project : projects) {
    table.rows.push_back(
        {project.name, project.id, std::to_string(project.analysis_count), project.created_at});
  }
  console().print_table(table);
}

void project_export(const ProjectExportOptions& options) {
  storage::KuzuBackend backend(options.db_path);
  StoreScope scope(backend);
  std::ofstream out(options.output, std::ios::binary | std::ios::trunc);
  if (!out) throw IoError("Cannot write file: '" + options.output + "'");
  // One analysis is loaded at a time, and its JSON made a node or an edge at a time: the file
  // is the array's indented text all the same.
  std::size_t exported = 0;
  for (const storage::AnalysisSummary& summary : backend.list_analyses(options.project)) {
    std::optional<lineage::LineageGraph> graph = backend.get_graph(summary.id);
    if (!graph) continue;
    out << (exported == 0 ? "[\n  " : ",\n  ");
    write_graph_json(out, std::move(*graph), "  ");
    ++exported;
  }
  out << (exported == 0 ? "[]" : "\n]");
  out.close();
  if (!out) throw IoError("Cannot write file: '" + options.output + "'");
  console().print("[green]Exported {} analyses to {}[/green]",
                  {std::to_string(exported), display_path(options.output)});
}

}  // namespace ostrel::cli
