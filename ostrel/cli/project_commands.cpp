/*
 * Creates and lists projects in the selected store, and exports one project's saved analyses as a
 * JSON array. Create and list get their backend from one helper, which ends the command with exit
 * code 2 when no backend is configured, while export opens a Kuzu store straight from its path.
 * Each command keeps a StoreScope over its backend while it uses the store, and reports to the
 * console after the store calls have returned.
 */
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "ostrel/cli/commands.hpp"
#include "ostrel/cli/console.hpp"
#include "ostrel/lineage/exporters/record_fields.hpp"
#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/json_writer.hpp"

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

}  // namespace

void project_create(const std::string& name, const std::string& description,
                    const StoreOptions& store) {
  std::unique_ptr<StorageBackend> backend = selected_store(store);
  StoreScope scope(*backend);
  const storage::ProjectInfo project = backend->create_project(name, description);
  console().print("[green]Project created:[/green] {} (id={})", {project.name, project.id});
}

void project_list(const StoreOptions& store) {
  // Declared outside the block so the rows outlive the backend and its scope, which are both gone
  // before the table is printed.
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
  // One analysis is loaded at a time and written as it comes: the file is the array's indented
  // text all the same.
  const json_text::Sink sink = [&out](std::string_view piece) { out << piece; };
  JsonWriter writer({.format = {.indent = 2}, .sink = &sink});
  std::size_t exported = 0;
  writer.open_list();
  for (const storage::AnalysisSummary& summary : backend.list_analyses(options.project)) {
    const std::optional<lineage::LineageGraph> graph = backend.get_graph(summary.id);
    // An analysis without a graph is neither written nor counted, so the number printed equals the
    // length of the array.
    if (!graph) continue;
    writer.item(*graph);
    ++exported;
  }
  writer.close_list();
  writer.finish();
  // Closing flushes what is still buffered, so a failure of the last write shows only in the check
  // after it.
  out.close();
  if (!out) throw IoError("Cannot write file: '" + options.output + "'");
  console().print("[green]Exported {} analyses to {}[/green]",
                  {std::to_string(exported), display_path(options.output)});
}

}  // namespace ostrel::cli
