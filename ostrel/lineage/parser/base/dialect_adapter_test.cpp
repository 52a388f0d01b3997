/*
 * Parses short scripts through TestAdapter and checks what the resulting record holds: statements,
 * warnings with their positions, the raw text and the side data. Where a test needs a style
 * parser, it registers a CannedStyle through use_style before calling parse, and the canned answer
 * then steers the pipeline. The style registry is static and so shared between tests, which is why
 * the fixture empties it on both sides of each one. The last test collects serial results first,
 * then has several threads repeat the same parses on the same adapters and compares.
 */
#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "ostrel/lineage/parser/base/positions.hpp"
#include "ostrel/lineage/parser/base/test_adapters.hpp"
#include "ostrel/lineage/parser/styles/style_registry.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser {
namespace {

using styles::StyleParseResult;
using styles::StyleParserRegistry;
using test_support::TestAdapter;

// A style parser that answers with a fixed result, or fails.
class CannedStyle : public styles::StyleParser {
 public:
  CannedStyle(std::string style, std::function<StyleParseResult()> answer)
      : style_(std::move(style)), answer_(std::move(answer)) {}
  std::string style_name() const override { return style_; }
  // Both arguments are ignored and the answer is produced anew at each call, so an answer that
  // throws fails inside the pipeline and not at registration.
  StyleParseResult parse(std::string_view, std::string_view) const override { return answer_(); }

 private:
  std::string style_;
  std::function<StyleParseResult()> answer_;
};

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override { StyleParserRegistry::clear(); }
  void TearDown() override { StyleParserRegistry::clear(); }
  // A registered style also keeps lazy_register_all_styles from adding the built-in ones, so the
  // canned style stands alone.
  static void use_style(std::string style, std::function<StyleParseResult()> answer) {
    StyleParserRegistry::register_(
        std::make_shared<CannedStyle>(std::move(style), std::move(answer)));
  }
};

// Dumps compare trees by content; two parses build separate nodes, so their pointers would differ.
std::vector<std::string> dumps(const NormalizedAST& record) {
  std::vector<std::string> out;
  for (const sqlkit::Expr* statement : record.statements) out.push_back(statement->dump());
  return out;
}

const char* kOdbcSql = "SELECT * FROM {oj t1 LEFT OUTER JOIN t2 ON t1.a = t2.a}";

TEST_F(PipelineTest, OdbcEscapeIsUnwrappedQuietlyForTheMysqlFamily) {
  for (const char* family : {"mysql", "tidb", "mariadb"}) {
    // The parser key stays mysql while the name varies, so the runs differ only in the canonical
    // name.
    NormalizedAST record = TestAdapter(family, "mysql").parse(kOdbcSql);
    EXPECT_TRUE(record.warnings.empty()) << family;
    ASSERT_EQ(record.statements.size(), 1u);
    // A join in the tree shows that the contents of the escape were parsed and not dropped with
    // the braces.
    EXPECT_TRUE(record.first()->find(sqlkit::exp::Join)) << family;
  }
}

TEST_F(PipelineTest, OdbcEscapeIsUnwrappedWithAWarningElsewhere) {
  // The fourth argument is the private-syntax hint; it accounts for the second warning, which has
  // to follow the ODBC one.
  NormalizedAST record = TestAdapter("postgres", "postgres", nullptr, "partial").parse(kOdbcSql);
  ASSERT_EQ(record.warnings.size(), 2u);
  const ParseWarning& w = record.warnings.front();
  EXPECT_EQ(w.code, "UNSUPPORTED_SYNTAX");
  EXPECT_EQ(w.sql_fragment, "{ OJ");
  EXPECT_EQ(w.message,
            "{ OJ } ODBC outer-join escape is not natively supported by postgres \xE2\x80\x94 the "
            "driver should have unwrapped it before sending to the database");
  EXPECT_EQ(w.position, std::nullopt);
  EXPECT_EQ(record.warnings.back().code, "DIALECT_PARTIAL");
  EXPECT_TRUE(record.first()->find(sqlkit::exp::Join));
}

TEST_F(PipelineTest, EscapeIntroducedByTheRewriteStays) {
  // Unwrapping does not recognise quotes, so had it run on the rewritten text, the literal would
  // have come out as 'x'.
  TestAdapter adapter("postgres", "postgres",
                      [](std::string_view) { return std::string("SELECT '{oj x}'"); });
  NormalizedAST record = adapter.parse("SELECT 1");
  EXPECT_TRUE(record.warnings.empty());
  EXPECT_EQ(record.first()->find(sqlkit::exp::Literal)->name(), "{oj x}");
  EXPECT_EQ(record.raw_sql, "SELECT 1");
}

TEST_F(PipelineTest, ExtraStatementsAreJoinedAfterTheWorkingText) {
  use_style("mysql", [] {
    return StyleParseResult{.working_sql = "SELECT 1",
                            .extra_statements = {"SELECT 2", "SELECT 3"}};
  });
  // Kept in a variable, unlike the temporaries elsewhere, because last_preprocessed is read after
  // the parse.
  TestAdapter adapter("mysql", "mysql");
  NormalizedAST record = adapter.parse("CREATE PROCEDURE p() BEGIN SELECT 2; SELECT 3; END");
  // The last rewrite sees the text that statement parsing parses.
  EXPECT_EQ(adapter.last_preprocessed(), "SELECT 1\n;\nSELECT 2;\nSELECT 3;");
  // One statement from the working text plus two extras; the CREATE PROCEDURE itself is replaced
  // and adds none.
  EXPECT_EQ(record.statements.size(), 3u);
  EXPECT_TRUE(record.extra.empty());
}

TEST_F(PipelineTest, EmptyWorkingTextKeepsTheText) {
  // The result leaves working_sql empty, which means "no replacement": the caller's text stays in
  // front of the extra statement.
  use_style("mysql", [] { return StyleParseResult{.extra_statements = {"SELECT 2"}}; });
  TestAdapter adapter("mysql", "mysql");
  adapter.parse("SELECT 1");
  EXPECT_EQ(adapter.last_preprocessed(), "SELECT 1\n;\nSELECT 2;");
}

TEST_F(PipelineTest, FailingStyleParserChangesNothing) {
  const std::string sql = "SELECT a FROM t; CREATE FOO bar";
  // The baseline uses the same mysql grammar, but under another name and before the failing style
  // is registered, so it shows what plain parsing yields.
  NormalizedAST plain = TestAdapter("clickhouse", "mysql").parse(sql);
  use_style("mysql", []() -> StyleParseResult { throw InvalidValue("style failed"); });
  NormalizedAST failed = TestAdapter("mysql", "mysql").parse(sql);
  EXPECT_EQ(dumps(failed), dumps(plain));
  // This single warning belongs to CREATE FOO; the style parser's exception adds none of its own.
  ASSERT_EQ(failed.warnings.size(), 1u);
  EXPECT_EQ(failed.warnings[0].sql_fragment, plain.warnings[0].sql_fragment);
  EXPECT_EQ(failed.warnings[0].position, plain.warnings[0].position);
  EXPECT_TRUE(failed.extra.empty());
}

TEST_F(PipelineTest, RoutinesOnlyScriptYieldsTheProceduralPlaceholder) {
  // The working text is only a comment and parses to no statement, so the subprogram in the side
  // data is what calls for the placeholder.
  use_style("plsql", [] {
    StyleParseResult result{.working_sql = "-- routine p removed"};
    result.subprograms = {
        {.name = "p", .kind = "PROCEDURE", .parameters = std::vector<protocol::ParameterMeta>{}}};
    return result;
  });
  NormalizedAST record =
      TestAdapter("oracle", "oracle").parse("CREATE PROCEDURE p IS BEGIN NULL; END;");
  ASSERT_EQ(record.statements.size(), 1u);
  const sqlkit::Expr* placeholder = record.first();
  EXPECT_TRUE(placeholder->is(sqlkit::exp::Create));
  EXPECT_EQ(placeholder->text(sqlkit::key::kind), "PROCEDURAL_RAW");
  ASSERT_NE(placeholder->this_(), nullptr);
  EXPECT_TRUE(placeholder->this_()->is(sqlkit::exp::Identifier));
  EXPECT_EQ(placeholder->this_()->name(), "");
  EXPECT_EQ(record.extra.subprograms->at(0).name, "p");
}

// The counterpart of the placeholder case: without side data an empty result stays empty, and bare
// semicolons do not count as statements.
TEST_F(PipelineTest, NothingParsedAndNoSideDataGivesNoStatements) {
  EXPECT_TRUE(TestAdapter("oracle", "oracle").parse("").statements.empty());
  EXPECT_TRUE(TestAdapter("oracle", "oracle").parse(" ;; ").statements.empty());
}

TEST_F(PipelineTest, ReadyMadeNodesComeFirstAndStayInTheSideData) {
  use_style("mysql", [] {
    StyleParseResult result;
    auto arena = sqlkit::Arena::create();
    result.extra_ast_nodes.nodes = {sqlkit::to_identifier(*arena, "cursor_node")};
    // The arena has to travel with the node, as the local pointer ends with the lambda and the
    // node would dangle.
    result.extra_ast_nodes.arenas = {arena};
    return result;
  });
  NormalizedAST record = TestAdapter("mysql", "mysql").parse("SELECT 1");
  ASSERT_EQ(record.statements.size(), 2u);
  EXPECT_EQ(record.statements[0]->name(), "cursor_node");
  EXPECT_TRUE(record.statements[1]->is(sqlkit::exp::Select));
  ASSERT_TRUE(record.extra.extra_ast_nodes);
  // Pointer equality: the statement list and the side data refer to the same node, not to a copy.
  EXPECT_EQ(record.extra.extra_ast_nodes->nodes.front(), record.statements[0]);
}

TEST_F(PipelineTest, HintIsTheLastWarningWithoutPosition) {
  // The trailing blanks bring the text to 277 characters, so that the cut of the hint's fragment
  // to 200 shows.
  const std::string sql = "SELECT 1;\n  CREATE FOO bär;" + std::string(250, ' ');
  TestAdapter adapter("hinted", "", nullptr, "Private syntax is partly supported.");
  NormalizedAST record = adapter.parse(sql);
  ASSERT_EQ(record.warnings.size(), 2u);
  EXPECT_EQ(record.warnings[0].code, "PARSE_FAILED");
  EXPECT_EQ(record.warnings[0].position, (WarningPosition{2, 3, 2, 18}));
  const ParseWarning& hint = record.warnings[1];
  EXPECT_EQ(hint.code, "DIALECT_PARTIAL");
  EXPECT_EQ(hint.message, "Private syntax is partly supported.");
  EXPECT_EQ(hint.sql_fragment, text::slice(sql, 0, 200));
  EXPECT_EQ(hint.position, std::nullopt);
  // An empty hint counts as no hint and adds no warning.
  EXPECT_EQ(TestAdapter("quiet", "", nullptr, "").parse("SELECT 1").warnings.size(), 0u);
}

TEST_F(PipelineTest, RecordKeepsTheCallersTextAndTheCanonicalName) {
  // The name and the parser key differ on purpose: the record must carry dameng, though the oracle
  // grammar did the reading.
  TestAdapter adapter("dameng", "oracle",
                      [](std::string_view sql) { return text::replace(sql, "SYSDUMMY", "DUAL"); });
  NormalizedAST record = adapter.parse("SELECT 1 FROM SYSDUMMY");
  EXPECT_EQ(record.raw_sql, "SELECT 1 FROM SYSDUMMY");
  EXPECT_EQ(record.dialect, "dameng");
  EXPECT_EQ(record.first()->find(sqlkit::exp::Table)->name(), "DUAL");
}

TEST_F(PipelineTest, PositionsAreCodePointsInTheRawMultiLineText) {
  // The rewrite shifts the text; positions still refer to what the caller passed.
  TestAdapter adapter("pg", "postgres",
                      [](std::string_view sql) { return "SELECT 0;\n" + std::string(sql); });
  const std::string sql = "-- Überblick für «alle»\nSELECT 'ä' AS ö;\n\tCREATE FOO бар;";
  NormalizedAST record = adapter.parse(sql);
  ASSERT_EQ(record.warnings.size(), 1u);
  EXPECT_EQ(record.warnings[0].sql_fragment, "CREATE  FOO бар");
  EXPECT_EQ(record.warnings[0].position, (WarningPosition{3, 2, 3, 17}));
}

TEST_F(PipelineTest, AStatementTheTokenizerCannotReadIsLeftOutWithAWarning) {
  TestAdapter adapter("x", "");
  const std::string sql = "SELECT 1;\n  SELECT 'open";
  NormalizedAST record = adapter.parse(sql);
  EXPECT_EQ(record.raw_sql, sql);
  EXPECT_EQ(record.statements.size(), 1u);
  ASSERT_EQ(record.warnings.size(), 1u);
  // Unreadable text gets PARSE_ERROR, while a statement such as CREATE FOO, which tokenizes but is
  // not understood, gets PARSE_FAILED.
  EXPECT_EQ(record.warnings[0].code, "PARSE_ERROR");
  EXPECT_EQ(record.warnings[0].sql_fragment, "SELECT 'open");
  // The end column lies just past the text: 3 plus the 12 characters of the fragment is 15.
  EXPECT_EQ(record.warnings[0].position, (WarningPosition{2, 3, 2, 15}));
}

TEST_F(PipelineTest, FailuresOutsideStatementParsingReachTheCaller) {
  // Only statement-level problems become warnings; an unknown parser key or a throwing rewrite
  // concerns the whole text and is thrown on.
  EXPECT_ANY_THROW(TestAdapter("x", "no_such_dialect").parse("SELECT 1"));
  TestAdapter failing_rewrite(
      "x", "", [](std::string_view) -> std::string { throw InvalidValue("rewrite failed"); });
  EXPECT_THROW(failing_rewrite.parse("SELECT 1"), InvalidValue);
}

// What a parse shows its caller, for comparing runs.
std::string summary(const NormalizedAST& record) {
  std::string out = record.dialect + "\n";
  for (const std::string& dump : dumps(record)) out += dump + "\n";
  for (const ParseWarning& w : record.warnings) {
    out += w.code + "|" + w.message + "|" + w.sql_fragment + "|";
    // A missing position leaves its field blank, so gaining or losing one changes the summary.
    if (w.position) {
      for (int v : *w.position) out += std::to_string(v) + ",";
    }
    out += "\n";
  }
  return out;
}

TEST_F(PipelineTest, ConcurrentParsesMatchSerialOnes) {
  const std::vector<std::string> scripts = {
      "SELECT a, b FROM t WHERE c = 1",
      "CREATE FOO bar;\nSELECT 1;\nEXPLAIN SELECT x FROM y",
      "SELECT * FROM {oj t1 LEFT OUTER JOIN t2 ON t1.a = t2.a}",
      "SELECT (",
      "INSERT INTO t (a) SELECT b FROM s; UPDATE t SET a = 2 WHERE b = 3",
      "-- ünïcode\nSELECT 'ä';\n  CREATE FROBNICATE thing;",
      "WITH x AS (SELECT 1 AS a) SELECT a FROM x UNION ALL SELECT 2",
  };
  const std::vector<std::string> dialects = {"", "postgres", "mysql"};
  // A deque builds each adapter in place and does not move earlier ones as it grows, so the
  // adapter type need not be movable.
  std::deque<TestAdapter> adapters;
  for (const std::string& dialect : dialects) adapters.emplace_back("d_" + dialect, dialect);

  std::vector<std::string> serial;
  // Results are compared by index, so the threads must keep this order, adapters outside and
  // scripts inside: 3 times 7 gives 21 entries.
  for (const TestAdapter& adapter : adapters) {
    for (const std::string& sql : scripts) serial.push_back(summary(adapter.parse(sql)));
  }

  constexpr int kThreads = 8;
  // Sized before any thread starts: each thread writes only its own element and the outer vector
  // does not grow, so no lock is needed.
  std::vector<std::vector<std::string>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop goes on changing it; what is captured by
    // reference outlives the joins below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        std::vector<std::string> run;
        for (const TestAdapter& adapter : adapters) {
          for (const std::string& sql : scripts) run.push_back(summary(adapter.parse(sql)));
        }
        // The first round is stored in any case, so a thread that agrees has a result to show;
        // later rounds are stored only when they differ.
        if (round == 0 || run != serial) results[t] = std::move(run);
        // Stopping here keeps the first differing run for the final check, where a later round
        // could have overwritten it.
        if (results[t] != serial) return;
      }
    });
  }
  // All threads are joined before any result is read, and the expectations run on the main thread.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(results[t], serial) << "thread " << t;
}

}  // namespace
}  // namespace ostrel::lineage::parser
