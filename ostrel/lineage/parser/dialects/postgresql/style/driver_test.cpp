/*
 * Runs whole PostgreSQL scripts through process_pg_procedures and checks the rewritten text
 * together with the records gathered on the way. Each test builds a DriverRun, whose constructor
 * does all the work, and then only reads its members. The text expectations pin down where the
 * statements of a routine land relative to its emptied header, while the JSON forms let variables
 * and edges be compared with literals. Two tests share a fixture script read from the source tree;
 * the others carry their SQL inline.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles::pgpl {
namespace {

// The path hangs off OSTREL_SOURCE_DIR, or the working directory when that is unset. The stream is
// not checked, so a file that cannot be opened gives an empty string and shows up as failed
// expectations in the test.
std::string read_fixture(const std::string& name) {
  const char* root = std::getenv("OSTREL_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") +
                   "/ostrel/lineage/parser/dialects/postgresql/style/testdata/" + name);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Holds the outputs of one run. All containers start empty, so what a test finds in them comes
// from its own script alone.
struct DriverRun {
  std::vector<protocol::PackageVariable> var_records;
  Json vars;  // var_records in their JSON form
  std::vector<protocol::VariableEdge> edge_records;
  Json edges;  // edge_records in their JSON form
  std::vector<protocol::SubprogramMeta> subprograms;
  std::vector<std::string> extra;
  std::vector<protocol::PlacedFacts> facts;
  protocol::OwnedNodes nodes;
  std::vector<protocol::StyleWarning> warnings;
  std::vector<RoutineYield> yields;
  std::string text;

  explicit DriverRun(std::string_view sql) {
    text = process_pg_procedures(sql, var_records, edge_records, subprograms, extra, &facts, &nodes,
                                 &warnings, &yields);
    // Has to follow process_pg_procedures, which fills yields. It adds to the same warnings
    // vector, so a test that expects no warnings rules out both sources at once.
    warn_of_silent_routines(yields, warnings);
    // The JSON copies are taken last, from the finished records; a later change to the records
    // would not reach them.
    vars = protocol::to_json(var_records);
    edges = protocol::to_json(edge_records);
  }
};

// A record without a name counts as an empty string, so the list keeps the length and order of the
// records.
std::vector<std::string> names_of(const std::vector<protocol::SubprogramMeta>& records) {
  std::vector<std::string> names;
  for (const protocol::SubprogramMeta& record : records) names.push_back(record.name.value_or(""));
  return names;
}

TEST(PgplDriver, DumpScriptBecomesParsableSqlWithTheStatementsBehindEachRoutine) {
  DriverRun run(read_fixture("dump_routines.sql"));
  EXPECT_TRUE(run.warnings.empty()) << protocol::to_json(run.warnings).dump();
  // Latest routine first.
  EXPECT_EQ(names_of(run.subprograms),
            (std::vector<std::string>{"sales.archive", "sales.order_count", "sales.top_customers",
                                      "sales.load_daily"}));
  // The body is emptied but its $$ pair stays, and the statement follows the semicolon of the
  // CREATE. Two semicolons are expected: the one the statement had and one added after it.
  EXPECT_NE(run.text.find("AS $$ $$;\nINSERT INTO sales.daily_totals (day, total) VALUES (p_day, "
                          "v_total);;\n"),
            std::string::npos);
  // A tagged quote keeps its tag. The query of a routine that returns rows turns into an INSERT
  // whose target is the routine's own name with its result columns, which gives the lineage a
  // table to point at.
  EXPECT_NE(run.text.find("AS $body$ $body$;\nINSERT INTO sales.top_customers(id, name) SELECT "
                          "c.id, c.name FROM sales.customers c LIMIT p_limit;;"),
            std::string::npos);
  // A body in LANGUAGE sql is plain SQL already, so it stays inside its quotes.
  EXPECT_NE(run.text.find("RETURNS bigint\n    LANGUAGE sql\n    AS $$ SELECT count(*) FROM "
                          "sales.orders WHERE customer_id = p_id; $$;"),
            std::string::npos);
  // LANGUAGE stands after the body here, so the statements must wait for the end of the whole
  // CREATE and not just for the closing $$.
  EXPECT_NE(run.text.find("sales.archive(p_before date) AS $$ $$ LANGUAGE plpgsql;\nINSERT INTO "
                          "sales.orders_archive"),
            std::string::npos);
  EXPECT_NE(run.text.find("DO $$ $$;\nUPDATE sales.orders SET status = 'closed'"),
            std::string::npos);
  // This INSERT has no header before it, only a marker comment. It is the same statement whose
  // conditional facts are checked below.
  EXPECT_NE(
      run.text.find("-- stripped PG PROCEDURE\nINSERT INTO sales.audit (note) VALUES ('orders "
                    "present');;"),
      std::string::npos);
  // The search is case-sensitive and covers the whole text, so one uppercase block keyword left
  // over from any routine fails it.
  EXPECT_EQ(run.text.find("BEGIN"), std::string::npos);
  EXPECT_NO_THROW(sqlkit::parse(run.text, "postgres"));

  // Every body statement's facts name its routine; the one conditional statement's lie over its
  // place in the new text.
  std::vector<protocol::PlacedFacts> conditional;
  for (const protocol::PlacedFacts& each : run.facts) {
    EXPECT_FALSE(each.facts.routine.empty());
    if (each.facts.conditional) conditional.push_back(each);
  }
  // Stops the test here, since conditional[0] is read next.
  ASSERT_EQ(conditional.size(), 1u);
  const protocol::PlacedFacts& placed = conditional[0];
  // begin and end are a half-open range into the rewritten text, not into the input. The range
  // takes in the statement's own semicolon and leaves out the added one.
  EXPECT_EQ(run.text.substr(placed.begin, placed.end - placed.begin),
            "INSERT INTO sales.audit (note) VALUES ('orders present');");
  EXPECT_TRUE(placed.facts.conditional);
  // Must be an ASSERT, because the branch is dereferenced on the next line.
  ASSERT_TRUE(placed.facts.branch);
  EXPECT_EQ(placed.facts.branch->condition, "EXISTS (SELECT 1 FROM sales.orders)");
}

TEST(PgplDriver, LoadDailyGivesItsVariablesAndEdges) {
  DriverRun run(read_fixture("dump_routines.sql"));
  // The fixture defines several routines, so their variables are filtered by subprogram before the
  // exact comparison.
  Json own_vars = Json::array();
  for (const Json& var : run.vars) {
    if (var["subprogram"] == "sales.load_daily") own_vars.push_back(var);
  }
  // The order counts: parameter, then return slot, then local. The schema is part of the
  // subprogram name, so package stays empty.
  EXPECT_EQ(own_vars, Json::parse(R"J([
    {"name": "p_day", "direction": "IN", "data_type": "date", "subprogram": "sales.load_daily", "package": ""},
    {"name": "__return__", "direction": "RETURN", "data_type": "", "subprogram": "sales.load_daily", "package": ""},
    {"name": "v_total", "direction": "LOCAL", "data_type": "numeric", "subprogram": "sales.load_daily", "package": ""}
  ])J"));
  // The whole edge list is compared, so no other routine of the fixture may add one. The filter
  // order_date = p_day gives two edges, one from the column and one from the parameter, both with
  // the condition as their label.
  EXPECT_EQ(run.edges, Json::parse(R"J([
    {"literal_value": "0", "tgt_var": "v_total", "tgt_fqn": "sales.load_daily.v_total", "subprogram": "sales.load_daily"},
    {"src_fqn": "sales.orders.amount", "tgt_fqn": "sales.load_daily.v_total", "transform_expr": "SUM(amount)",
     "edge_type": "AGGREGATION", "subprogram": "sales.load_daily"},
    {"src_fqn": "sales.orders.order_date", "tgt_fqn": "sales.load_daily.v_total",
     "condition": "WHERE order_date = p_day", "subprogram": "sales.load_daily"},
    {"src_fqn": "sales.load_daily.p_day", "tgt_fqn": "sales.load_daily.v_total",
     "condition": "WHERE order_date = p_day", "subprogram": "sales.load_daily"}
  ])J"));
}

TEST(PgplDriver, ScriptWithoutRoutinesComesBackUnchanged) {
  const std::string sql = "SELECT a FROM t; INSERT INTO u SELECT * FROM t;";
  DriverRun run(sql);
  EXPECT_EQ(run.text, sql);
  EXPECT_TRUE(run.vars.empty());
}

// With no semicolon to follow, the statement starts on the line after the closing $$. A DO block
// has no name to record, so it leaves no subprogram.
TEST(PgplDriver, DoBlockAtTheEndWithoutSemicolonIsEmptied) {
  DriverRun run("DO $$ BEGIN INSERT INTO t VALUES (1); END $$");
  EXPECT_EQ(run.text, "DO $$ $$\nINSERT INTO t VALUES (1);;\n");
  EXPECT_TRUE(run.subprograms.empty());
}

// p calls q before q is defined, so the parameters of q must be known from the whole script before
// the call is bound. The expected edge has no subprogram key, unlike the edges of load_daily.
TEST(PgplDriver, SqlLanguageDollarBodyStaysAndGivesUnlabelledCallEdges) {
  const std::string sql =
      "CREATE PROCEDURE p(a int) LANGUAGE sql AS $$ CALL q(a); $$;\n"
      "CREATE PROCEDURE q(x int) LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;";
  DriverRun run(sql);
  EXPECT_EQ(run.text.substr(0, run.text.find('\n')),
            "CREATE PROCEDURE p(a int) LANGUAGE sql AS $$ CALL q(a); $$;");
  ASSERT_EQ(run.edges.size(), 1u);
  EXPECT_EQ(run.edges[0],
            Json::parse(R"J({"src_fqn": "p.a", "tgt_fqn": "q.x", "transform_expr": ""})J"));
}

TEST(PgplDriver, FunctionInsideABareBodyLeavesParsableTextAndEachStatementOnce) {
  const std::string sql =
      "CREATE PROCEDURE outer_p() AS BEGIN\n"
      "  INSERT INTO a SELECT 1;\n"
      "  CREATE FUNCTION inner_f() RETURNS void AS $$ BEGIN INSERT INTO b SELECT 2; END $$ "
      "LANGUAGE plpgsql;\n"
      "END;\nSELECT 3;";
  DriverRun run(sql);
  EXPECT_EQ(run.text.find("BEGIN"), std::string::npos) << run.text;
  // Counts each place the text occurs. The tests below want exactly one: the inner function lies
  // within the outer body, so handling both separately could put its INSERT out twice.
  const auto count = [&](std::string_view needle) {
    std::size_t n = 0;
    for (std::size_t at = run.text.find(needle); at != std::string::npos;
         at = run.text.find(needle, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("INSERT INTO a SELECT 1;"), 1u) << run.text;
  EXPECT_EQ(count("INSERT INTO b SELECT 2;"), 1u) << run.text;
  EXPECT_NE(run.text.find("SELECT 3;"), std::string::npos);
  EXPECT_NO_THROW(sqlkit::parse(run.text, "postgres")) << run.text;
}

// The single-quoted body is not cut out; its statements are added after it. The blank line comes
// from the newline that ends the added text and the one already before SELECT 2.
TEST(PgplDriver, UndelimitableBodyKeepsItsTextAndItsStatementsFollowIt) {
  DriverRun run("DO 'BEGIN INSERT INTO t VALUES (1); END';\nSELECT 2;");
  EXPECT_EQ(run.text,
            "DO 'BEGIN INSERT INTO t VALUES (1); END';\nINSERT INTO t VALUES (1);;\n\nSELECT 2;");
}

// A dollar sign inside a quoted body must not pass for a dollar quote. The doubled quotes are
// carried into the extracted statement as they stand.
TEST(PgplDriver, QuotedDoBodyHoldingADollarStaysWhole) {
  DriverRun run("DO 'BEGIN INSERT INTO t VALUES (''$x''); END';");
  EXPECT_EQ(run.text,
            "DO 'BEGIN INSERT INTO t VALUES (''$x''); END';\nINSERT INTO t VALUES (''$x'');;\n");
}

// The name is lowercased like any other, but the quotes around it survive.
TEST(PgplDriver, ReturnsTableColumnsKeepTheirQuotes) {
  DriverRun run(
      "CREATE FUNCTION f() RETURNS TABLE (id int, \"MixedName\" text) AS $$ BEGIN RETURN QUERY "
      "SELECT a, b FROM t; END $$ LANGUAGE plpgsql;");
  EXPECT_NE(run.text.find("INSERT INTO f(id, \"mixedname\") SELECT a, b FROM t;;"),
            std::string::npos)
      << run.text;
}

TEST(PgplDriver, ControlBlockInsideABareBodyIsPartOfThatBody) {
  DriverRun run("CREATE PROCEDURE p() AS BEGIN IF x THEN UPDATE t SET a = 1; END IF; END;");
  EXPECT_EQ(run.text.find("stripped"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("UPDATE t SET a = 1;;"), std::string::npos) << run.text;
}

// Both definitions of q have one parameter, so only the name in the edge, b and not a, shows which
// one was used.
TEST(PgplDriver, CalleeMapTakesTheLatestDefinition) {
  DriverRun run(
      "CREATE PROCEDURE q(a int) AS $$ BEGIN NULL; END $$ LANGUAGE plpgsql;\n"
      "CREATE PROCEDURE q(b int) AS $$ BEGIN NULL; END $$ LANGUAGE plpgsql;\n"
      "CREATE PROCEDURE p() AS $$ BEGIN CALL q(1); END $$ LANGUAGE plpgsql;");
  ASSERT_EQ(run.edges.size(), 1u);
  EXPECT_EQ(run.edges[0]["tgt_fqn"], "q.b");
}

// Edges follow the order of the expression: $2 comes first in the RETURN, so p_b leads although it
// is declared second.
TEST(PgplDriver, PositionalParametersReadAsTheirNames) {
  DriverRun run(
      "CREATE FUNCTION f(p_a int, p_b text) RETURNS text AS $$ BEGIN RETURN $2 || $1; END $$ "
      "LANGUAGE plpgsql;");
  ASSERT_EQ(run.edges.size(), 2u);
  EXPECT_EQ(run.edges[0]["src_fqn"], "f.p_b");
  EXPECT_EQ(run.edges[1]["src_fqn"], "f.p_a");
}

TEST(PgplDriver, ARoutineThatFailsCostsOnlyItselfAndIsReported) {
  // A declaration list that makes the declaration pattern backtrack past its match limit.
  std::string declarations = "x a";
  for (int i = 0; i < 40; ++i) declarations += ",a";
  declarations += " b";
  DriverRun run("CREATE FUNCTION bad() RETURNS int AS $$ DECLARE " + declarations +
                " BEGIN INSERT INTO t SELECT 1; END $$ LANGUAGE plpgsql;\n"
                "CREATE PROCEDURE good(p int) AS $$ BEGIN INSERT INTO u SELECT p; END $$ LANGUAGE "
                "plpgsql;");
  // The failure is reported once, the records of bad are dropped, its text stays as written, and
  // good is still processed in full.
  ASSERT_EQ(run.warnings.size(), 1u) << run.text;
  EXPECT_EQ(run.warnings[0].code, "PARSE_FAILED");
  EXPECT_EQ(names_of(run.subprograms), std::vector<std::string>{"good"});
  for (const Json& var : run.vars) EXPECT_EQ(var["subprogram"], "good");
  EXPECT_NE(run.text.find("AS $$ $$ LANGUAGE plpgsql;\nINSERT INTO u SELECT p;;"),
            std::string::npos);
  EXPECT_NE(run.text.find("CREATE FUNCTION bad() RETURNS int AS $$ DECLARE x a,a"),
            std::string::npos);
}

// A warning needs statements that yield nothing. An assignment alone is a yield, while an empty
// body, one of comments only and a lone NULL hold nothing that could be missed.
TEST(PgplDriver, RoutineWhoseStatementsGiveNothingIsNamedInOneWarning) {
  struct Case {
    std::string body;
    bool warns;
  };
  const std::vector<Case> cases = {
      {"BEGIN FROBNICATE widgets WITH p; TWIDDLE knobs; END;", true},
      {"BEGIN INSERT INTO t SELECT p; END;", false},
      {"DECLARE v int; BEGIN v := p + 1; END;", false},
      {"BEGIN END;", false},
      {"BEGIN -- nothing yet\n /* later */ END;", false},
      {"BEGIN NULL; END;", false},
  };
  for (const Case& each : cases) {
    DriverRun run("CREATE FUNCTION sales.f(p int) RETURNS void AS $$ " + each.body +
                  " $$ LANGUAGE plpgsql;");
    if (!each.warns) {
      EXPECT_TRUE(run.warnings.empty()) << each.body << protocol::to_json(run.warnings).dump();
      continue;
    }
    ASSERT_EQ(run.warnings.size(), 1u) << each.body;
    EXPECT_EQ(run.warnings[0].code, "STMT_SKIPPED");
    EXPECT_NE(run.warnings[0].message.find("'sales.f'"), std::string::npos)
        << run.warnings[0].message;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles::pgpl
