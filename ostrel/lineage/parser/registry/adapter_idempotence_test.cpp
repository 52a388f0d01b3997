// The common pipeline runs every rewrite twice, so each must leave its own output as it is:
// checked on the conformance corpus texts of the adapter's dialect.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::parser {
namespace {

std::string corpus_file(std::string_view name) {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  std::string root = shared != nullptr ? shared : "";
  return root + "/corpus/sqlglot-30.9.0/" + std::string(name) + ".jsonl";
}

struct CorpusCase {
  const char* dialect;
  const char* corpus;
};

class AdapterIdempotence : public testing::TestWithParam<CorpusCase> {};

TEST_P(AdapterIdempotence, SecondPassChangesNothing) {
  const CorpusCase& c = GetParam();
  std::ifstream in(corpus_file(c.corpus));
  // A checkout without the corpus skips the test instead of failing it.
  if (!in) GTEST_SKIP() << "no corpus at " << corpus_file(c.corpus);
  auto adapter = get_default_registry()->get(c.dialect);
  std::size_t texts = 0;
  std::size_t failures = 0;
  // A line holds one JSON object with the text under "sql"; a line that does not parse throws and
  // fails the test.
  for (std::string line; std::getline(in, line);) {
    const std::string sql = nlohmann::json::parse(line).at("sql").get<std::string>();
    const std::string once = adapter->preprocess_sql(sql);
    ++texts;
    // The count rises for each mismatch, but just the first five are printed: seven unstable texts
    // give five messages and then a total of 7 below.
    if (adapter->preprocess_sql(once) != once && ++failures <= 5) {
      ADD_FAILURE() << c.dialect << " changes its own output of: " << sql.substr(0, 300);
    }
  }
  EXPECT_EQ(failures, 0u) << "of " << texts;
  // Without this an empty corpus file would pass, having checked nothing.
  EXPECT_GT(texts, 0u);
}

// Dialects without a corpus of their own borrow one, as oceanbase does from mysql and db2 from
// generic. The test name is built from the dialect alone and gtest wants names to be unique, so a
// dialect can have one row here.
INSTANTIATE_TEST_SUITE_P(
    Corpus, AdapterIdempotence,
    testing::Values(CorpusCase{"mysql", "mysql"}, CorpusCase{"doris", "doris"},
                    CorpusCase{"oceanbase", "mysql"}, CorpusCase{"sqlite", "sqlite"},
                    CorpusCase{"redshift", "redshift"}, CorpusCase{"dameng", "oracle"},
                    CorpusCase{"teradata", "teradata"}, CorpusCase{"db2", "generic"},
                    CorpusCase{"informix", "generic"}, CorpusCase{"hana", "generic"},
                    CorpusCase{"duckdb", "duckdb"}, CorpusCase{"oracle", "oracle"},
                    CorpusCase{"tsql", "tsql"}, CorpusCase{"sybase", "tsql"},
                    CorpusCase{"postgres", "postgres"}),
    [](const testing::TestParamInfo<CorpusCase>& info) { return std::string(info.param.dialect); });

}  // namespace
}  // namespace ostrel::lineage::parser
