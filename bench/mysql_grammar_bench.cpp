// The MySQL grammar's cost over sqlkit's MySQL on what it inherits: every case of the mysql
// corpus file that the reference parsed, parsed one by one under "mysql" and under
// "custommysql". The grammar should stay within 1.3 times sqlkit's time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ostrel/lineage/parser/dialects/mysql/mysql.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace {

std::vector<std::string> mysql_cases() {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  std::filesystem::path file = std::filesystem::path(shared ? shared : "/work/shared") / "corpus" /
                               "sqlglot-30.9.0" / "mysql.jsonl";
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    auto record = nlohmann::json::parse(line);
    if (record.value("ok", false)) out.push_back(record.at("sql").get<std::string>());
  }
  return out;
}

const std::vector<std::string>& cases() {
  static const std::vector<std::string> all = mysql_cases();
  return all;
}

void parse_corpus(benchmark::State& state, const char* dialect) {
  ostrel::lineage::parser::dialects::register_mysql_dialect();
  if (cases().empty()) return state.SkipWithError("corpus not found (set OSTREL_SHARED_DIR)");
  std::size_t bytes = 0;
  for (const std::string& sql : cases()) bytes += sql.size();
  for (auto _ : state) {
    for (const std::string& sql : cases()) {
      try {
        auto parsed = sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::IGNORE);
        benchmark::DoNotOptimize(parsed.statements.data());
      } catch (const std::exception&) {  // a text the tokenizer rejects costs the same in both
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ParseMySQLCorpusSqlkit(benchmark::State& state) { parse_corpus(state, "mysql"); }
void BM_ParseMySQLCorpusCustomMySQL(benchmark::State& state) { parse_corpus(state, "custommysql"); }
BENCHMARK(BM_ParseMySQLCorpusSqlkit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseMySQLCorpusCustomMySQL)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
