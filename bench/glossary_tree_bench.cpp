// get_term_tree over 10,000 terms: a bushy tree (ten children a term) and one chain 10,000
// levels deep, both read and nested from one query.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ostrel/storage/glossary_store/glossary_store.hpp"

namespace {

using ostrel::storage::GlossaryStore;
namespace fs = std::filesystem;

// Times reading a whole term tree from two stores of equal size but opposite shape. filled_store
// writes the terms straight into a new database file, its fan-out deciding the shape, and commits
// before handing the store over. Each benchmark keeps its store in a static, so it is filled once
// however often the library calls the function.
constexpr int kTerms = 10'000;

std::unique_ptr<GlossaryStore> filled_store(const char* name, int fan_out) {
  std::string pattern = (fs::temp_directory_path() / "ostrel-glossary-bench-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  auto store = std::make_unique<GlossaryStore>((dir / name).string());
  SQLite::Database db = store->get_connection();
  SQLite::Transaction transaction(db);
  SQLite::Statement insert(db,
                           "INSERT INTO glossary_terms (id, name, fqn, parent_id, created_at, "
                           "updated_at) VALUES (?, ?, '', ?, '2026-01-01T00:00:00+00:00', "
                           "'2026-01-01T00:00:00+00:00')");
  for (int i = 0; i < kTerms; ++i) {
    insert.bind(1, "t" + std::to_string(i));
    insert.bind(2, "term " + std::to_string(i));
    if (i == 0) {
      // Binding no value stores NULL, which leaves t0 without a parent.
      insert.bind(3);
    } else {
      // With a fan-out of 10, t25 goes under t2 (24 / 10), and the tree is five levels deep. A
      // parent's number is always lower, so its row is already there.
      insert.bind(3, "t" + std::to_string(fan_out == 1 ? i - 1 : (i - 1) / fan_out));
    }
    insert.exec();
    insert.reset();
  }
  transaction.commit();
  return store;
}

void BM_TermTreeBushy(benchmark::State& state) {
  static const auto store = filled_store("bushy.db", 10);
  for (auto _ : state) benchmark::DoNotOptimize(store->get_term_tree());
}
BENCHMARK(BM_TermTreeBushy)->Unit(benchmark::kMillisecond);

void BM_TermTreeChain(benchmark::State& state) {
  static const auto store = filled_store("chain.db", 1);
  for (auto _ : state) benchmark::DoNotOptimize(store->get_term_tree());
}
BENCHMARK(BM_TermTreeChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
