// The GaussDB grammar against the Postgres dialect it extends, on the reference's Postgres
// corpus: what the grammar inherits should parse about as fast as in Postgres itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/corpus_cases.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace {

// Every `sql` text of the Postgres corpus file, the ones the reference rejected included.
const std::vector<std::string>& postgres_cases() {
  static const std::vector<std::string> cases =
      ostrel::bench::corpus_cases("postgres.jsonl", {.only_parsed = false});
  return cases;
}

void parse_corpus(benchmark::State& state, const char* dialect_name) {
  ostrel::lineage::parser::dialects::register_gaussdb_dialect();
  ostrel::bench::time_corpus(state, postgres_cases(), sqlkit::Dialect::get_or_raise(dialect_name),
                             sqlkit::ErrorLevel::IGNORE);
}

// Both dialects in turn, round after round, keeping each one's fastest pass: on a shared
// machine the fastest passes are the ones least disturbed, so their ratio is the one to read.
void BM_PostgresCorpus_Ratio(benchmark::State& state) {
  ostrel::lineage::parser::dialects::register_gaussdb_dialect();
  const auto& cases = postgres_cases();
  if (cases.empty()) return state.SkipWithError("corpus not found (set OSTREL_SHARED_DIR)");
  const sqlkit::Dialect& postgres = sqlkit::Dialect::get_or_raise("postgres");
  const sqlkit::Dialect& gaussdb = sqlkit::Dialect::get_or_raise("customgaussdb");
  using Clock = std::chrono::steady_clock;
  double best_postgres = 1e300;
  double best_gaussdb = 1e300;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ostrel::bench::parse_each(cases, postgres, sqlkit::ErrorLevel::IGNORE);
    auto t1 = Clock::now();
    ostrel::bench::parse_each(cases, gaussdb, sqlkit::ErrorLevel::IGNORE);
    auto t2 = Clock::now();
    best_postgres =
        std::min(best_postgres, std::chrono::duration<double, std::milli>(t1 - t0).count());
    best_gaussdb =
        std::min(best_gaussdb, std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  state.counters["postgres_ms"] = best_postgres;
  state.counters["customgaussdb_ms"] = best_gaussdb;
  state.counters["ratio"] = best_gaussdb / best_postgres;
}

void BM_PostgresCorpus_Postgres(benchmark::State& state) { parse_corpus(state, "postgres"); }
void BM_PostgresCorpus_CustomGaussDB(benchmark::State& state) {
  parse_corpus(state, "customgaussdb");
}
BENCHMARK(BM_PostgresCorpus_Postgres)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PostgresCorpus_CustomGaussDB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PostgresCorpus_Ratio)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace

BENCHMARK_MAIN();
