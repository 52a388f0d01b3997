/*
 * Fixes how PL/SQL text is cut into fragments, and which texts count as a standalone word, a
 * CREATE TABLE prefix or a routine prefix. Most tests run tables of hand-written cases. The corpus
 * test instead compares split_plsql with tokenizer_split, a second splitter built on sqlkit's
 * tokens, and is skipped when the corpus cannot be found.
 */
#include "ostrel/lineage/parser/oracle_fragments.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::oracle_text {
namespace {

struct SplitCase {
  const char* script;
  std::vector<std::string> fragments;
};

TEST(OracleFragments, SplitsAtTopLevelSemicolons) {
  // A fragment keeps its semicolon but loses the white space around it, and a lone semicolon
  // yields no fragment. An open parenthesis holds the rest together, while blocks are not kept
  // whole: BEGIN x := 1; END; gives two pieces.
  const std::vector<SplitCase> cases = {
      {"  \n", {}},
      {";", {}},
      {" SELECT 1 FROM dual ", {"SELECT 1 FROM dual"}},
      {"f(a; b)", {"f(a; b)"}},
      {"f(a; b", {"f(a; b"}},
      {"SELECT 1 FROM dual; SELECT 2 FROM dual;", {"SELECT 1 FROM dual;", "SELECT 2 FROM dual;"}},
      {"a; b; -- done", {"a;", "b;", "-- done"}},
      {"BEGIN x := 1; END;", {"BEGIN x := 1;", "END;"}},
      {"SELECT ';' FROM \"a;b\" /* ; */ -- ;\n;", {"SELECT ';' FROM \"a;b\" /* ; */ -- ;\n;"}},
      {"a); b;", {"a);", "b;"}},
      {"a;; b;", {"a;", "b;"}},
      // A stray quote stays in its statement; the statements after it are still cut.
      {"SELECT 'x FROM t; SELECT 1 FROM dual;", {"SELECT 'x FROM t;", "SELECT 1 FROM dual;"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(split_plsql(c.script), c.fragments) << c.script;
  }
}

// The cut as sqlkit's Oracle tokenizer sees the text: after each semicolon token outside
// parentheses.
std::vector<std::string> tokenizer_split(const std::string& sql) {
  // Token offsets must refer to the same string that is cut below, so the text is stripped before
  // it is tokenized.
  const std::string stripped = text::strip(sql);
  std::vector<std::size_t> cuts = {0};
  int depth = 0;
  for (const sqlkit::Token& token : sqlkit::tokenize(stripped, "oracle")) {
    if (token.token_type == sqlkit::TokenType::L_PAREN) ++depth;
    // Depth never falls below zero, so the stray parenthesis in "a); b;" does not upset the count
    // for later semicolons.
    if (token.token_type == sqlkit::TokenType::R_PAREN && depth > 0) --depth;
    if (token.token_type == sqlkit::TokenType::SEMICOLON && depth == 0) {
      // `end` is the offset of the token's last character, so the next piece starts one further.
      // In "a; b;" the semicolons at 1 and 4 make the cuts 0, 2 and 5.
      cuts.push_back(static_cast<std::size_t>(token.end) + 1);
    }
  }
  if (stripped.empty()) return {};
  if (cuts.size() == 1) return {stripped};
  std::vector<std::string> fragments;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    // The last piece runs to the end of the text; after a final semicolon it is empty and is
    // dropped below.
    const std::size_t end = i + 1 < cuts.size() ? cuts[i + 1] : stripped.size();
    std::string piece = text::strip(std::string_view(stripped).substr(cuts[i], end - cuts[i]));
    if (!piece.empty() && piece != ";") fragments.push_back(std::move(piece));
  }
  return fragments;
}

TEST(OracleFragments, CutsWhereTheTokenizerDoesOnTheCorpus) {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  // GTEST_SKIP returns from the test, so the null pointer never reaches the path below.
  if (shared == nullptr) GTEST_SKIP() << "OSTREL_SHARED_DIR is not set";
  std::ifstream in(std::string(shared) + "/corpus/sqlglot-30.9.0/oracle.jsonl");
  if (!in.good()) GTEST_SKIP() << "no corpus beside the clone";
  // These two join the corpus to cover semicolons inside doubled quotes, comments, parentheses and
  // a q-quoted literal.
  std::vector<std::string> texts = {"SELECT 'a;''b' FROM \"x;\"\"y\"; -- c;\n/* d; */ SELECT 1;",
                                    "BEGIN x := f(a, ';'); END;\nSELECT q'[a;b]' FROM dual;"};
  for (std::string line; std::getline(in, line);) {
    // A line that is not JSON or has no "sql" string throws here and fails the test.
    if (!line.empty()) texts.push_back(nlohmann::json::parse(line).at("sql").get<std::string>());
  }
  for (const std::string& sql : texts) {
    std::vector<std::string> expected;
    try {
      expected = tokenizer_split(sql);
    } catch (const std::exception&) {
      continue;  // text the tokenizer rejects is cut by the recovery rule instead
    }
    EXPECT_EQ(split_plsql(sql), expected) << sql;
  }
}

TEST(OracleFragments, FindsStandaloneWords) {
  // The result is a zero-based offset: PROCEDURE and a space fill 0 to 9, P and a space 10 and 11.
  EXPECT_EQ(find_word("PROCEDURE P IS", "IS"), 12);
  // Underscore, $, # and a letter outside ASCII count as parts of a word, so an IS touching one of
  // them does not stand alone.
  for (const char* text : {"DISABLE", "THIS", "IS_OK", "X$IS", "IS#1", "ÉIS"}) {
    EXPECT_EQ(find_word(text, "IS"), -1) << text;
  }
  // The IS that ends THIS is passed over and the search goes on to the next one.
  EXPECT_EQ(find_word("THIS IS", "IS"), 5);
  EXPECT_EQ(find_word("P(X NUMBER)IS", "IS"), 11);
  EXPECT_EQ(find_word("IS", "IS"), 0);
}

TEST(OracleFragments, RecognisesCreateTablePrefixes) {
  // TABLE may end the text or be followed directly by a parenthesis, and extra spaces before it
  // are accepted.
  for (const char* text : {"CREATE TABLE T", "CREATE TABLE", "CREATE TABLE(",
                           "CREATE OR REPLACE GLOBAL TEMPORARY TABLE T", "CREATE TEMPORARY TABLE T",
                           "CREATE OR REPLACE  TABLE T"}) {
    EXPECT_TRUE(is_create_table_prefix(text)) << text;
  }
  // Lower case, a line break after TABLE and a double space between OR and REPLACE each prevent a
  // match.
  for (const char* text :
       {"CREATE TABLE\nT", "CREATE TABLES", "CREATE PRIVATE TEMPORARY TABLE T",
        "CREATE OR REPLACE PROCEDURE P", "CREATE OR  REPLACE TABLE T", "create table t"}) {
    EXPECT_FALSE(is_create_table_prefix(text)) << text;
  }
}

TEST(OracleFragments, RecognisesRoutinePrefixes) {
  for (const char* text : {"CREATE PROCEDURE P(A NUMBER)", "CREATE OR REPLACE FUNCTION F",
                           "CREATE OR REPLACE EDITIONABLE PACKAGE BODY PKG"}) {
    EXPECT_TRUE(is_routine_prefix(text)) << text;
  }
  // A trigger is not counted as a routine, although it has a PL/SQL body as well.
  for (const char* text : {"CREATE VIEW V AS SELECT A FROM S WHERE A", "CREATE TYPE T",
                           "CREATE TRIGGER TRG BEFORE INSERT ON T"}) {
    EXPECT_FALSE(is_routine_prefix(text)) << text;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::oracle_text
