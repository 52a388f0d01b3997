// The expression resolver at the volumes of a large script: 200,000 mixed select items over 20
// tables resolved through one resolver, to finish under 2 s; and extract_sql_position for 20,000
// items in 10 MB of raw SQL, a third of them not in it, to finish under 1 s in under 1 GB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include "bench/peak_memory.hpp"

#include <memory>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace {

using namespace ostrel::lineage;
using namespace ostrel::lineage::resolver;

// Times two uses of the expression resolver on select items that are generated as text and parsed
// beforehand. One benchmark resolves items against a scope of registered tables; the other looks
// up where items stand in a raw script. Both get their items from parse_items, which packs them
// into SELECT statements, and the parsed statements must outlive the loops because the items are
// passed on as pointers or references into them.
constexpr int kTables = 20;
constexpr int kColumnsPerTable = 10;
constexpr int kItems = 200'000;
constexpr int kItemsPerStatement = 100;
constexpr int kPositionItems = 20'000;
constexpr std::size_t kRawSqlBytes = 10'000'000;

// The least a resolver needs from a dialect. The table and column names generated here are already
// lower case, so folding leaves them equal to the registered ones.
class PlainStrategy : public DialectStrategy {
 public:
  std::string grammar() const override { return ""; }
  CaseFolding case_folding() const override { return CaseFolding::LOWER; }
};

std::string col(int table, int column) {
  return "t" + std::to_string(table) + ".c" + std::to_string(column);
}

// The i-th item: columns, calls, arithmetic, CASE, aggregates, casts and literals in turn.
std::string mixed_item(int i) {
  // For i = 42: t = 2, c = 42 / 20 = 2, d = 5 and 42 % 8 = 2, giving "t2.c2 + t3.c5 * 2". All of
  // these depend on i modulo 200 only, so the 200,000 items repeat 200 texts.
  int t = i % kTables;
  int c = (i / kTables) % kColumnsPerTable;
  int d = (c + 3) % kColumnsPerTable;
  switch (i % 8) {
    case 0:
      return col(t, c);
    case 1:
      return "UPPER(" + col(t, c) + ") || 'x'";
    case 2:
      return col(t, c) + " + " + col((t + 1) % kTables, d) + " * 2";
    case 3:
      return "CASE WHEN " + col(t, c) + " > 0 THEN " + col(t, d) + " ELSE 0 END";
    case 4:
      return "SUM(" + col(t, c) + ")";
    case 5:
      return "CAST(" + col(t, c) + " AS DECIMAL(10, 2))";
    case 6:
      return "COALESCE(" + col(t, c) + ", " + col(t, d) + ", 'none')";
    default:
      return "COUNT(DISTINCT " + col(t, c) + ")";
  }
}

std::string from_clause() {
  std::string from = " FROM ";
  for (int t = 0; t < kTables; ++t) {
    if (t > 0) from += ", ";
    from += "t" + std::to_string(t);
  }
  return from;
}

// Takes the item generator as a plain function, so both benchmarks can share it. 200,000 items
// make 2,000 statements; a count that is not a multiple of 100 gets a shorter last one.
std::vector<sqlkit::ParseResult> parse_items(int count, std::string (*item)(int)) {
  std::vector<sqlkit::ParseResult> parsed;
  for (int first = 0; first < count; first += kItemsPerStatement) {
    std::string sql = "SELECT ";
    for (int i = first; i < first + kItemsPerStatement && i < count; ++i) {
      if (i > first) sql += ", ";
      sql += item(i);
    }
    parsed.push_back(sqlkit::parse_one(sql + from_clause()));
  }
  return parsed;
}

void BM_ResolveMixedSelectItems(benchmark::State& state) {
  std::vector<sqlkit::ParseResult> parsed = parse_items(kItems, mixed_item);
  PlainStrategy strategy;
  std::size_t inputs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The graph and its builder live on the heap so that they can be freed while the clock is
    // paused; as plain locals they would be destroyed at the end of the loop body, after timing
    // has resumed.
    auto graph = std::make_unique<LineageGraph>();
    ResolutionContext context;
    auto builder = std::make_unique<GraphBuilder>(*graph, context);
    Scope scope;
    for (int t = 0; t < kTables; ++t) {
      std::string fqn = "t" + std::to_string(t);
      TableSource source{.name = fqn, .fqn = fqn};
      for (int c = 0; c < kColumnsPerTable; ++c) {
        std::string name = "c" + std::to_string(c);
        // The scope keeps the address of the graph's node, so nodes must not move as more are
        // added, and the graph has to outlive the resolving below.
        source.columns.insert_or_assign(
            name, &builder->add_node({.name = name, .fqn = fqn + "." + name, .table = fqn}));
      }
      scope.register_table(std::move(source));
    }
    ExpressionResolver resolver(strategy, *builder, context);
    // Restarted in each pass, so the counter shows the inputs of one pass and not of all three.
    inputs = 0;
    state.ResumeTiming();
    for (const sqlkit::ParseResult& statement : parsed) {
      for (const sqlkit::Expr* item : statement.statements[0]->expressions()) {
        inputs += resolver.resolve(item, scope).size();
      }
    }
    state.PauseTiming();
    // The builder was made over the graph, so it goes first.
    builder.reset();
    graph.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = kItems;
  state.counters["inputs"] = static_cast<double>(inputs);
}
BENCHMARK(BM_ResolveMixedSelectItems)->Unit(benchmark::kMillisecond)->Iterations(3);

// Present items are f<i>(k<i>) + <i>; absent ones g<i>(k<i>) + <i>, which the script never holds.
std::string position_item(int i) {
  // i = 4 gives "f4(k4) + 4", which is in the script; i = 5 gives "g5(k5) + 5", which is not.
  std::string n = std::to_string(i);
  return (i % 3 == 2 ? "g" : "f") + n + "(k" + n + ") + " + n;
}

std::string raw_script() {
  std::string raw;
  raw.reserve(kRawSqlBytes + 4096);
  int filler = 0;
  int next_item = 0;
  while (raw.size() < kRawSqlBytes) {
    std::string n = std::to_string(filler++);
    raw += "SELECT col_" + n + ", amount_" + n + " + 1 FROM tab_" + n + " WHERE id = " + n + ";\n";
    // Spread the present items over the whole script.
    if (filler % 6 == 0 && next_item < kPositionItems) {
      // One index is used up every 6 filler lines, absent ones included. The 20,000 indexes are
      // spent after 120,000 lines, at about 8.7 MB, so every present item gets in before the size
      // limit ends the loop.
      if (next_item % 3 != 2) raw += "SELECT " + position_item(next_item) + " FROM t;\n";
      ++next_item;
    }
  }
  return raw;
}

void BM_ExtractSqlPositions(benchmark::State& state) {
  std::vector<sqlkit::ParseResult> parsed = parse_items(kPositionItems, position_item);
  std::string raw = raw_script();
  PlainStrategy strategy;
  LineageGraph graph;
  ResolutionContext context;
  GraphBuilder builder(graph, context);
  int located = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new resolver for each pass keeps anything remembered from the last one out of the timing;
    // handing it the script is not timed either.
    ExpressionResolver resolver(strategy, builder, context);
    resolver.set_raw_sql(raw);
    located = 0;
    state.ResumeTiming();
    for (const sqlkit::ParseResult& statement : parsed) {
      for (const sqlkit::Expr* item : statement.statements[0]->expressions()) {
        located += resolver.extract_sql_position(*item).start.has_value() ? 1 : 0;
      }
    }
  }
  state.counters["items"] = kPositionItems;
  // The script holds 13,334 of the 20,000 items, the number to compare this with.
  state.counters["located"] = located;
  state.counters["raw_mb"] = static_cast<double>(raw.size()) / 1e6;
  state.counters["peak_rss_mb"] = static_cast<double>(ostrel::bench::peak_rss_mb());
}
BENCHMARK(BM_ExtractSqlPositions)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
