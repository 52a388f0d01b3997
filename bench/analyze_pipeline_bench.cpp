// The whole analysis of one large script in process, as `ostrel-cli analyze -d mysql -f` runs it:
// parse, resolve, select what the result shows and write its JSON text. The script is the file
// named by OSTREL_ANALYZE_SCRIPT, else 54,000 generated mixed statements (about 10 MB).
// bench/cli_analyze.py times the program itself on the same text beside this figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "bench/mixed_script.hpp"
#include "ostrel/lineage/exporters/analyze_response.hpp"
#include "ostrel/lineage/exporters/response_text.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/run/resolver.hpp"

namespace {

std::string mixed_script(int statements) {
  std::string sql;
  for (int i = 0; i < statements; ++i) ostrel::bench::append_mixed_statement(sql, i);
  return sql;
}

const std::string& script() {
  static const std::string text = [] {
    if (const char* path = std::getenv("OSTREL_ANALYZE_SCRIPT")) {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream buffer;
      buffer << in.rdbuf();
      return buffer.str();
    }
    return mixed_script(54'000);
  }();
  return text;
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point& start) {
  const auto now = Clock::now();
  const double elapsed = std::chrono::duration<double>(now - start).count();
  start = now;
  return elapsed;
}

// Counters give each phase's seconds per run.
void BM_AnalyzeToJson(benchmark::State& state) {
  const auto registry = ostrel::lineage::parser::get_default_registry();
  const unsigned threads = std::thread::hardware_concurrency();
  std::size_t bytes = 0;
  double parse = 0, resolve = 0, build = 0, dump = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    const auto ast = registry->parse(script(), "mysql");
    parse += seconds_since(start);
    ostrel::lineage::resolver::LineageResolver resolver;
    const auto graph = resolver.resolve(ast);
    resolve += seconds_since(start);
    // As the command line prints it: the selection, then the text written from the graph.
    const auto shown = ostrel::lineage::exporters::shown_graph(graph, {.threads = threads});
    build += seconds_since(start);
    std::size_t written = 0;
    ostrel::lineage::exporters::write_response_json(shown, 2,
                                                    [&](std::string_view piece) {
                                                      written += piece.size();
                                                      benchmark::DoNotOptimize(piece.data());
                                                    },
                                                    {.threads = threads});
    dump += seconds_since(start);
    bytes = written;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["parse_s"] = parse / runs;
  state.counters["resolve_s"] = resolve / runs;
  state.counters["build_s"] = build / runs;
  state.counters["dump_s"] = dump / runs;
  state.counters["script_MB"] = static_cast<double>(script().size()) / 1e6;
  state.counters["json_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_AnalyzeToJson)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
