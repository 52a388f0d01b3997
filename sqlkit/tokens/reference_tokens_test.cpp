// Every text of testdata/reference_tokens.jsonl tokenized under its dialect must give the
// reference's tokens. Each line holds `dialect` ("generic" is the default), `sql`, and either
// `tokens` ([type, text, line, col, start, end, comments], offsets in bytes) or the TokenError
// message `error`, all as the reference tokenizer produced them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "sqlkit/tokens/tokenizer.hpp"

namespace sqlkit {
namespace {

TEST(ReferenceTokensTest, CorpusAndEdgeTextsTokenizeAsTheReference) {
  const char* source_dir = std::getenv("OSTREL_SOURCE_DIR");
  const std::string root = source_dir ? source_dir : ".";
  std::ifstream in(root + "/sqlkit/tokens/testdata/reference_tokens.jsonl");
  if (!in) GTEST_SKIP() << "reference_tokens.jsonl not found (set OSTREL_SOURCE_DIR)";

  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    ++cases;
    const nlohmann::json expected = nlohmann::json::parse(line);
    std::string dialect = expected.at("dialect");
    if (dialect == "generic") dialect.clear();
    const std::string sql = expected.at("sql");
    SCOPED_TRACE("line " + std::to_string(cases) + " (" + dialect + "): " + sql);

    nlohmann::json actual;
    try {
      actual["tokens"] = nlohmann::json::array();
      for (const Token& t : Tokenizer::for_dialect(dialect).tokenize(sql)) {
        actual["tokens"].push_back({std::string(to_string(t.token_type)), t.text, t.line, t.col,
                                    t.start, t.end, t.comments});
      }
    } catch (const TokenError& e) {
      actual = {{"error", e.what()}};
    }
    nlohmann::json want = expected;
    want.erase("dialect");
    want.erase("sql");
    EXPECT_EQ(actual, want);
  }
  EXPECT_GT(cases, 500);
}

// Every statement the reference parsed must at least tokenize.
TEST(ReferenceTokensTest, SharedCorpusTextsThatParsedTokenize) {
  const char* shared_dir = std::getenv("OSTREL_SHARED_DIR");
  if (!shared_dir) GTEST_SKIP() << "OSTREL_SHARED_DIR not set";
  const std::filesystem::path dir = std::filesystem::path(shared_dir) / "corpus" / "sqlglot-30.9.0";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << dir << " not found";

  int texts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".jsonl") continue;
    std::string dialect = entry.path().stem().string();
    if (dialect == "generic") dialect.clear();
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      const nlohmann::json item = nlohmann::json::parse(line);
      if (!item.value("ok", false)) continue;
      ++texts;
      const std::string sql = item.at("sql");
      EXPECT_NO_THROW(Tokenizer::for_dialect(dialect).tokenize(sql)) << dialect << ": " << sql;
    }
  }
  EXPECT_GT(texts, 1000);
}

}  // namespace
}  // namespace sqlkit
