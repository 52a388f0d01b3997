/*
 * Takes a script through parsing, resolution and writing on one deep stack, calling the caller's
 * hooks between the stages. Failures of the first two stages pass through the failed hook; those
 * of the hooks themselves and of the writing do not.
 */
#include "ostrel/lineage/analysis/analysis.hpp"

#include <exception>
#include <utility>

#include "ostrel/lineage/exporters/response_text.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/run/resolver.hpp"
#include "ostrel/util/deep_stack.hpp"

namespace ostrel::lineage::analysis {
namespace {

// A hook that throws replaces the failure. Otherwise the bare throw passes on the original
// exception with its own type, which throwing `error` would cut down to std::exception.
template <class Step>
auto reported(Stage stage, const AnalysisOptions& options, Step&& step) {
  try {
    return step();
  } catch (const std::exception& error) {
    if (options.failed) options.failed(stage, error);
    throw;
  }
}

std::unique_ptr<Analysis> analyse_here(std::string sql, std::string_view dialect,
                                       const AnalysisOptions& options) {
  parser::NormalizedAST ast = reported(
      Stage::PARSE, options, [&] { return parser::get_default_registry()->parse(sql, dialect); });
  // Swapping with an empty temporary releases the buffer at once, where clear() may keep it
  // through the resolution.
  std::string().swap(sql);
  if (options.parsed) options.parsed(ast);
  // The graph gets its final heap address before anything is written, because the shown result
  // will point into it.
  auto analysis = std::make_unique<Analysis>(
      Analysis{.graph = reported(Stage::RESOLVE, options, [&] {
                 resolver::LineageResolver resolver(std::nullopt, options.metadata);
                 return resolver.resolve(std::move(ast));
               })});
  if (options.resolved) options.resolved(analysis->graph);
  if (options.json) analysis->shown = write_result(analysis->graph, *options.json);
  return analysis;
}

}  // namespace

std::unique_ptr<Analysis> analyse(std::string sql, std::string_view dialect,
                                  const AnalysisOptions& options) {
  // Blocks nested thousands deep are read and resolved by recursion.
  return on_deep_stack([&] { return analyse_here(std::move(sql), dialect, options); });
}

// The returned value refers to `graph`, so the caller must keep the graph alive and in place while
// using it.
exporters::ShownGraph write_result(const LineageGraph& graph, const ResultText& text) {
  exporters::ShownGraph shown = exporters::shown_graph(graph, {.threads = text.threads});
  exporters::write_response_json(shown, text.indent, text.sink, {.threads = text.threads});
  return shown;
}

}  // namespace ostrel::lineage::analysis
