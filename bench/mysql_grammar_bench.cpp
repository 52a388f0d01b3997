// The MySQL grammar's cost over sqlkit's MySQL on what it inherits: every case of the mysql
// corpus file that the reference parsed, parsed one by one under "mysql" and under
// "custommysql". The grammar should stay within 1.3 times sqlkit's time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/corpus_cases.hpp"
#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace {

const std::vector<std::string>& cases() {
  static const std::vector<std::string> all = ostrel::bench::corpus_cases("mysql.jsonl");
  return all;
}

void parse_corpus(benchmark::State& state, const char* dialect) {
  ostrel::lineage::parser::dialects::register_mysql_dialect();
  ostrel::bench::time_corpus(state, cases(), dialect, sqlkit::ErrorLevel::IGNORE);
}

void BM_ParseMySQLCorpusSqlkit(benchmark::State& state) { parse_corpus(state, "mysql"); }
void BM_ParseMySQLCorpusCustomMySQL(benchmark::State& state) { parse_corpus(state, "custommysql"); }
BENCHMARK(BM_ParseMySQLCorpusSqlkit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseMySQLCorpusCustomMySQL)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
