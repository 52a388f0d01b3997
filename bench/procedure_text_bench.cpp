// Comment stripping and statement splitting of procedure bodies of 1 MB and 10 MB: both must stay
// linear in the text (10 MB under 0.3 s each, at most 12 times the 1 MB figure).
#include <benchmark/benchmark.h>

#include <string>

#include "ostrel/lineage/parser/cutting/procedural_statements.hpp"
#include "ostrel/lineage/parser/preprocess/text_utils.hpp"

namespace {

namespace shared = ostrel::lineage::parser::preprocess;

// A body as routines hold them: assignments, data statements with literals and comments,
// IF and loop blocks, nested BEGIN ... END and exception sections.
std::string procedure_body(std::size_t bytes) {
  std::string sql;
  sql.reserve(bytes + 4096);
  for (std::size_t i = 0; sql.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0:
        sql += "  v_n" + n + " := 'it''s; -- not a comment " + n + "'; -- note " + n + "\n";
        break;
      case 1:
        sql += "  INSERT INTO dw.fact (id, amount) /* load " + n +
               " */ SELECT o.id, o.qty * 2 FROM sales.orders o WHERE o.status = 'A" + n + "';\n";
        break;
      case 2:
        sql += "  IF v_n > " + n +
               " THEN\n    UPDATE t SET c = CASE WHEN a > 0 THEN 1 ELSE 0 END"
               " WHERE id = " +
               n + ";\n  END IF;\n";
        break;
      default:
        sql +=
            "  BEGIN\n    FOR r IN c_emp LOOP\n      DELETE FROM x WHERE k = r.k;\n    END LOOP;\n"
            "  EXCEPTION WHEN OTHERS THEN NULL;\n  END;\n";
        break;
    }
  }
  return sql;
}

void BM_StripComments(benchmark::State& state) {
  const std::string body = procedure_body(static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) benchmark::DoNotOptimize(shared::strip_comments(body));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_SplitStatements(benchmark::State& state) {
  const std::string body =
      shared::strip_comments(procedure_body(static_cast<std::size_t>(state.range(0)) << 20));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ostrel::lineage::parser::cutting::split_statements(body));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

BENCHMARK(BM_StripComments)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitStatements)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
