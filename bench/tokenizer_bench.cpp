// Tokenizer throughput over the conformance corpus: every `sql` text of
// $OSTREL_SHARED_DIR/corpus/sqlglot-30.9.0/*.jsonl, each under its own dialect.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sqlkit/tokens/tokenizer.hpp"

namespace {

// Pairs a corpus text with a borrowed tokenizer. The pointer is not owned, so its target must
// outlive the static corpus, and its value doubles as the grouping key in BM_TokenizeCorpus.
struct Text {
  const sqlkit::Tokenizer* tokenizer;
  std::string sql;
};

const std::vector<Text>& corpus() {
  // Loaded once, on the first call. Google Benchmark may run a benchmark function several times,
  // and both functions here share the list, so later calls read no files.
  static const std::vector<Text> texts = [] {
    std::vector<Text> out;
    const char* shared = std::getenv("OSTREL_SHARED_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(shared ? shared : "/work/shared") / "corpus" / "sqlglot-30.9.0";
    // A missing directory gives an empty list, which both benchmarks report as skipped.
    if (!std::filesystem::is_directory(dir)) return out;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting keeps the texts in the same order from
    // run to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::string dialect = file.stem().string();
      // The file stem is the dialect name, except that generic.jsonl maps to the empty name.
      if (dialect == "generic") dialect.clear();
      const sqlkit::Tokenizer& tokenizer = sqlkit::Tokenizer::for_dialect(dialect);
      std::ifstream in(file);
      for (std::string line; std::getline(in, line);) {
        // An empty line would make the JSON parser throw.
        if (line.empty()) continue;
        out.push_back({&tokenizer, nlohmann::json::parse(line).at("sql").get<std::string>()});
      }
    }
    return out;
  }();
  return texts;
}

// Per dialect, its texts joined into one script ("text;\n" each), tokenized under the dialect.
void BM_TokenizeCorpus(benchmark::State& state) {
  std::vector<Text> scripts;
  for (const Text& text : corpus()) {
    // A new script starts when the tokenizer changes from the previous text. This relies on
    // corpus() keeping each file's texts together.
    if (scripts.empty() || scripts.back().tokenizer != text.tokenizer) {
      scripts.push_back({text.tokenizer, ""});
    }
    // The semicolon separates the statements, and the newline ends a trailing line comment that
    // would otherwise swallow the next text.
    scripts.back().sql += text.sql + ";\n";
  }
  if (scripts.empty()) {
    state.SkipWithError("corpus not found (set OSTREL_SHARED_DIR)");
    return;
  }
  size_t bytes = 0;
  size_t tokens = 0;
  for (auto _ : state) {
    for (const Text& script : scripts) {
      auto result = script.tokenizer->tokenize(script.sql);
      tokens += result.size();
      benchmark::DoNotOptimize(result.data());
      // Summed over all iterations, as SetBytesProcessed expects a total; it includes the two
      // separator bytes per text, which BM_TokenizeStatements does not have.
      bytes += script.sql.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["tokens/s"] =
      benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TokenizeCorpus)->Unit(benchmark::kMillisecond);

// Each text on its own, as a parse of one statement at a time sees them.
void BM_TokenizeStatements(benchmark::State& state) {
  const auto& texts = corpus();
  if (texts.empty()) {
    state.SkipWithError("corpus not found (set OSTREL_SHARED_DIR)");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    for (const Text& text : texts) {
      auto result = text.tokenizer->tokenize(text.sql);
      benchmark::DoNotOptimize(result.data());
      bytes += text.sql.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_TokenizeStatements)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
