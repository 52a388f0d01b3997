// Preprocessing and statement splitting of a 10 MB script through one adapter: both must stay
// linear in the text (a target of under 0.5 s for the whole script).
#include <benchmark/benchmark.h>

#include <string>

#include "ostrel/lineage/parser/cutting/readings.hpp"
#include "ostrel/lineage/parser/cutting/semicolons.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

namespace {

using ostrel::lineage::parser::get_default_registry;
namespace shared = ostrel::lineage::parser::preprocess;

// 10 * 1,048,576 = 10,485,760 bytes. It is a lower bound: the generator stops after the first
// statement that reaches it.
constexpr std::size_t kScriptBytes = 10u << 20;

// Mixed statements as client scripts hold them: comment lines, inline comments, literals with
// comment markers, and now and then a routine between DELIMITER commands.
std::string mysql_script() {
  std::string sql;
  // The extra 4096 bytes hold the statement that crosses the limit, so the string is not
  // reallocated while it grows.
  sql.reserve(kScriptBytes + 4096);
  for (std::size_t i = 0; sql.size() < kScriptBytes; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 5) {
      case 0:
        // The quoted comment marker comes before the closing semicolon: a splitter that took it
        // for a comment would miss the end of this statement.
        sql += "-- load step " + n + "\nINSERT INTO dw.fact_" + std::to_string(i % 50) +
               " (id, amount, cust) SELECT o.id, o.qty * p.price AS amount, c.name FROM "
               "sales.orders o JOIN sales.products p ON o.pid = p.id LEFT JOIN crm.customers c "
               "ON c.id = o.cid WHERE o.status = 'A" +
               n + " -- not a comment' ;\n";
        break;
      case 1:
        sql += "CREATE VIEW rpt.v_" + n +
               " AS SELECT c.region, SUM(o.qty) AS total, COUNT(DISTINCT o.cid) AS buyers FROM "
               "sales.orders o JOIN crm.customers c ON c.id = o.cid GROUP BY c.region HAVING "
               "SUM(o.qty) > " +
               n + "; -- totals\n";
        break;
      case 2:
        // The # stands inside a block comment. Read as a line comment of its own, it would swallow
        // the closing marker on the same line.
        sql +=
            "/* report\n   # of customers */\nWITH t AS (SELECT cid, MAX(ts) AS last_ts FROM "
            "sales.orders GROUP BY cid) SELECT c.id, c.name, t.last_ts, CASE WHEN t.last_ts IS "
            "NULL THEN 'none' ELSE 'some' END AS flag FROM crm.customers c LEFT JOIN t ON t.cid "
            "= c.id;\n";
        break;
      case 3:
        sql += "# refresh\nUPDATE dw.fact_" + std::to_string(i % 50) +
               " f SET amount = f.amount + 1 WHERE f.id IN (SELECT id FROM sales.orders WHERE "
               "qty > " +
               n + ");\n";
        break;
      default:
        // While $$ is the delimiter, the semicolons of the body and the one in 'x;y' must not cut;
        // the last line restores the semicolon for the statements that follow.
        sql += "DELIMITER $$\nCREATE PROCEDURE p_" + n +
               "()\nBEGIN\n  INSERT INTO audit.log SELECT id, 'x;y' FROM sales.orders;\n  UPDATE "
               "audit.state SET n = n + 1;\nEND $$\nDELIMITER ;\n";
    }
  }
  return sql;
}

// The dialect argument chooses only the adapter; the lexical rules for the cut are fixed to mysql,
// so a capture for another dialect would need its own rules.
void BM_PreprocessAndSplit(benchmark::State& state, const char* dialect) {
  auto adapter = get_default_registry()->get(dialect);
  const shared::LexicalRules& rules = shared::LexicalRules::for_dialect("mysql");
  // Built before the loop, so generating the text is not timed.
  const std::string sql = mysql_script();
  for (auto _ : state) {
    // The cut works on the preprocessed text, as its input depends on this step, and both are
    // timed together.
    std::string preprocessed = adapter->preprocess_sql(sql);
    std::vector<ostrel::lineage::parser::cutting::Piece> statements =
        ostrel::lineage::parser::cutting::cut_at_semicolons(
            preprocessed, ostrel::lineage::parser::cutting::script_recovery(rules));
    benchmark::DoNotOptimize(statements.data());
  }
  // Throughput is counted on the raw script, whatever length preprocessing leaves.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sql.size()));
}

BENCHMARK_CAPTURE(BM_PreprocessAndSplit, mysql, "mysql")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
