// The T-SQL adapter's text work on large scripts: GO batches, statement splitting and the
// per-statement rewrite, without the grammar. Sizes of 1, 5 and 10 MB show that it stays linear.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/mixed_script.hpp"
#include "ostrel/lineage/parser/cutting/go_lines.hpp"
#include "ostrel/lineage/parser/dialects/tsql/adapter.hpp"
#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"
#include "ostrel/util/text.hpp"

namespace {

using ostrel::lineage::parser::TSQLAdapter;

// The statements of the shared mixed-script generator, with a GO line every 40 statements and
// a procedure with a cursor loop in every batch.
std::string script_of(std::size_t bytes) {
  std::string sql;
  sql.reserve(bytes + 4096);
  for (std::size_t i = 0; sql.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    ostrel::bench::append_mixed_statement(sql, i, {.aliased_update = false});
    if (i % 40 == 39) {
      sql +=
          "GO\nCREATE PROCEDURE dbo.p_" + n +
          " AS\nBEGIN\n  SET NOCOUNT ON;\n  DECLARE c CURSOR FOR SELECT id FROM sales.orders;\n"
          "  OPEN c;\n  FETCH NEXT FROM c INTO @id;\n  WHILE @@FETCH_STATUS = 0\n  BEGIN\n"
          "    UPDATE dw.fact_1 SET amount = CASE WHEN amount > 0 THEN amount ELSE 0 END WHERE "
          "id = @id;\n    FETCH NEXT FROM c INTO @id;\n  END;\n  CLOSE c;\n  DEALLOCATE c;\nEND\n"
          "GO\n";
    }
  }
  return sql;
}

// The same statements without semicolons or GO lines: one batch, cut by keywords.
std::string keyword_script_of(std::size_t bytes) {
  std::string sql;
  for (char c : script_of(bytes)) {
    if (c != ';') sql.push_back(c);
  }
  return ostrel::text::replace(sql, "\nGO\n", "\n");
}

void split_and_preprocess(benchmark::State& state, const std::string& sql) {
  const TSQLAdapter adapter;
  std::size_t fragments = 0;
  for (auto _ : state) {
    fragments = 0;
    for (const std::string& batch : ostrel::lineage::parser::cutting::go_batches(sql)) {
      const std::string trimmed = ostrel::lineage::parser::tsql::strip(batch);
      if (trimmed.empty()) continue;
      for (const std::string& fragment : TSQLAdapter::split_batch_by_semicolons(trimmed)) {
        benchmark::DoNotOptimize(adapter.preprocess_sql(fragment));
        ++fragments;
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sql.size()));
  state.counters["fragments"] = static_cast<double>(fragments);
}

void BM_SplitAndPreprocess(benchmark::State& state) {
  split_and_preprocess(state, script_of(static_cast<std::size_t>(state.range(0)) << 20));
}
BENCHMARK(BM_SplitAndPreprocess)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_KeywordSplitAndPreprocess(benchmark::State& state) {
  split_and_preprocess(state, keyword_script_of(static_cast<std::size_t>(state.range(0)) << 20));
}
BENCHMARK(BM_KeywordSplitAndPreprocess)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
