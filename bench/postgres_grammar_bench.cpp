// The PostgreSQL grammar against sqlkit's own Postgres on the Postgres corpus: each case parsed
// on its own, as the engine parses statements. The grammar should stay within 1.3x of sqlkit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ostrel/lineage/parser/dialects/postgresql/postgresql.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace {

std::filesystem::path corpus_file() {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  return std::filesystem::path(shared ? shared : "/work/shared") / "corpus" / "sqlglot-30.9.0" /
         "postgres.jsonl";
}

const std::vector<std::string>& postgres_cases() {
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
  ostrel::lineage::parser::dialects::register_postgresql_dialect();
  const auto& cases = postgres_cases();
  if (cases.empty()) return state.SkipWithError("corpus not found (set OSTREL_SHARED_DIR)");
  size_t bytes = 0;
  for (const std::string& sql : cases) bytes += sql.size();
  for (auto _ : state) {
    for (const std::string& sql : cases) {
      try {
        auto parsed = sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::WARN);
        benchmark::DoNotOptimize(parsed.statements.data());
      } catch (const std::exception&) {  // the few cases either side rejects cost the same
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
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
