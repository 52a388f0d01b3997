// The PostgreSQL grammar against sqlkit's own Postgres on the Postgres corpus: each case parsed
// on its own, as the engine parses statements. The grammar should stay within 1.3x of sqlkit.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/corpus_cases.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace {

const std::vector<std::string>& postgres_cases() {
  static const std::vector<std::string> cases = ostrel::bench::corpus_cases("postgres.jsonl");
  return cases;
}

void parse_corpus(benchmark::State& state, const char* dialect) {
  ostrel::lineage::parser::dialects::register_postgresql_dialect();
  ostrel::bench::time_corpus(state, postgres_cases(), dialect, sqlkit::ErrorLevel::WARN);
}

void BM_ParsePostgresCorpusWithSqlkitPostgres(benchmark::State& state) {
  parse_corpus(state, "postgres");
}
BENCHMARK(BM_ParsePostgresCorpusWithSqlkitPostgres)->Unit(benchmark::kMillisecond);

void BM_ParsePostgresCorpusWithCustomPostgres(benchmark::State& state) {
  parse_corpus(state, "custompostgres");
}
BENCHMARK(BM_ParsePostgresCorpusWithCustomPostgres)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
