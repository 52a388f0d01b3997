#include <filesystem>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "ostrel/cli/commands.hpp"
#include "ostrel/cli/console.hpp"
#include "ostrel/lineage/analysis/analysis.hpp"

namespace ostrel::cli {
namespace {

SqlFile sql_text(const AnalyzeOptions& options) {
  if (options.sql && !options.sql->empty()) {
    require_utf8(*options.sql, "--sql");
    return {.text = *options.sql, .warnings = {}};
  }
  if (!options.file) {
    err_console().print("[red]Provide --sql or --file.[/red]");
    throw CommandExit{2};
  }
  if (!std::filesystem::exists(*options.file)) {
    err_console().print("[red]File not found:[/red] {}", {display_path(*options.file)});
    throw CommandExit{2};
  }
  if (std::filesystem::is_directory(*options.file)) {
    err_console().print("[red]Is a directory:[/red] {}", {display_path(*options.file)});
    throw CommandExit{2};
  }
  return read_sql_file(*options.file);
}

// The program ends once the result is printed: a large result holds millions of texts, which
// are left to the operating system rather than freed one by one. The holder stays reachable, so
// leak checkers see nothing lost.
template <class Value>
void keep_until_exit(Value&& value) {
  static auto* const kept = new std::vector<std::shared_ptr<void>>();
  kept->push_back(std::make_shared<std::decay_t<Value>>(std::forward<Value>(value)));
}

// Names the dialect the command line cannot find apart from every other failure of an analysis.
void require_known_dialect(const std::string& dialect) {
  if (dialect == "auto") return;
  const auto registry = get_registry();
  try {
    registry->get(dialect);
  } catch (const MissingKey&) {
    err_console().print("[red]Unknown dialect:[/red] {}",
                        {unknown_dialect_message(*registry, dialect)});
    throw CommandExit{2};
  }
}

// False when a store was asked for and the graph could not be saved there.
bool save(const AnalyzeOptions& options, const lineage::LineageGraph& graph) {
  std::unique_ptr<storage::StorageBackend> store;
  try {
    store = open_backend(options.db_path, options.config);
    if (!store) return true;
    storage::StoreScope scope(*store);
    store->save_graph(graph, options.project);
  } catch (const CommandExit&) {
    throw;
  } catch (const std::exception& error) {
    err_console().print("[yellow]Warning: could not save to DB:[/yellow] {}", {error.what()});
    return false;
  }
  const std::string source = options.db_path  ? *options.db_path
                             : options.config ? *options.config
                                              : std::string(DEFAULT_CONFIG);
  console().print("[dim]Saved to {} (project={}, id={})[/dim]",
                  {display_path(source), options.project, graph.id});
  return true;
}

}  // namespace

std::shared_ptr<const lineage::parser::DialectRegistry> get_registry() {
  return lineage::parser::get_default_registry();
}

void analyze(const AnalyzeOptions& options) {
  SqlFile input = sql_text(options);
  require_known_dialect(options.dialect);
  const bool json = options.format == "json";
  // Printed straight from the graph's records: no wire records are made for a large result.
  // Several threads share the work; the text stays the same.
  const unsigned threads = std::thread::hardware_concurrency();
  bool saved = true;
  std::unique_ptr<lineage::analysis::Analysis> analysis = lineage::analysis::analyse(
      std::move(input.text), options.dialect,
      {.resolved =
           [&](lineage::LineageGraph& graph) {
             graph.warnings.insert(graph.warnings.begin(), input.warnings.begin(),
                                   input.warnings.end());
             saved = save(options, graph);
           },
       .failed =
           [](lineage::analysis::Stage, const std::exception& error) {
             err_console().print("[red]Analysis failed:[/red] {}", {error.what()});
             throw CommandExit{2};
           },
       .json = json ? std::optional(lineage::analysis::ResultText{
                          .indent = 2,
                          .threads = threads,
                          .sink = [](std::string_view piece) { console().write(piece); }})
                    : std::nullopt});
  const bool warned = !analysis->graph.warnings.empty();
  if (json) {
    console().write("\n");
  } else if (options.format == "table") {
    print_table(analysis->graph);
  } else {
    err_console().print("[red]Unknown format:[/red] {} (choose from json, table)",
                        {options.format});
    throw CommandExit{2};
  }
  keep_until_exit(std::move(analysis));
  // The result is shown either way; a save that was asked for and failed is an error.
  if (!saved) throw CommandExit{2};
  if (warned) throw CommandExit{1};
}

}  // namespace ostrel::cli
