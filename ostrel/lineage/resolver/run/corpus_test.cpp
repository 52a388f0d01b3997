/*
 * Feeds a shared corpus of SQL scripts, one JSON object per line, through each dialect's parser
 * and then the resolver, and fails on an exception from the resolver only. Each dialect is its own
 * test case and is skipped when its corpus file cannot be opened.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::lineage::resolver {
namespace {

std::string corpus_file(std::string_view name) {
  // With the variable unset the root is empty and the path starts at /corpus, which normally does
  // not open, so the test skips.
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  std::string root = shared != nullptr ? shared : "";
  return root + "/corpus/sqlglot-30.9.0/" + std::string(name) + ".jsonl";
}

class CorpusResolution : public ::testing::TestWithParam<const char*> {};

// Every script of the dialect that parses resolves to a graph: whatever a statement holds, the
// run reports it as a warning instead of failing.
TEST_P(CorpusResolution, EveryParsedScriptResolves) {
  std::ifstream in(corpus_file(GetParam()));
  if (!in) GTEST_SKIP() << "no corpus at " << corpus_file(GetParam());
  auto adapter = parser::get_default_registry()->get(GetParam());
  int failures = 0;
  for (std::string line; std::getline(in, line);) {
    std::string sql = Json::parse(line).at("sql").get<std::string>();
    parser::NormalizedAST ast;
    try {
      ast = adapter->parse(sql);
    } catch (const std::exception&) {
      continue;  // the front end's business
    }
    try {
      LineageResolver().resolve(ast);
    } catch (const std::exception& error) {
      // All failures are counted, but only the first five are printed, with at most 300 bytes of
      // the script; the final check reports the total.
      if (++failures <= 5) ADD_FAILURE() << error.what() << "\n  in: " << sql.substr(0, 300);
    }
  }
  EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Dialects, CorpusResolution,
                         ::testing::Values("mysql", "postgres", "oracle", "tsql", "hive", "spark",
                                           "clickhouse", "duckdb", "presto", "redshift", "sqlite",
                                           "starrocks", "doris", "teradata", "trino",
                                           "databricks"));

}  // namespace
}  // namespace ostrel::lineage::resolver
