// The PL/pgSQL routine driver over a generated dump of 5,000 routines (10 MB) and its first
// tenth (1 MB): 10 MB under 1 s and 500 MB peak, at most 12 times the 1 MB figure.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/peak_memory.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"

namespace {

namespace pgpl = ostrel::lineage::parser::styles::pgpl;

// A routine of about 2 kB as dumps hold them: declarations with defaults, SELECT INTO, a
// branch, a query loop, a call, DML and a RETURN; every fifth one a bare-body procedure and
// every tenth a DO block. A clean dump drops each table first: an IF that no END IF closes.
std::string routine(std::size_t i) {
  const std::string n = std::to_string(i);
  const std::string drop = "DROP TABLE IF EXISTS sales.stage_" + n + ";\n";
  if (i % 10 == 9) {
    return drop + "DO $$\nBEGIN\n  UPDATE sales.orders SET status = 'closed' WHERE batch = " + n +
           ";\n  INSERT INTO sales.audit (note) VALUES ('batch " + n + "');\nEND\n$$;\n\n";
  }
  if (i % 5 == 4) {
    return drop + "CREATE PROCEDURE sales.archive_" + n +
           "(p_before date) AS BEGIN\n"
           "  INSERT INTO sales.orders_archive SELECT * FROM sales.orders WHERE order_date < "
           "p_before;\n  DELETE FROM sales.orders WHERE order_date < p_before;\nEND;\n\n";
  }
  std::string body =
      drop + "CREATE OR REPLACE FUNCTION sales.load_" + n +
      "(p_day date, p_region text DEFAULT 'north') RETURNS numeric\n    LANGUAGE plpgsql\n    AS "
      "$body$\nDECLARE\n    v_total numeric := 0;\n    v_count integer := 0;\n"
      "    v_label text := upper(p_region) || '_" +
      n +
      "';\nBEGIN\n"
      "    SELECT sum(amount), count(*) INTO v_total FROM sales.orders o WHERE o.order_date = "
      "p_day AND o.region = p_region;\n"
      "    IF v_total > 1000 THEN\n        v_label := v_label || '_big';\n"
      "        INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);\n"
      "    ELSIF v_total > 0 THEN\n        v_count := v_count + 1;\n    ELSE\n"
      "        UPDATE sales.days SET empty = true WHERE day = p_day;\n    END IF;\n"
      "    FOR r IN SELECT id, amount FROM sales.orders WHERE order_date = p_day LOOP\n"
      "        INSERT INTO sales.order_log (id, amount, label) VALUES (r.id, r.amount, v_label);\n"
      "    END LOOP;\n"
      "    CALL sales.notify_" +
      n + "(p_day, v_total);\n";
  for (int k = 0; k < 10; ++k) {
    body += "    INSERT INTO sales.daily_totals_" + std::to_string(k) +
            " (day, region, total) SELECT p_day, region, sum(amount) FROM sales.orders WHERE "
            "order_date = p_day GROUP BY region;\n";
  }
  body +=
      "    RETURN v_total;\nEXCEPTION WHEN others THEN\n    INSERT INTO sales.errors (day) VALUES "
      "(p_day);\n    RETURN 0;\nEND;\n$body$;\n\n";
  return body;
}

std::string script(std::size_t routines) {
  std::string sql;
  for (std::size_t i = 0; i < routines; ++i) sql += routine(i);
  return sql;
}

void BM_ProcessPgProcedures(benchmark::State& state) {
  const std::string sql = script(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<ostrel::lineage::protocol::PackageVariable> vars;
    std::vector<ostrel::lineage::protocol::VariableEdge> edges;
    std::vector<ostrel::lineage::protocol::SubprogramMeta> subprograms;
    std::vector<std::string> extra;
    std::vector<ostrel::lineage::protocol::PlacedFacts> facts;
    ostrel::lineage::protocol::OwnedNodes nodes;
    benchmark::DoNotOptimize(
        pgpl::process_pg_procedures(sql, vars, edges, subprograms, extra, &facts, &nodes));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sql.size()));
  state.counters["script_mb"] = static_cast<double>(sql.size()) / (1 << 20);
  state.counters["peak_rss_mb"] = static_cast<double>(ostrel::bench::peak_rss_mb());
}

BENCHMARK(BM_ProcessPgProcedures)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
