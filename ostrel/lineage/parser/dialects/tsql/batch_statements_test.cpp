// The statements of a batch keep the batch's tokens only where tokenizing them alone gives
// the very same tokens.
#include "ostrel/lineage/parser/dialects/tsql/batch_statements.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::tsql {
namespace {

std::string describe(const std::vector<sqlkit::Token>& tokens) {
  std::string out;
  for (const sqlkit::Token& token : tokens) {
    out += std::string(sqlkit::to_string(token.token_type)) + " '" + token.text + "' " +
           std::to_string(token.line) + ":" + std::to_string(token.col) + " [" +
           std::to_string(token.start) + "," + std::to_string(token.end) + "]";
    for (const std::string& comment : token.comments) out += " /*" + comment + "*/";
    out += "\n";
  }
  return out;
}

struct KeptCase {
  std::string batch;
  std::size_t kept;  // statements that keep tokens
};

TEST(TsqlBatchStatements, KeptTokensAreTheTokenizersOwn) {
  const KeptCase cases[] = {
      {"SELECT 1;\nSELECT 2;\nSELECT 3", 3},
      {"SELECT 1; SELECT 2;   SELECT 'x'\t;\t \tSELECT [a b], \"c\" FROM #t WHERE @v = 1;", 4},
      {"UPDATE t SET a = 1;\r\nDELETE FROM t;\r\n\r\nINSERT INTO t VALUES (1);\rSELECT 1;", 4},
      // Literals over several lines, with tokens after them on their last line.
      {"SELECT 'a\nb' AS x, 2;\nSELECT N'\xC3\xA9\n\xC3\xA9' AS y, 3; SELECT 4;", 3},
      {"SELECT a FROM t ORDER\nBY a;\n  SELECT b FROM s GROUP  BY b;\x0B\x0CSELECT 1.5e3, 0x1F, "
       ".5;",
       3},
      {"SELECT CASE WHEN a = 1 THEN 'x' END AS f FROM t;\nBEGIN TRAN;\nUPDATE t SET a = 2;\n"
       "COMMIT;",
       4},
      // A command word first, comments and white space outside ASCII make a statement read anew.
      {"SELECT 1;\nEND;\nSELECT 2;", 2},
      // So does every statement of a batch where a command keeps the rest of its statement.
      {"SELECT 1;\nFETCH NEXT FROM c INTO @a;\nSELECT 2;", 0},
      {"SELECT 1; -- one\nSELECT 2 /* two */;\nSELECT 3;\nSELECT 4;\n-- end", 1},
      {"SELECT 1;\xC2\xA0SELECT 2;\nSELECT 3;", 2},
      // A batch left whole keeps its tokens, comments and all.
      {"SELECT a -- all\nFROM t /* all */", 1},
  };
  for (const KeptCase& c : cases) {
    std::size_t kept = 0;
    for (const BatchStatement& statement : split_batch(c.batch)) {
      if (!statement.tokens) continue;
      ++kept;
      EXPECT_EQ(describe(*statement.tokens), describe(sqlkit::tokenize(statement.text, "tsql")))
          << statement.text;
    }
    EXPECT_EQ(kept, c.kept) << c.batch;
  }
}

// Batches of three corpus statements each, joined by semicolons and white space of every kind.
TEST(TsqlBatchStatements, KeptTokensAreTheTokenizersOwnOnTheCorpus) {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  if (shared == nullptr) GTEST_SKIP() << "OSTREL_SHARED_DIR is not set";
  std::vector<std::string> texts;
  for (const char* corpus : {"tsql", "generic"}) {
    std::ifstream in(std::string(shared) + "/corpus/sqlglot-30.9.0/" + corpus + ".jsonl");
    if (!in.good()) GTEST_SKIP() << "no corpus beside the clone";
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) texts.push_back(nlohmann::json::parse(line).at("sql").get<std::string>());
    }
  }
  const char* separators[] = {";\n", "; ", ";\r\n\t ", ";\r\r\n  \n"};
  std::size_t kept = 0;
  for (std::size_t i = 0; i + 2 < texts.size(); ++i) {
    const std::string& separator = separators[i % std::size(separators)];
    const std::string batch = texts[i] + separator + texts[i + 1] + separator + texts[i + 2];
    std::vector<BatchStatement> statements;
    try {
      statements = split_batch(batch);
    } catch (const std::exception&) {
      continue;  // a text the tokenizer rejects
    }
    for (const BatchStatement& statement : statements) {
      if (!statement.tokens) continue;
      ++kept;
      EXPECT_EQ(describe(*statement.tokens), describe(sqlkit::tokenize(statement.text, "tsql")))
          << batch;
    }
  }
  EXPECT_GT(kept, texts.size());
}

TEST(TsqlBatchStatements, ARoutineJoinedFromPiecesIsReadAnew) {
  const std::vector<BatchStatement> statements =
      split_batch("CREATE PROC p AS SELECT 1; SELECT 2;\nCREATE TABLE t (a INT);");
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_EQ(statements[0].text, "CREATE PROC p AS SELECT 1;\nSELECT 2;");
  EXPECT_FALSE(statements[0].tokens.has_value());
  ASSERT_TRUE(statements[1].tokens.has_value());
  EXPECT_EQ(describe(*statements[1].tokens),
            describe(sqlkit::tokenize(statements[1].text, "tsql")));
}

}  // namespace
}  // namespace ostrel::lineage::parser::tsql
