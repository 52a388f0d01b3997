// The Oracle grammar against sqlkit's Oracle on the Oracle corpus (each case on its own): the
// grammar's overrides sit on hot paths (tables, aliases, function arguments, modifiers, column
// definitions), so what it inherits must stay about as fast as sqlkit's own dialect.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/corpus_cases.hpp"
#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace {

// The `sql` texts of the Oracle corpus that the reference parsed.
const std::vector<std::string>& oracle_cases() {
  static const std::vector<std::string> cases = ostrel::bench::corpus_cases("oracle.jsonl");
  return cases;
}

void parse_corpus(benchmark::State& state, const char* dialect) {
  ostrel::lineage::parser::dialects::register_oracle_dialect();
  ostrel::bench::time_corpus(state, oracle_cases(), dialect, sqlkit::ErrorLevel::WARN);
}

void BM_ParseOracleCorpus_SqlkitOracle(benchmark::State& state) { parse_corpus(state, "oracle"); }
BENCHMARK(BM_ParseOracleCorpus_SqlkitOracle)->Unit(benchmark::kMillisecond);

void BM_ParseOracleCorpus_CustomOracle(benchmark::State& state) {
  parse_corpus(state, "customoracle");
}
BENCHMARK(BM_ParseOracleCorpus_CustomOracle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
