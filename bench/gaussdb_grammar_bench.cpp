// The GaussDB grammar against the Postgres dialect it extends, on the reference's Postgres
// corpus: what the grammar inherits should parse about as fast as in Postgres itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ostrel/lineage/parser/dialects/gaussdb/gaussdb.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace {

std::filesystem::path corpus_dir() {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  return std::filesystem::path(shared ? shared : "/work/shared") / "corpus" / "sqlglot-30.9.0";
}

// Every `sql` text of the Postgres corpus file, the ones the reference rejected included.
const std::vector<std::string>& postgres_cases() {
  static const std::vector<std::string> cases = [] {
    std::vector<std::string> out;
    std::ifstream in(corpus_dir() / "postgres.jsonl");
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) out.push_back(nlohmann::json::parse(line).at("sql").get<std::string>());
    }
    return out;
  }();
  return cases;
}

void parse_all(const std::vector<std::string>& cases, const sqlkit::Dialect& dialect) {
  for (const std::string& sql : cases) {
    try {
      auto parsed = sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::IGNORE);
      benchmark::DoNotOptimize(parsed.statements.data());
    } catch (const std::exception&) {  // texts the tokenizer cannot read
    }
  }
}

void parse_corpus(benchmark::State& state, const char* dialect_name) {
  ostrel::lineage::parser::dialects::register_gaussdb_dialect();
  const auto& cases = postgres_cases();
  if (cases.empty()) return state.SkipWithError("corpus not found (set OSTREL_SHARED_DIR)");
  const sqlkit::Dialect& dialect = sqlkit::Dialect::get_or_raise(dialect_name);
  size_t bytes = 0;
  for (const std::string& sql : cases) bytes += sql.size();
  for (auto _ : state) parse_all(cases, dialect);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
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
    parse_all(cases, postgres);
    auto t1 = Clock::now();
    parse_all(cases, gaussdb);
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
