// The Oracle grammar against sqlkit's Oracle on the Oracle corpus (each case on its own): the
// grammar's overrides sit on hot paths (tables, aliases, function arguments, modifiers, column
// definitions), so what it inherits must stay about as fast as sqlkit's own dialect.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ostrel/lineage/parser/dialects/oracle/oracle.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace {

std::filesystem::path corpus_file() {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  return std::filesystem::path(shared ? shared : "/work/shared") / "corpus" / "sqlglot-30.9.0" /
         "oracle.jsonl";
}

// The `sql` texts of the Oracle corpus that the reference parsed.
const std::vector<std::string>& oracle_cases() {
  static const std::vector<std::string> cases = [] {
    std::vector<std::string> out;
    std::ifstream in(corpus_file());
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      auto record = nlohmann::json::parse(line);
      if (record.value("ok", false)) out.push_back(record.at("sql").get<std::string>());
    }
    return out;
  }();
  return cases;
}

void parse_corpus(benchmark::State& state, const char* dialect) {
  ostrel::lineage::parser::dialects::register_oracle_dialect();
  const auto& cases = oracle_cases();
  if (cases.empty()) return state.SkipWithError("corpus not found (set OSTREL_SHARED_DIR)");
  std::size_t bytes = 0;
  for (const std::string& sql : cases) bytes += sql.size();
  for (auto _ : state) {
    for (const std::string& sql : cases) {
      try {
        auto parsed = sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::WARN);
        benchmark::DoNotOptimize(parsed.statements.data());
      } catch (const std::exception&) {  // a case either dialect rejects still costs its parse
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ParseOracleCorpus_SqlkitOracle(benchmark::State& state) { parse_corpus(state, "oracle"); }
BENCHMARK(BM_ParseOracleCorpus_SqlkitOracle)->Unit(benchmark::kMillisecond);

void BM_ParseOracleCorpus_CustomOracle(benchmark::State& state) {
  parse_corpus(state, "customoracle");
}
BENCHMARK(BM_ParseOracleCorpus_CustomOracle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
