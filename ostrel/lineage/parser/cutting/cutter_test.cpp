// Every reading the dialects cut their texts by: one row per case, the reading named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ostrel/lineage/parser/cutting/go_lines.hpp"
#include "ostrel/lineage/parser/cutting/readings.hpp"
#include "ostrel/lineage/parser/cutting/semicolons.hpp"
#include "ostrel/lineage/parser/cutting/token_cuts.hpp"
#include "ostrel/lineage/parser/cutting/tsql_keywords.hpp"
#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser::cutting {
namespace {

using Texts = std::vector<std::string>;

// Cut options with a label for failure messages; the label has no part in the cut.
struct Reading {
  std::string_view name;
  // A copy is shallow: the lexis inside holds a string view and a pointer to the dialect's rules,
  // and both must outlive the Reading.
  CutOptions options;
};

// The recovery reading takes its lexis from the dialect. The rows below show the difference:
// backquoted names and # comments hide semicolons for MySQL, bracketed names and nested comments
// do for T-SQL.
const Reading kRecoveryMysql{"script recovery (mysql)",
                             script_recovery(preprocess::LexicalRules::for_dialect("mysql"))};
const Reading kRecoveryTsql{"script recovery (tsql)",
                            script_recovery(preprocess::LexicalRules::for_dialect("tsql"))};
const Reading kTsqlBody{"tsql style body", kTsqlStyleBody};
// Unlike the body reading above, this one does not let parentheses hold a semicolon: "f(a; b)"
// comes out as "f(a" and "b)".
const Reading kGaussdbLoop{"gaussdb loop body", kGaussdbLoopBody};

struct SemicolonCase {
  // A reference to one of the constants above, which live for the whole run, so the table can hold
  // it without copying the options.
  const Reading& reading;
  std::string_view text;
  Texts pieces;
};

TEST(StatementCutter, SemicolonReadings) {
  // The piece counts tell the readings apart. Under the recovery reading two cutting semicolons
  // give three pieces, so ";;" gives three empty ones and the empty text still gives one. The loop
  // reading gives no piece for the empty text and a single empty one for ";". In the row with a
  // no-break space before "a;" the literal is split in two, because a hex escape swallows every
  // hex digit after it and "a" is one.
  const SemicolonCase cases[] = {
      // The dialect's literals, quoted names and comments hide semicolons; an unclosed quote is
      // plain text, so the statement after it is still cut. The pieces are raw and cover the
      // whole text, the blank tail included.
      {kRecoveryMysql,
       "a ';' ; b /* ; */ -- ;\n; c 'x;",
       {"a ';' ", " b /* ; */ -- ;\n", " c 'x", ""}},
      {kRecoveryMysql, "a `;` ; # ;\nb", {"a `;` ", " # ;\nb"}},
      {kRecoveryMysql, "", {""}},
      {kRecoveryMysql, ";;", {"", "", ""}},
      {kRecoveryTsql, "a [x;y]; /* /* ; */ ; */ b", {"a [x;y]", " /* /* ; */ ; */ b"}},
      // Parentheses nest, a stray ")" closes nothing; pieces are trimmed, blank ones dropped.
      {kTsqlBody, "a (x; y); 'p;q' ;; b ;  ", {"a (x; y)", "'p;q'", "b"}},
      {kTsqlBody, "a) ; b", {"a)", "b"}},
      {kTsqlBody, "x 'open; y", {"x 'open; y"}},
      {kTsqlBody,
       "\xc2\xa0"
       "a;\xc2\xa0",
       {"a"}},
      {kTsqlBody, "\x1c a;\xc2\xa0 b \xe3\x80\x80;\x1f", {"a", "b"}},
      // Empty statements between semicolons stay, an empty tail does not; only ASCII is trimmed.
      {kGaussdbLoop, "", {}},
      {kGaussdbLoop, "a; b", {"a", "b"}},
      {kGaussdbLoop, "a;;b", {"a", "", "b"}},
      {kGaussdbLoop, "a;  \n ", {"a"}},
      {kGaussdbLoop, ";", {""}},
      {kGaussdbLoop, "x := 'p;q'; y", {"x := 'p;q'", "y"}},
      {kGaussdbLoop, "x := 'it''s;'; y", {"x := 'it''s;'", "y"}},
      {kGaussdbLoop, "x := 'open; y", {"x := 'open; y"}},
      {kGaussdbLoop, "f(a; b)", {"f(a", "b)"}},
  };
  for (const SemicolonCase& c : cases) {
    // The text alone does not pick out a row, since the empty text stands under two readings, so
    // the reading's name is printed as well.
    EXPECT_EQ(statement_texts(c.text, c.reading.options), c.pieces)
        << c.reading.name << ": " << c.text;
  }
}

// In "a;  b ;c" the semicolons stand at 1 and 6, so the pieces start at 0, 2 and 7. The second
// offset is that of the raw piece, not of its trimmed text: "b" itself stands at 4, two blanks
// further on. Code that maps a position inside a trimmed piece back to the whole text has to add
// those blanks.
TEST(StatementCutter, OffsetsArePastThePreviousSemicolon) {
  // Gathered as pairs so that one comparison checks the texts, the offsets and the number of
  // pieces together.
  std::vector<std::pair<std::string, std::size_t>> pieces;
  for (const Piece& piece : cut_at_semicolons("a;  b ;c", kTsqlStyleBody)) {
    pieces.emplace_back(piece.text, piece.offset);
  }
  EXPECT_EQ(pieces,
            (std::vector<std::pair<std::string, std::size_t>>{{"a", 0}, {"b", 2}, {"c", 7}}));
}

// A MySQL routine body on its tokens: semicolons outside parentheses and blocks cut, and the
// first one after a DECLARE ... HANDLER does not.
TEST(StatementCutter, MysqlBodyReading) {
  // The IF row has four semicolons. The first two stand inside the open IF and stay, the third
  // follows END IF and cuts, and the fourth leaves only an empty tail, which is dropped; two
  // statements remain, without their closing semicolons. In the handler row the semicolon after
  // "done = 1" is the one that does not cut, so "OPEN c" stays with the handler and the cut comes
  // at the next one.
  const std::pair<std::string, Texts> cases[] = {
      {"", {}},
      {"a; b;", {"a", "b"}},
      {"a;;b", {"a", "b"}},
      {"IF x > 0 THEN SET y = 1; ELSE SET y = 2; END IF; SET z = 3;",
       {"IF x > 0 THEN SET y = 1; ELSE SET y = 2; END IF", "SET z = 3"}},
      {"SET y = IF(x > 0, 1, 2); SET z = 3", {"SET y = IF(x > 0, 1, 2)", "SET z = 3"}},
      {"lbl: LOOP FETCH c INTO x_val; IF done THEN LEAVE lbl; END IF; END LOOP lbl; CLOSE c",
       {"lbl: LOOP FETCH c INTO x_val; IF done THEN LEAVE lbl; END IF; END LOOP lbl", "CLOSE c"}},
      {"DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1; OPEN c; FETCH c INTO x_val;",
       {"DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1; OPEN c", "FETCH c INTO x_val"}},
      // Words only count as tokens: IF EXISTS, IF( and REPEAT( open nothing, nor do quoted
      // words.
      {"DROP TABLE IF EXISTS t; SET a = 1", {"DROP TABLE IF EXISTS t", "SET a = 1"}},
      {"SET s = REPEAT('x', 3); SET t = 1", {"SET s = REPEAT('x', 3)", "SET t = 1"}},
      {"SET s = 'begin'; SET t = 1", {"SET s = 'begin'", "SET t = 1"}},
      {"SET s = ')'; SET t = 1", {"SET s = ')'", "SET t = 1"}},
      {"SELECT CASE WHEN a THEN 1 ELSE 2 END INTO x FROM t; SET z = 1",
       {"SELECT CASE WHEN a THEN 1 ELSE 2 END INTO x FROM t", "SET z = 1"}},
      // An IF statement opens a block also when its condition starts with "(".
      {"IF (a) THEN SET x = 1; END IF; SET y = 2", {"IF (a) THEN SET x = 1; END IF", "SET y = 2"}},
  };
  for (const auto& [body, parts] : cases) {
    EXPECT_EQ(mysql_body_statements(body), parts) << body;
  }
}

// The statements the T-SQL block words leave whole, read on the batch's statement tokens.
TEST(StatementCutter, TsqlBlockWords) {
  // In the CASE row the first END closes the CASE and not the BEGIN, so the semicolon right after
  // it still stands inside the block; the only cut is after the second END. BEGIN TRAN opens no
  // block, so each of the three semicolons in its row cuts. TRY and CATCH come out as one
  // statement because no semicolon stands between END TRY and BEGIN CATCH.
  const std::pair<std::string_view, Texts> cases[] = {
      {"BEGIN TRAN; UPDATE t SET a = 1; COMMIT;", {"BEGIN TRAN", "UPDATE t SET a = 1", "COMMIT"}},
      {"IF @a = 1 BEGIN SELECT 1; SELECT 2; END; SELECT 3",
       {"IF @a = 1 BEGIN SELECT 1; SELECT 2; END", "SELECT 3"}},
      {"BEGIN SELECT CASE WHEN a = 1 THEN 2 END; SELECT 3; END; SELECT 4",
       {"BEGIN SELECT CASE WHEN a = 1 THEN 2 END; SELECT 3; END", "SELECT 4"}},
      {"BEGIN TRY SELECT 1; END TRY BEGIN CATCH SELECT 2; END CATCH; SELECT 3",
       {"BEGIN TRY SELECT 1; END TRY BEGIN CATCH SELECT 2; END CATCH", "SELECT 3"}},
  };
  for (const auto& [batch, expected] : cases) {
    // The batch is tokenized as it stands, unstripped, so that token offsets can index it directly
    // below.
    const std::vector<sqlkit::Token> tokens = tsql::statement_tokens(batch);
    Texts statements;
    std::size_t start = 0;
    // The ends are indexes into the tokens, not offsets into the text; each names a semicolon that
    // cuts.
    for (std::size_t end : statement_ends(tokens, BlockWords::tsql)) {
      statements.push_back(tsql::strip(batch.substr(start, tokens[end].start - start)));
      // A token's end is its last character, so the next statement starts one past it.
      start = static_cast<std::size_t>(tokens[end].end) + 1;
    }
    // The text after the last cut has no end of its own in the list. A batch that closes with a
    // cutting semicolon leaves start at the batch's size, and then nothing is added.
    if (start < batch.size()) statements.push_back(tsql::strip(batch.substr(start)));
    EXPECT_EQ(statements, expected) << batch;
  }
}

struct SplitCase {
  const char* script;
  std::vector<std::string> fragments;
};

TEST(StatementCutter, OracleBatchReading) {
  // Here each fragment keeps its semicolon. In "a;; b;" the second semicolon makes a piece holding
  // nothing else, which is dropped just as a script of a lone ";" is. Parentheses hold semicolons,
  // and one that never closes holds them to the end of the text, as in "f(a; b". Blocks do not:
  // "BEGIN x := 1; END;" is cut after the assignment.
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
    // Stripped before the cut, as the corpus test below does too; the blank script becomes the
    // empty text and gives no fragment.
    EXPECT_EQ(statement_texts(text::strip(c.script), kOracleBatch), c.fragments) << c.script;
  }
}

// The cut as sqlkit's Oracle tokenizer sees the text: after each semicolon token outside
// parentheses.
std::vector<std::string> tokenizer_split(const std::string& sql) {
  // Token offsets count from the stripped text, so the pieces must be cut from it and not from
  // sql.
  const std::string stripped = text::strip(sql);
  // Where each piece starts. For "a;; b;" this becomes 0, 2, 3 and 6, giving the pieces "a;", ";",
  // "b;" and an empty one, of which the first and third are kept.
  std::vector<std::size_t> cuts = {0};
  int depth = 0;
  for (const sqlkit::Token& token : sqlkit::tokenize(stripped, "oracle")) {
    if (token.token_type == sqlkit::TokenType::L_PAREN) ++depth;
    // Without the test for a positive depth a stray ")" would take it to -1, and no later
    // semicolon would be seen at depth 0: "a); b;" would stay whole.
    if (token.token_type == sqlkit::TokenType::R_PAREN && depth > 0) --depth;
    if (token.token_type == sqlkit::TokenType::SEMICOLON && depth == 0) {
      // One past the semicolon, so that it stays with the piece it closes.
      cuts.push_back(static_cast<std::size_t>(token.end) + 1);
    }
  }
  // Must come before the next test: the empty text has one start as well and would be returned as
  // one empty fragment.
  if (stripped.empty()) return {};
  if (cuts.size() == 1) return {stripped};
  std::vector<std::string> fragments;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    // The last piece runs to the end of the text. When the text ends in a semicolon that cuts, its
    // start equals the size, which substr allows and answers with an empty view.
    const std::size_t end = i + 1 < cuts.size() ? cuts[i + 1] : stripped.size();
    std::string piece = text::strip(std::string_view(stripped).substr(cuts[i], end - cuts[i]));
    if (!piece.empty() && piece != ";") fragments.push_back(std::move(piece));
  }
  return fragments;
}

// Checks the Oracle reading against an independent one: wherever the tokenizer accepts a text,
// both must give the same fragments.
TEST(StatementCutter, OracleBatchCutsWhereTheTokenizerDoesOnTheCorpus) {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  // getenv gives null for an unset variable, and a std::string must not be built from null, so
  // this comes before the path is put together. The skip also leaves the test.
  if (shared == nullptr) GTEST_SKIP() << "OSTREL_SHARED_DIR is not set";
  std::ifstream in(std::string(shared) + "/corpus/sqlglot-30.9.0/oracle.jsonl");
  if (!in.good()) GTEST_SKIP() << "no corpus beside the clone";
  // Two texts that run ahead of the corpus: doubled quotes in a literal and in a name, semicolons
  // in both kinds of comment, and a q-quote. The reading knows no q-quotes, yet the semicolon in
  // q'[a;b]' stays hidden, because '[a;b]' also reads as a plain literal.
  std::vector<std::string> texts = {"SELECT 'a;''b' FROM \"x;\"\"y\"; -- c;\n/* d; */ SELECT 1;",
                                    "BEGIN x := f(a, ';'); END;\nSELECT q'[a;b]' FROM dual;"};
  for (std::string line; std::getline(in, line);) {
    // One JSON object a line. Blank lines are passed over because parse throws on them; a line
    // without "sql" throws as well and fails the test instead of dropping out unnoticed.
    if (!line.empty()) texts.push_back(nlohmann::json::parse(line).at("sql").get<std::string>());
  }
  for (const std::string& sql : texts) {
    std::vector<std::string> expected;
    // Only the tokenizer's split stands inside the try: an exception from the cutter under test is
    // not swallowed and fails the test.
    try {
      expected = tokenizer_split(sql);
    } catch (const std::exception&) {
      continue;  // text the tokenizer rejects is cut by the recovery rule instead
    }
    EXPECT_EQ(statement_texts(text::strip(sql), kOracleBatch), expected) << sql;
  }
}

struct KeywordCase {
  // Names the row in a failure, as the batches run over several lines.
  std::string_view label;
  std::string_view batch;
  Texts expected;
};

// T-SQL statements written without semicolons, read on the batch's statement tokens.
TEST(StatementCutter, TsqlStatementKeywords) {
  // A keyword starts a statement only at the very start of its line: in the indented row nothing
  // is cut. Even there, an open statement may claim it. "INSERT INTO t (a)" takes the SELECT on
  // the next line as its source, so the cut comes at the second SELECT; once the INSERT has VALUES
  // it needs no source, and the next SELECT stands alone. An IF does not claim what it runs, so
  // "IF @a = 1" is a statement by itself, while BEGIN holds everything up to its END. A CREATE
  // FUNCTION or PROCEDURE holds on until the next CREATE.
  const KeywordCase cases[] = {
      KeywordCase{"blank", " \n\t ", {}},
      KeywordCase{"two lines", "SELECT 1\nSELECT 2", {"SELECT 1", "SELECT 2"}},
      KeywordCase{"indented keyword",
                  "SELECT 1\n  SELECT 2\n\tSELECT 3",
                  {"SELECT 1\n  SELECT 2\n\tSELECT 3"}},
      KeywordCase{"crlf line ends", "SELECT 1\r\nDELETE FROM t\r\n", {"SELECT 1", "DELETE FROM t"}},
      KeywordCase{"subquery in parentheses",
                  "SELECT a FROM t WHERE a IN (\nSELECT b FROM u)\nUPDATE t SET a = 1",
                  {"SELECT a FROM t WHERE a IN (\nSELECT b FROM u)", "UPDATE t SET a = 1"}},
      KeywordCase{"keyword in literal and comment",
                  "SELECT 'x\nSELECT y'\n/*\nDELETE */ SELECT 2",
                  {"SELECT 'x\nSELECT y'\n/*\nDELETE */ SELECT 2"}},
      KeywordCase{"block keeps its statements",
                  "IF @a = 1\nBEGIN\nSELECT 1\nSELECT 2\nEND\nSELECT 3",
                  {"IF @a = 1\nBEGIN\nSELECT 1\nSELECT 2\nEND", "SELECT 3"}},
      KeywordCase{
          "case end does not close the block",
          "WHILE 1 = 1\nBEGIN\nSELECT CASE WHEN a = 1 THEN 1 END FROM t\nDELETE FROM t\n"
          "END\nSELECT 3",
          {"WHILE 1 = 1\nBEGIN\nSELECT CASE WHEN a = 1 THEN 1 END FROM t\nDELETE FROM t\nEND",
           "SELECT 3"}},
      KeywordCase{"fetch after begin hides no end",
                  "WHILE 1 = 1\nBEGIN\nFETCH NEXT FROM c INTO @a\nEND\nSELECT 3",
                  {"WHILE 1 = 1\nBEGIN\nFETCH NEXT FROM c INTO @a\nEND", "SELECT 3"}},
      KeywordCase{"unicode white space at the ends",
                  "\u00a0SELECT 1\nSELECT 2\u3000",
                  {"SELECT 1", "SELECT 2"}},
      KeywordCase{"transaction is no block",
                  "BEGIN TRAN\nUPDATE t SET a = 1\nCOMMIT\nSELECT a FROM t",
                  {"BEGIN TRAN", "UPDATE t SET a = 1\nCOMMIT", "SELECT a FROM t"}},
      KeywordCase{"insert keeps its select",
                  "INSERT INTO t (a)\nSELECT a FROM s\nSELECT 2",
                  {"INSERT INTO t (a)\nSELECT a FROM s", "SELECT 2"}},
      KeywordCase{"insert keeps its exec",
                  "INSERT INTO t (a)\nEXEC p\nEXEC q",
                  {"INSERT INTO t (a)\nEXEC p", "EXEC q"}},
      KeywordCase{"insert with values gives up the next select",
                  "INSERT INTO t (a) VALUES (1)\nSELECT a FROM t",
                  {"INSERT INTO t (a) VALUES (1)", "SELECT a FROM t"}},
      KeywordCase{"view keeps its query",
                  "CREATE VIEW v\nAS\nSELECT a\nFROM t\nSELECT 2",
                  {"CREATE VIEW v\nAS\nSELECT a\nFROM t", "SELECT 2"}},
      KeywordCase{
          "a with clause keeps its statement",
          "SELECT 1\nWITH x AS (\nSELECT a FROM t\n), y (b) AS (SELECT 2)\nSELECT a FROM x\n"
          "CREATE VIEW v\nWITH SCHEMABINDING\nAS\nWITH z AS (SELECT 3)\nSELECT * FROM z",
          {"SELECT 1", "WITH x AS (\nSELECT a FROM t\n), y (b) AS (SELECT 2)\nSELECT a FROM x",
           "CREATE VIEW v\nWITH SCHEMABINDING\nAS\nWITH z AS (SELECT 3)\nSELECT * FROM z"}},
      KeywordCase{"union keeps its second query",
                  "SELECT a FROM t\nUNION ALL\nSELECT b FROM u",
                  {"SELECT a FROM t\nUNION ALL\nSELECT b FROM u"}},
      KeywordCase{"merge keeps its actions",
                  "MERGE t USING s ON t.id = s.id\nWHEN MATCHED THEN\nUPDATE SET a = s.a\n"
                  "WHEN NOT MATCHED THEN\nINSERT (a) VALUES (s.a);",
                  {"MERGE t USING s ON t.id = s.id\nWHEN MATCHED THEN\nUPDATE SET a = s.a\n"
                   "WHEN NOT MATCHED THEN\nINSERT (a) VALUES (s.a);"}},
      KeywordCase{"other words start nothing",
                  "IF @a = 1\nSELECT 1\nELSE\nSELECT 2",
                  {"IF @a = 1", "SELECT 1\nELSE", "SELECT 2"}},
      KeywordCase{"control flow after a statement begins its own",
                  "DECLARE @s INT = 1\nIF @s = 1\nSELECT 1\nELSE\nIF @s = 2\nSELECT 2\n"
                  "DROP TABLE\nIF EXISTS t\nWHILE @s > 0\nSET @s = 0",
                  {"DECLARE @s INT = 1", "IF @s = 1", "SELECT 1\nELSE\nIF @s = 2", "SELECT 2",
                   "DROP TABLE\nIF EXISTS t", "WHILE @s > 0", "SET @s = 0"}},
      KeywordCase{"a SET of its own after a statement, the SET of an UPDATE kept with it",
                  "UPDATE t\nSET a = 1\nSET @n = 2\nALTER DATABASE d\nSET RECOVERY SIMPLE\n"
                  "INSERT INTO t (a) SELECT 1\nPRINT 'done'\nRAISERROR ('x', 16, 1)",
                  {"UPDATE t\nSET a = 1", "SET @n = 2", "ALTER DATABASE d\nSET RECOVERY SIMPLE",
                   "INSERT INTO t (a) SELECT 1", "PRINT 'done'", "RAISERROR ('x', 16, 1)"}},
      KeywordCase{"cursor statements",
                  "DECLARE c CURSOR FOR\nSELECT a FROM t\nOPEN c\nFETCH NEXT FROM c INTO @a\n"
                  "CLOSE c\ndeallocate c",
                  {"DECLARE c CURSOR FOR\nSELECT a FROM t", "OPEN c", "FETCH NEXT FROM c INTO @a",
                   "CLOSE c", "deallocate c"}},
      KeywordCase{
          "second cursor opens its own body",
          "DECLARE c1 CURSOR FOR\nSELECT a FROM t\nDECLARE c2 CURSOR FOR\nSELECT b FROM u",
          {"DECLARE c1 CURSOR FOR\nSELECT a FROM t", "DECLARE c2 CURSOR FOR\nSELECT b FROM u"}},
      KeywordCase{"function body runs to the next create",
                  "CREATE FUNCTION f() RETURNS INT AS BEGIN RETURN 1 END\nSELECT 1\n"
                  "CREATE TABLE t (a INT)",
                  {"CREATE FUNCTION f() RETURNS INT AS BEGIN RETURN 1 END\nSELECT 1",
                   "CREATE TABLE t (a INT)"}},
      KeywordCase{"procedure without block keeps its body",
                  "CREATE OR ALTER PROCEDURE p AS\nDECLARE @x INT\nINSERT INTO t SELECT a FROM s\n"
                  "CREATE PROC q AS\nSELECT 1",
                  {"CREATE OR ALTER PROCEDURE p AS\nDECLARE @x INT\nINSERT INTO t SELECT a FROM s",
                   "CREATE PROC q AS\nSELECT 1"}},
      KeywordCase{"a dropped function is no body",
                  "CREATE TABLE t (a INT)\nDROP FUNCTION f",
                  {"CREATE TABLE t (a INT)", "DROP FUNCTION f"}},
      KeywordCase{"plain words open and close",
                  "SELECT a,\nclose\nFROM t",
                  {"SELECT a,", "close\nFROM t"}}};
  for (const KeywordCase& c : cases) {
    // Tokens and text must come from the same stripped string, since the tokens' offsets are
    // positions in it.
    const std::string stripped = tsql::strip(c.batch);
    // A blank batch is answered here with no statements, without tokenizing it or calling the
    // cutter.
    const Texts statements =
        stripped.empty() ? Texts{}
                         : tsql_keyword_statements(stripped, tsql::statement_tokens(stripped));
    EXPECT_EQ(statements, c.expected) << c.label;
  }
  // An unclosed literal throws instead of giving tokens, unlike the recovery reading, which takes
  // the open quote for plain text; a caller has to expect the TokenError.
  EXPECT_THROW(tsql::statement_tokens("SELECT 'never closed"), sqlkit::TokenError);
}

struct GoCase {
  // How a line such as "GO 5" is read: as the end of a batch, or as part of its text.
  RepeatCount repeat_count;
  std::string_view sql;
  Texts batches;
};

constexpr RepeatCount kEnds = RepeatCount::ends_batch;
constexpr RepeatCount kKept = RepeatCount::kept_in_batch;

TEST(StatementCutter, GoLines) {
  // The first and third rows read the same text and differ only at "GO 5": where it ends a batch
  // there are five, where it is kept there are four, the last being "d\nGO 5\ne". A cut takes the
  // line feed before the GO line but not a carriage return, so "a\r\nGO\r\nb" leaves "a\r". A
  // no-break space before GO counts as white space.
  const GoCase cases[] = {
      // GO alone, in any case, with a semicolon, a comment or a repeat count: the count runs the
      // batch again and cuts nothing further.
      {kEnds, "a\nGO\nb\ngo;\nc\nGO -- done\nGO /* x */\nd\nGO 5\ne", {"a", "b", "c", "d", "e"}},
      {kEnds,
       "SELECT 1\n  Go 3\nSELECT 2\nGO--next\nSELECT 3",
       {"SELECT 1", "SELECT 2", "SELECT 3"}},
      // The style's working text keeps a counted GO in its batch.
      {kKept,
       "a\nGO\nb\ngo;\nc\nGO -- done\nGO /* x */\nd\nGO 5\ne",
       {"a", "b", "c", "d\nGO 5\ne"}},
      // One batch closed by GO lines: the text before them, never a GO read as SQL.
      {kEnds, "select 1\nGO", {"select 1"}},
      {kEnds, "SELECT @v\nGO\nGO", {"SELECT @v"}},
      {kKept, "select 1\nGO", {"select 1"}},
      // Fewer than two batches otherwise: the whole script.
      {kKept, "SELECT 1\nGO 5", {"SELECT 1\nGO 5"}},
      {kEnds, "GO\nselect 1", {"GO\nselect 1"}},
      // A blank batch between two GO lines stays.
      {kEnds, "a\nGO\n\nGO\nb", {"a", "", "b"}},
      {kKept, "a\nGO\n\nGO\nb", {"a", "", "b"}},
      // GO inside a line, or followed by other words, cuts nothing.
      {kEnds, "SELECT go FROM t\nGOTO x\nGO 5 x\nGO5", {"SELECT go FROM t\nGOTO x\nGO 5 x\nGO5"}},
      {kEnds, "a\r\nGO\r\nb", {"a\r", "b"}},
      {kEnds, "a\n\xc2\xa0GO\nb", {"a", "b"}},
      // GO lines are read as lines, inside literals and comments too.
      {kEnds, "SELECT '\nGO\n'", {"SELECT '", "'"}},
      {kEnds,
       "INSERT INTO t SELECT a FROM s GROUP BY a;\nUPDATE t SET goal = 1;",
       {"INSERT INTO t SELECT a FROM s GROUP BY a;\nUPDATE t SET goal = 1;"}},
  };
  for (const GoCase& c : cases) EXPECT_EQ(go_batches(c.sql, c.repeat_count), c.batches) << c.sql;
}

// go_batches skips the line reading where the probe misses: the probe must hit wherever a GO
// line may stand.
TEST(StatementCutter, GoProbeHitsWhereverAGoLineMayStand) {
  // The two answers weigh differently. A hit on a text without GO lines costs just the line
  // reading, as in the last row, whereas a miss on a text that has one would lose a cut. The first
  // row keeps the probe from hitting everywhere: GROUP and goal hold the letters, but neither is
  // the word GO.
  const std::pair<std::string_view, bool> cases[] = {
      {"INSERT INTO t SELECT a FROM s GROUP BY a;\nUPDATE t SET goal = 1, procs = 2;", false},
      {"SELECT 1\ngo;\nSELECT 2", true},
      {"SELECT 1\n  Go 3\nSELECT 2\nGO--next\nSELECT 3", true},
      {"CREATE TRIGGER tr ON t AFTER INSERT AS SELECT 1\nGO\nSELECT 2", true},
      // Text outside ASCII may case-map to a keyword: always read.
      {"SELECT N'\xc3\xa9' AS x", true},
  };
  for (const auto& [sql, go] : cases) EXPECT_EQ(may_hold_go_lines(sql), go) << sql;
}

}  // namespace
}  // namespace ostrel::lineage::parser::cutting
