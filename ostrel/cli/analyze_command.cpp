#include <filesystem>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "ostrel/cli/commands.hpp"
#include "ostrel/cli/console.hpp"
#include "ostrel/lineage/exporters/analyze_response.hpp"
#include "ostrel/lineage/exporters/response_text.hpp"
#include "ostrel/lineage/resolver/run/resolver.hpp"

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

lineage::LineageGraph analysed(const AnalyzeOptions& options, std::string sql) {
  try {
    return resolve_sql(std::move(sql), options.dialect);
  } catch (const UnknownDialectError&) {
    err_console().print("[red]Unknown dialect:[/red] {}",
                        {unknown_dialect_message(*get_registry(), options.dialect)});
  } catch (const std::exception& error) {
    err_console().print("[red]Analysis failed:[/red] {}", {error.what()});
  }
  throw CommandExit{2};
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

lineage::LineageGraph resolve_sql(std::string sql, const std::string& dialect) {
  const auto registry = get_registry();
  if (dialect != "auto") {
    try {
      registry->get(dialect);
    } catch (const MissingKey& error) {
      throw UnknownDialectError(error.what());
    }
  }
  lineage::parser::NormalizedAST ast = registry->parse(sql, dialect);
  std::string().swap(sql);
  lineage::resolver::LineageResolver resolver;
  return resolver.resolve(std::move(ast));
}

void analyze(const AnalyzeOptions& options) {
  SqlFile input = sql_text(options);
  lineage::LineageGraph graph = analysed(options, std::move(input.text));
  graph.warnings.insert(graph.warnings.begin(), input.warnings.begin(), input.warnings.end());
  const bool saved = save(options, graph);
  const bool warned = !graph.warnings.empty();
  if (options.format == "json") {
    // Printed straight from the graph's records: no wire records are made for a large result.
    // Several threads share the work; the text stays the same.
    const unsigned threads = std::thread::hardware_concurrency();
    auto shown = lineage::exporters::shown_graph(graph, {.threads = threads});
    lineage::exporters::write_response_json(
        shown, 2, [](std::string_view piece) { console().write(piece); }, {.threads = threads});
    console().write("\n");
    keep_until_exit(std::move(shown));
    keep_until_exit(std::move(graph));
  } else if (options.format == "table") {
    print_table(graph);
    keep_until_exit(std::move(graph));
  } else {
    err_console().print("[red]Unknown format:[/red] {} (choose from json, table)",
                        {options.format});
    throw CommandExit{2};
  }
  // The result is shown either way; a save that was asked for and failed is an error.
  if (!saved) throw CommandExit{2};
  if (warned) throw CommandExit{1};
}

}  // namespace ostrel::cli
