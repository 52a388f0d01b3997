// Parser and generator throughput: the generic corpus (each case on its own, as the conformance
// driver runs it) and one large script of mixed statements built from every dialect file's
// generic-parsable cases, repeated to about 10 MB.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sqlkit/api/sqlkit.hpp"

namespace {

std::filesystem::path corpus_dir() {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  return std::filesystem::path(shared ? shared : "/work/shared") / "corpus" / "sqlglot-30.9.0";
}

// The `sql` texts of one corpus file that the reference parsed.
std::vector<std::string> parsed_cases(const std::string& dialect) {
  std::vector<std::string> out;
  std::ifstream in(corpus_dir() / (dialect + ".jsonl"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    auto record = nlohmann::json::parse(line);
    if (record.value("ok", false)) out.push_back(record.at("sql").get<std::string>());
  }
  return out;
}

const std::vector<std::string>& generic_cases() {
  static const std::vector<std::string> cases = parsed_cases("generic");
  return cases;
}

// Statements that parse alone in the generic dialect, joined with ";\n" up to ~10 MB.
const std::string& large_script() {
  static const std::string script = [] {
    std::string unit;
    for (const std::string& sql : generic_cases()) {
      if (sql.find(';') != std::string::npos) continue;
      unit += sql + ";\n";
    }
    std::string out;
    if (unit.empty()) return out;
    while (out.size() < 10u * 1024 * 1024) out += unit;
    return out;
  }();
  return script;
}

std::size_t total_bytes(const std::vector<std::string>& texts) {
  std::size_t n = 0;
  for (const auto& t : texts) n += t.size();
  return n;
}

void BM_ParseGenericCorpus(benchmark::State& state) {
  const auto& cases = generic_cases();
  if (cases.empty()) return state.SkipWithError("corpus not found (set OSTREL_SHARED_DIR)");
  for (auto _ : state) {
    for (const std::string& sql : cases) {
      auto parsed = sqlkit::parse(sql);
      benchmark::DoNotOptimize(parsed.statements.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total_bytes(cases)));
}
BENCHMARK(BM_ParseGenericCorpus)->Unit(benchmark::kMillisecond);

// What the conformance driver does per case: parse, dump and generate.
void BM_ParseDumpGenerateGenericCorpus(benchmark::State& state) {
  const auto& cases = generic_cases();
  if (cases.empty()) return state.SkipWithError("corpus not found (set OSTREL_SHARED_DIR)");
  for (auto _ : state) {
    for (const std::string& sql : cases) {
      auto parsed = sqlkit::parse(sql);
      for (sqlkit::Expr* statement : parsed.statements) {
        if (statement == nullptr) continue;
        benchmark::DoNotOptimize(statement->dump());
        benchmark::DoNotOptimize(sqlkit::generate_in_place(statement));
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total_bytes(cases)));
}
BENCHMARK(BM_ParseDumpGenerateGenericCorpus)->Unit(benchmark::kMillisecond);

// The dump alone, over trees parsed once.
void BM_DumpGenericCorpus(benchmark::State& state) {
  const auto& cases = generic_cases();
  if (cases.empty()) return state.SkipWithError("corpus not found (set OSTREL_SHARED_DIR)");
  std::vector<sqlkit::ParseResult> parsed;
  for (const std::string& sql : cases) parsed.push_back(sqlkit::parse(sql));
  for (auto _ : state) {
    for (const sqlkit::ParseResult& result : parsed) {
      for (const sqlkit::Expr* statement : result.statements) {
        if (statement != nullptr) benchmark::DoNotOptimize(statement->dump());
      }
    }
  }
}
BENCHMARK(BM_DumpGenericCorpus)->Unit(benchmark::kMillisecond);

void BM_ParseLargeScript(benchmark::State& state) {
  const std::string& script = large_script();
  if (script.empty()) return state.SkipWithError("corpus not found (set OSTREL_SHARED_DIR)");
  for (auto _ : state) {
    auto parsed = sqlkit::parse(script);
    benchmark::DoNotOptimize(parsed.statements.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_ParseLargeScript)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
