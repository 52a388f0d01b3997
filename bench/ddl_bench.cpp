// Reading a script's declared tables: DdlExtractor over a 10 MB CREATE/ALTER TABLE script, parsed
// once beforehand so only the extraction is timed. Target: under 0.3 s.
#include <benchmark/benchmark.h>

#include <string>

#include "ostrel/lineage/metadata/ddl_extractor.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

namespace {

using ostrel::lineage::metadata::DdlExtractor;
using ostrel::lineage::parser::NormalizedAST;

// Builds a PostgreSQL script of table definitions and alterations, parses it once and times the
// extraction of its tables from the parsed form. The parsed script is a static, so building and
// parsing it happen on first use, before the timed loop, and the passes all read the same tree.
std::string ddl_script(std::size_t bytes) {
  std::string sql;
  // The spare 4,096 bytes cover the last round, which starts below the target and adds under 1 KB,
  // so the string need not grow again.
  sql.reserve(bytes + 4096);
  for (int t = 0; sql.size() < bytes; ++t) {
    const std::string name = "sales.orders_" + std::to_string(t);
    sql += "CREATE TABLE " + name +
           " (id BIGINT PRIMARY KEY, customer_id INT NOT NULL REFERENCES "
           "sales.customers(id), amount DECIMAL(12, 2) NOT NULL, note VARCHAR(200) NULL";
    for (int c = 0; c < 12; ++c) sql += ", attr_" + std::to_string(c) + " TEXT";
    sql += ", PRIMARY KEY (id));\n";
    sql += "ALTER TABLE " + name +
           " ADD COLUMN created_at TIMESTAMP NOT NULL, ADD COLUMN flag BOOLEAN;\n";
    // Both columns come from the CREATE above, so the order matters; each table ends with 4 + 12 +
    // 2 - 1 = 17 columns.
    sql += "ALTER TABLE " + name + " DROP COLUMN attr_3;\n";
    sql += "ALTER TABLE " + name + " RENAME COLUMN attr_4 TO attribute_4;\n";
  }
  return sql;
}

const NormalizedAST& parsed_script() {
  static const NormalizedAST ast =
      ostrel::lineage::parser::get_default_registry()->parse(ddl_script(10 << 20), "postgresql");
  return ast;
}

void BM_DdlExtractor10MB(benchmark::State& state) {
  const NormalizedAST& ast = parsed_script();
  DdlExtractor extractor;
  std::size_t tables = 0;
  for (auto _ : state) {
    auto registry = extractor.extract(ast);
    tables = registry.tables().size();
    benchmark::DoNotOptimize(registry);
  }
  state.counters["tables"] = static_cast<double>(tables);
  state.counters["statements"] = static_cast<double>(ast.statements.size());
}
BENCHMARK(BM_DdlExtractor10MB)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
