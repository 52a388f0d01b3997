// Bad input through the whole analysis: a statement that cannot be read costs itself and leaves
// a warning that says where it is; the statements around it still give their lineage.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/run/resolver.hpp"

namespace ostrel::lineage::resolver {
namespace {

const std::string kGood = "INSERT INTO good SELECT a FROM src;\n";
// The edges of kGood: T-SQL files a table written without schema in dbo.
std::vector<std::string> good_edges(const std::string& dialect) {
  const std::string schema = dialect == "tsql" ? "dbo." : "";
  return {schema + "src.a -> __insert_src__.a DIRECT",
          "__insert_src__.a -> " + schema + "good.a DIRECT"};
}

std::vector<std::string> edge_lines(const LineageGraph& graph) {
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    lines.push_back(edge.source_id + " -> " + edge.target_id + " " +
                    std::string(to_string(edge.type)));
  }
  return lines;
}

// The parse warnings of a graph, the resolver's own left out.
std::vector<const ParseWarning*> parse_warnings(const LineageGraph& graph) {
  std::vector<const ParseWarning*> found;
  for (const ParseWarning& warning : graph.warnings) {
    if (warning.code != "LINEAGE" && warning.code != "RESOLVE_ERROR") found.push_back(&warning);
  }
  return found;
}

LineageGraph analysed(const std::string& sql, const std::string& dialect) {
  return LineageResolver().resolve(parser::get_default_registry()->parse(sql, dialect));
}

struct BadStatement {
  std::string dialect;
  std::string bad;  // the statement on the line after the good one
  std::string code;
  std::string fragment;  // of the one warning; empty: not compared
  // Where the warning points; none: not compared.
  std::optional<std::array<int, 4>> position = std::nullopt;
  // What the bad statement itself gives, when the grammar kept what it could read of it.
  std::vector<std::string> kept = {};
};

TEST(BadInput, AnUnreadableStatementIsOneWarningAndTheGoodOneBeforeItResolves) {
  const std::string nested = "SELECT " + std::string(398, '(') + "1" + std::string(398, ')');
  const std::vector<BadStatement> cases = {
      // What the grammar reads only in part and logs an error for.
      {"postgres", "SELEC a FRM t", "PARSE_ERROR", "SELEC a FRM t", {{2, 1, 2, 14}}},
      {"mysql", "SELEC a FRM t", "PARSE_ERROR", "SELEC a FRM t", {{2, 1, 2, 14}}},
      {"oracle", "SELEC a FRM t", "PARSE_ERROR", "SELEC a FRM t", {{2, 1, 2, 14}}},
      {"sqlite",
       "SELECT a FROM t WHERE",
       "PARSE_ERROR",
       "SELECT a FROM t WHERE",
       {{2, 1, 2, 22}},
       {"t.a -> __result___2.a DIRECT"}},
      {"oracle",
       "SELECT a FROM t WHERE",
       "PARSE_ERROR",
       "SELECT a FROM t WHERE",
       {{2, 1, 2, 22}},
       {"t.a -> __result___2.a DIRECT"}},
      {"mysql",
       "SELECT key, value FROM t",
       "PARSE_ERROR",
       "SELECT key, value FROM t",
       {{2, 1, 2, 25}}},
      // What the tokenizer cannot read: unclosed comments, strings and dollar quotes.
      {"sqlite",
       "SELECT 1 /* never closed",
       "PARSE_ERROR",
       "SELECT 1 /* never closed",
       {{2, 1, 2, 25}}},
      {"postgres", "SELECT 'never closed", "PARSE_ERROR", "SELECT 'never closed", {{2, 1, 2, 21}}},
      {"postgres", "CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1", "PARSE_ERROR", ""},
      {"spark", "SELECT 1 /* never closed", "PARSE_ERROR", ""},
      {"clickhouse", "SELECT $$ never closed", "PARSE_ERROR", ""},
      {"tsql", "SELECT 'never closed", "BATCH_PARSE_ERROR", ""},
      {"oracle", "SELECT 'never closed", "PARSE_ERROR", ""},
      // GRANT without a privilege failed outside the grammar's error reporting.
      {"tsql", "GRANT", "BATCH_PARSE_ERROR", "GRANT"},
      {"tsql", "GRANT,SELECT ON t TO u", "BATCH_PARSE_ERROR", "GRANT,SELECT ON t TO u"},
      {"oracle", "GRANT;", "PARSE_ERROR", "GRANT;"},
      {"oracle", "REVOKE", "PARSE_ERROR", "REVOKE"},
      {"postgres", "GRANT,SELECT ON t TO u", "PARSE_ERROR", "GRANT,SELECT ON t TO u"},
      // MySQL keeps privilege statements as text, but not ones its server would refuse.
      {"mysql", "GRANT", "PARSE_ERROR", "GRANT"},
      {"mysql", "GRANT,SELECT ON t TO u", "PARSE_ERROR", "GRANT,SELECT ON t TO u"},
      {"mysql", "REVOKE SELECT ON t", "PARSE_ERROR", "REVOKE SELECT ON t"},
      // Nesting past the parser's depth limit.
      {"tsql", nested, "BATCH_PARSE_ERROR", ""},
      {"oracle", nested, "PARSE_ERROR", ""},
      {"postgres", nested, "PARSE_ERROR", ""},
  };
  for (const BadStatement& c : cases) {
    SCOPED_TRACE(c.dialect + ": " + c.bad.substr(0, 60));
    const LineageGraph graph = analysed(kGood + c.bad, c.dialect);
    std::vector<std::string> expected = good_edges(c.dialect);
    expected.insert(expected.end(), c.kept.begin(), c.kept.end());
    EXPECT_EQ(edge_lines(graph), expected);
    const std::vector<const ParseWarning*> warnings = parse_warnings(graph);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0]->code, c.code);
    if (!c.fragment.empty()) {
      EXPECT_EQ(warnings[0]->sql_fragment, c.fragment);
    }
    if (c.position) {
      EXPECT_EQ(warnings[0]->position, c.position);
    }
  }
}

TEST(BadInput, AStatementAfterTheUnreadableOneStillResolves) {
  const LineageGraph graph = analysed(
      "INSERT INTO good SELECT a FROM src;\nSELEC a FRM t;\n"
      "INSERT INTO more SELECT b FROM src;",
      "postgres");
  EXPECT_EQ(edge_lines(graph),
            (std::vector<std::string>{
                "src.a -> __insert_src__.a DIRECT", "__insert_src__.a -> good.a DIRECT",
                "src.b -> __insert_src__:2.b DIRECT", "__insert_src__:2.b -> more.b DIRECT"}));
  EXPECT_EQ(parse_warnings(graph).size(), 1u);
}

// A byte-order mark, and NULs between statements, are white space; the text stays as given.
TEST(BadInput, MarksOutsideTheStatementsAreReadAsWhiteSpace) {
  using namespace std::string_literals;
  const std::string other = "INSERT INTO other SELECT b FROM src;";
  const std::vector<std::string> texts = {
      "\xEF\xBB\xBF" + kGood + other,
      "INSERT INTO good SELECT a FROM src;\0\n"s + other,
      "\0 INSERT INTO good SELECT a FROM src \0\0;\0"s + other + "\0\n\0"s,
  };
  for (const std::string& text : texts) {
    for (const std::string dialect : {"postgres", "mysql", "oracle", "spark", "tsql", "auto"}) {
      SCOPED_TRACE(dialect + ": " + text);
      const LineageGraph graph = analysed(text, dialect);
      const std::string schema = dialect == "tsql" ? "dbo." : "";
      std::vector<std::string> expected = good_edges(dialect);
      expected.push_back(schema + "src.b -> __insert_src__:2.b DIRECT");
      expected.push_back("__insert_src__:2.b -> " + schema + "other.b DIRECT");
      EXPECT_EQ(edge_lines(graph), expected);
      EXPECT_TRUE(parse_warnings(graph).empty());
      EXPECT_EQ(graph.sql, text);
    }
  }
}

// Generated code nests deep: queries nested as deep as parentheses may be, control flow two
// hundred levels deep and blocks in blocks are read in full, from t.a to d.a.
TEST(BadInput, DeepNestingIsReadInFull) {
  const auto repeated = [](std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  const struct {
    std::string dialect;
    std::string sql;
  } cases[] = {
      {"postgres", "INSERT INTO d SELECT a FROM " + repeated("(SELECT a FROM ", 390) + "t" +
                       repeated(") s", 390) + ";"},
      {"postgres", "INSERT INTO d SELECT " + repeated("(SELECT ", 390) + "a FROM t" +
                       repeated(")", 390) + " AS a;"},
      {"tsql", "CREATE PROCEDURE p AS\nBEGIN\n" + repeated("IF @x = 1\nBEGIN\n", 200) +
                   "INSERT INTO d (a) SELECT a FROM t;\n" + repeated("END;\n", 200) + "END;\nGO\n"},
      {"oracle",
       "BEGIN\n  BEGIN\n    BEGIN\n      INSERT INTO d (a) SELECT a FROM t;\n    END;\n"
       "  END;\nEND;\n/\n"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.dialect + ": " + each.sql.substr(0, 60));
    const LineageGraph graph = analysed(each.sql, each.dialect);
    for (const ParseWarning& warning : graph.warnings) ADD_FAILURE() << warning.message;
    const auto has_edge = [&](auto&& matches) {
      return std::any_of(graph.edges.begin(), graph.edges.end(), matches);
    };
    const std::string schema = each.dialect == "tsql" ? "dbo." : "";
    EXPECT_TRUE(
        has_edge([&](const LineageEdge& edge) { return edge.source_id == schema + "t.a"; }));
    EXPECT_TRUE(
        has_edge([&](const LineageEdge& edge) { return edge.target_id == schema + "d.a"; }));
  }
}

TEST(BadInput, AStatementLongerThanTheStreamedPieceIsRead) {
  // Over 64 KiB in one statement, as long package bodies are.
  const std::string sql = kGood + "INSERT INTO wide SELECT b /* " + std::string(70'000, 'x') +
                          " */ FROM src;\nINSERT INTO last SELECT c FROM src;";
  for (const std::string dialect : {"oracle", "postgres"}) {
    SCOPED_TRACE(dialect);
    EXPECT_EQ(edge_lines(analysed(sql, dialect)),
              (std::vector<std::string>{
                  "src.a -> __insert_src__.a DIRECT", "__insert_src__.a -> good.a DIRECT",
                  "src.b -> __insert_src__:2.b DIRECT", "__insert_src__:2.b -> wide.b DIRECT",
                  "src.c -> __insert_src__:3.c DIRECT", "__insert_src__:3.c -> last.c DIRECT"}));
  }
}

struct Detection {
  std::string sql;
  std::string dialect;  // detected
  std::vector<std::string> edges;
};

TEST(BadInput, AutomaticDetectionOfTempSchemasAndRoutineBodies) {
  const std::vector<Detection> cases = {
      // A schema named temp is no Informix temporary table.
      {"INSERT INTO temp.orders_copy SELECT id FROM sales.orders;",
       "clickhouse",
       {"sales.orders.id -> __insert_src__.id DIRECT",
        "__insert_src__.id -> temp.orders_copy.id DIRECT"}},
      // A PL/pgSQL routine is the PostgreSQL family's, and its body's lineage is found.
      {"CREATE OR REPLACE FUNCTION f() RETURNS void AS $$\nBEGIN\n  INSERT INTO tgt (a) SELECT a "
       "FROM src;\nEND;\n$$ LANGUAGE plpgsql;",
       "postgres",
       {"src.a -> __insert_src__.a DIRECT", "__insert_src__.a -> tgt.a DIRECT"}},
  };
  for (const Detection& c : cases) {
    SCOPED_TRACE(c.sql);
    const LineageGraph graph = analysed(c.sql, "auto");
    EXPECT_EQ(graph.dialect, c.dialect);
    EXPECT_EQ(edge_lines(graph), c.edges);
  }
  // Under Informix itself the schema stays too.
  EXPECT_EQ(edge_lines(analysed(cases[0].sql, "informix")), cases[0].edges);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
