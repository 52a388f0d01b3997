// The Oracle adapter's text work on a large SQL*Plus script: directive lines dropped, "/" batches
// and semicolon statements cut, outer-join markers removed from each statement. It must stay
// linear: a 10 MB script within half a second.
#include <benchmark/benchmark.h>

#include <string>

#include "ostrel/lineage/parser/cutting/readings.hpp"
#include "ostrel/lineage/parser/cutting/semicolons.hpp"
#include "ostrel/lineage/parser/dialects/oracle/adapter.hpp"
#include "ostrel/lineage/parser/dialects/oracle/sqlplus.hpp"
#include "ostrel/util/text.hpp"

namespace {

namespace oracle_text = ostrel::lineage::parser::oracle_text;

// A deterministic script of `bytes` or a little more: plain statements between client
// directives, with a stored procedure and an anonymous block every few statements.
std::string make_script(std::size_t bytes) {
  std::string script;
  script.reserve(bytes + 4096);
  // Directives have no closing semicolon, so if they were not dropped they would run into the
  // first statement.
  script += "SET SERVEROUTPUT ON SIZE UNLIMITED\nSET ECHO OFF\nSPOOL load.log\n";
  for (std::size_t i = 0; script.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 6) {
      case 0:
        // The apostrophe in "it's" has no partner on its line: unless the line is dropped before
        // quotes are read, it would open a literal reaching into the INSERT below.
        script += "PROMPT step " + n + " it's running\n";
        // This case holds the script's only (+) marker, so the other statements measure a marker
        // search that finds nothing.
        script += "INSERT INTO dw.fact_" + std::to_string(i % 50) +
                  " (id, amount, cust)\nSELECT o.id, o.qty * p.price AS amount, c.name\n"
                  "  FROM sales.orders o, sales.products p, crm.customers c\n"
                  " WHERE o.pid = p.id AND c.id(+) = o.cid AND o.status = 'A" +
                  n + "';\n";
        break;
      case 1:
        script += "CREATE OR REPLACE VIEW rpt.v_" + n +
                  " AS SELECT c.region, SUM(o.qty) AS total, COUNT(DISTINCT o.cid) AS buyers\n"
                  "  FROM sales.orders o JOIN crm.customers c ON c.id = o.cid\n"
                  " GROUP BY c.region HAVING SUM(o.qty) > " +
                  n + ";\n";
        break;
      case 2:
        // The semicolon in 'none; yet' must not cut, and the comment after the real one is left
        // over behind the statement.
        script +=
            "COLUMN total FORMAT 999,999\n"
            "WITH t AS (SELECT cid, MAX(ts) AS last_ts FROM sales.orders GROUP BY cid)\n"
            "SELECT c.id, c.name, t.last_ts,\n"
            "       CASE WHEN t.last_ts IS NULL THEN 'none; yet' ELSE 'some' END AS flag\n"
            "  FROM crm.customers c LEFT JOIN t ON t.cid = c.id; -- last orders\n";
        break;
      case 3:
        script += "UPDATE dw.fact_" + std::to_string(i % 50) +
                  " f\nSET amount = f.amount + 1\n WHERE f.id IN (SELECT id FROM sales.orders"
                  " WHERE qty > " +
                  n + ");\n";
        break;
      case 4:
        // The body is full of semicolons, and the routine is closed by the slash on its own line.
        // SHOW ERRORS comes after that slash, so it belongs to the text of the next batch.
        script += "CREATE OR REPLACE PROCEDURE load_" + n +
                  "(p_id IN NUMBER) IS\n"
                  "  CURSOR c IS SELECT id, amount FROM stg.orders WHERE batch = p_id;\n"
                  "  v_total NUMBER := 0;\nBEGIN\n  FOR r IN c LOOP\n"
                  "    INSERT INTO dw.fact (id, amount) VALUES (r.id, r.amount);\n"
                  "    v_total := v_total + r.amount;\n  END LOOP;\n"
                  "  IF v_total > 0 THEN\n    UPDATE dw.load_log SET total = v_total"
                  " WHERE id = p_id;\n  END IF;\nEND load_" +
                  n + ";\n/\nSHOW ERRORS\n";
        break;
      default:
        // An unnamed block, with a semicolon inside a comment as a further false place to cut.
        script +=
            "DECLARE\n  v_id NUMBER;\nBEGIN\n  /* one row; then stop */\n"
            "  SELECT MAX(id) INTO v_id FROM dw.fact WHERE amount > " +
            n + ";\n  EXIT WHEN v_id IS NULL;\nEND;\n/\n";
        break;
    }
  }
  return script;
}

void BM_OracleSplitAndPreprocess(benchmark::State& state) {
  // The argument is in units of 1,048,576 bytes, so Arg(5) asks for 5,242,880. The script is made
  // outside the timed loop.
  const std::string script = make_script(static_cast<std::size_t>(state.range(0)) << 20);
  std::size_t fragments = 0;
  for (auto _ : state) {
    // Reset for each pass, so the counter reports the fragments of one script and not a sum that
    // grows with the iterations.
    fragments = 0;
    // The order matters: directives go and slash batches are separated over the whole script
    // first, then each batch is cut into statements, and only then are markers removed from each
    // one.
    for (const std::string& batch : oracle_text::cleaned_slash_batches(script)) {
      for (const std::string& fragment : ostrel::lineage::parser::cutting::statement_texts(
               ostrel::text::strip(batch), ostrel::lineage::parser::cutting::kOracleBatch)) {
        std::string processed = oracle_text::remove_outer_join_markers(fragment);
        benchmark::DoNotOptimize(processed.data());
        ++fragments;
      }
    }
  }
  state.counters["fragments"] = static_cast<double>(fragments);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
}
// Process CPU time includes the work of all threads, so work moved off the benchmark's own thread
// would still be counted. With linear cost, the time should grow about in step with the three
// sizes.
BENCHMARK(BM_OracleSplitAndPreprocess)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The adapter's own preprocessing over the whole script at once.
void BM_OraclePreprocessWholeScript(benchmark::State& state) {
  // Uses the same generator as the split benchmark, so the two can be compared at 1 and 10.
  const std::string script = make_script(static_cast<std::size_t>(state.range(0)) << 20);
  // Constructed once outside the loop, so the time is that of preprocess_sql alone.
  const ostrel::lineage::parser::OracleAdapter adapter;
  for (auto _ : state) {
    std::string processed = adapter.preprocess_sql(script);
    benchmark::DoNotOptimize(processed.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
}
// Two sizes are enough to show the growth: linear work takes about ten times as long at 10 as at
// 1.
BENCHMARK(BM_OraclePreprocessWholeScript)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
