/*
 * Checks the token-based finders that locate routines and blocks in a script, one group of tests
 * for each kind: quoted routine bodies, bare BEGIN ... END bodies, DO blocks and loose control
 * blocks. Most tests compare the names, bodies and offsets of the returned records with the source
 * text, using slice to turn offsets back into SQL. The last group checks may_hold_routine_blocks,
 * the cheap test on raw text, against the tokenizer's keyword table and against the finders
 * themselves, because a wrong "no" from it would hide routines.
 */
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace ostrel::lineage::parser::styles::pgpl {
namespace {

// Takes a half-open range. Records use -1 for an absent offset, which would turn into a huge index
// here and make substr throw, so pass only offsets known to be set.
std::string slice(std::string_view sql, long start, long end) {
  return std::string(
      sql.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

TEST(PgplHeaderFinder, DollarQuotedFunctionWithNameParametersBodyAndLanguage) {
  const std::string sql =
      "CREATE OR REPLACE FUNCTION Public.Calc_Total(p_id integer, p_rate numeric(5,2)) RETURNS "
      "numeric AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql;";
  const auto headers = find_pg_proc_headers(sql);
  ASSERT_EQ(headers.size(), 1u);
  const RoutineHeader& h = headers[0];
  EXPECT_EQ(h.kind, "FUNCTION");
  EXPECT_EQ(h.name, "public.calc_total");
  // The parameter text is rebuilt from tokens with a space between each two, hence "numeric ( 5 ,
  // 2 )" for numeric(5,2). The body, in contrast, keeps its exact spacing.
  EXPECT_EQ(h.param_text, "p_id integer , p_rate numeric ( 5 , 2 )");
  EXPECT_EQ(h.body_text, " BEGIN RETURN 1; END; ");
  EXPECT_EQ(h.func_language, "PLPGSQL");
  EXPECT_EQ(h.start, 0);
  EXPECT_EQ(slice(sql, h.dd_start, h.end), "$$ BEGIN RETURN 1; END; $$");
  // dd_end is the index of the last $ itself, while end is one past it.
  EXPECT_EQ(sql[static_cast<std::size_t>(h.dd_end)], '$');
}

TEST(PgplHeaderFinder, Cases) {
  struct Case {
    std::string sql;
    std::vector<std::string> names;
    std::string language;  // of the last record
  };
  // A single-quoted LANGUAGE sql body still gives a header, but with no language. CREATE OR ALTER
  // gives none, and neither does a trigger, whose EXECUTE FUNCTION does not follow CREATE. A
  // CREATE inside another body is part of one string token and is never seen. An unterminated
  // quote yields nothing at all.
  const std::vector<Case> cases = {
      {"CREATE PROCEDURE p() LANGUAGE plpgsql AS $$ x $$;", {"p"}, "PLPGSQL"},
      {"CREATE FUNCTION a() RETURNS int LANGUAGE sql AS $$ select 1 $$;\n"
       "CREATE FUNCTION b() RETURNS int AS $b$ x $b$ LANGUAGE plpgsql;",
       {"a", "b"},
       "PLPGSQL"},
      {"CREATE FUNCTION f() RETURNS int AS 'select 1' LANGUAGE sql;", {"f"}, ""},
      {"CREATE OR ALTER PROCEDURE p AS $$ x $$; CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW "
       "EXECUTE FUNCTION f();",
       {},
       ""},
      {"CREATE FUNCTION f() RETURNS int AS $$ CREATE FUNCTION g() AS $q$ $q$; $$ LANGUAGE sql;",
       {"f"},
       "SQL"},
      {"CREATE FUNCTION f() AS $$ unterminated", {}, ""},
  };
  for (const Case& c : cases) {
    const auto headers = find_pg_proc_headers(c.sql);
    std::vector<std::string> names;
    for (const auto& h : headers) names.push_back(h.name);
    EXPECT_EQ(names, c.names) << c.sql;
    // back() needs a record, so cases without headers skip the language check.
    if (!headers.empty()) {
      EXPECT_EQ(headers.back().func_language, c.language) << c.sql;
    }
  }
}

// With no body accepted, the scan stops on AS and the record ends after the token before it, here
// the return type.
TEST(PgplHeaderFinder, QuotedDefaultLosesItsQuotesAndABodilessRoutineEndsBeforeAs) {
  const std::string sql =
      "CREATE FUNCTION f(p text DEFAULT 'abc') RETURNS int AS 'select 1' LANGUAGE sql;";
  const auto headers = find_pg_proc_headers(sql);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].param_text, "p text DEFAULT abc");
  EXPECT_EQ(headers[0].dd_start, -1);
  EXPECT_TRUE(headers[0].body_text.empty());
  EXPECT_EQ(slice(sql, 0, headers[0].end), "CREATE FUNCTION f(p text DEFAULT 'abc') RETURNS int");
}

TEST(PgplBareBodies, ProcedureWithBareBody) {
  const std::string sql =
      "CREATE OR REPLACE PROCEDURE Sales.Load_Orders(p_day date) AS BEGIN INSERT INTO t SELECT 1; "
      "END;";
  const auto headers = find_pg_begin_end_bodies(sql);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].name, "sales.load_orders");
  EXPECT_EQ(headers[0].param_text, "p_day date");
  EXPECT_EQ(headers[0].body_text, "BEGIN INSERT INTO t SELECT 1; END");
  // end takes in the closing semicolon, while body_end stops right after END, so the two differ by
  // one here.
  EXPECT_EQ(headers[0].end, static_cast<long>(sql.size()));
  EXPECT_EQ(slice(sql, headers[0].body_start, headers[0].body_end), headers[0].body_text);
}

TEST(PgplBareBodies, Cases) {
  struct Case {
    std::string sql;
    std::string body;  // of the only record; empty for none
  };
  // Inner END IF, END LOOP and a nested block must not close the body, and a label after the last
  // END is left out of it. Nothing comes back for a dollar-quoted body, for IS with declarations,
  // or for a BEGIN that is never closed.
  const std::vector<Case> cases = {
      {"CREATE OR ALTER PROCEDURE p AS BEGIN x := 1; END;", "BEGIN x := 1; END"},
      {"CREATE PROCEDURE p() AS BEGIN IF a THEN LOOP x := 1; END LOOP; END IF; BEGIN y := 2; END; "
       "END "
       "lbl;",
       "BEGIN IF a THEN LOOP x := 1; END LOOP; END IF; BEGIN y := 2; END; END"},
      {"CREATE PROCEDURE p() AS BEGIN x := CASE WHEN a THEN 1 ELSE 2 END; y := 2; END;",
       "BEGIN x := CASE WHEN a THEN 1 ELSE 2 END"},
      {"CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END $$ LANGUAGE plpgsql;", ""},
      {"CREATE PROCEDURE p IS v int; BEGIN NULL; END;", ""},
      {"CREATE PROCEDURE p() AS BEGIN NULL;", ""},
  };
  for (const Case& c : cases) {
    const auto headers = find_pg_begin_end_bodies(c.sql);
    if (c.body.empty()) {
      EXPECT_TRUE(headers.empty()) << c.sql;
    } else {
      ASSERT_EQ(headers.size(), 1u) << c.sql;
      EXPECT_EQ(headers[0].body_text, c.body) << c.sql;
    }
  }
  const auto language =
      find_pg_begin_end_bodies("CREATE PROCEDURE p() LANGUAGE plpgsql AS BEGIN NULL; END;");
  ASSERT_EQ(language.size(), 1u);
  EXPECT_EQ(language[0].func_language, "PLPGSQL");
  // Two BEGINs share one END, which closes the inner procedure. The outer one stays open and gives
  // no record, yet it must not stop the scan from finding b.
  const auto inner = find_pg_begin_end_bodies(
      "CREATE PROCEDURE a() AS BEGIN CREATE PROCEDURE b() AS BEGIN NULL; END;");
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0].name, "b");
}

// The last DO has nothing after it and so gives no block, which leaves two records for three DO
// words.
TEST(PgplDoBlocks, BodiesOffsetsAndNonBodies) {
  const std::string sql = "DO $$ BEGIN NULL; END $$; DO 'BEGIN NULL; END'; DO";
  const auto blocks = find_pg_do_blocks(sql);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].name, "__do_block__");
  EXPECT_EQ(blocks[0].kind, "PROCEDURE");
  EXPECT_EQ(blocks[0].body_text, " BEGIN NULL; END ");
  EXPECT_EQ(slice(sql, blocks[0].start, blocks[0].end), "DO $$ BEGIN NULL; END $$");
  // The tokenizer reads what follows DO as one string, quotes included.
  EXPECT_EQ(blocks[1].body_text, "'BEGIN NULL; END'");
  EXPECT_TRUE(blocks[1].func_language.empty());
}

TEST(PgplControlBlocks, Cases) {
  struct Case {
    std::string sql;
    std::vector<std::string> bodies;
  };
  // Each body comes back wrapped in BEGIN and END, without the semicolon after its closing words.
  // Nested blocks of the same kind give one record for the outermost, and a block that only raises
  // a notice gives none. An IF that is never closed still lets the finished LOOP inside it
  // through. Control words inside a dollar quote are part of a string and do not count.
  const std::vector<Case> cases = {
      {"IF x THEN INSERT INTO t VALUES (1); END IF;",
       {"BEGIN IF x THEN INSERT INTO t VALUES (1); END IF END"}},
      {"IF x THEN IF y THEN z := 1; END IF; END IF",
       {"BEGIN IF x THEN IF y THEN z := 1; END IF; END IF END"}},
      {"IF x THEN LOOP UPDATE t SET a = 1; END LOOP; END IF;",
       {"BEGIN LOOP UPDATE t SET a = 1; END LOOP END"}},
      {"IF x THEN RAISE NOTICE 'n'; END IF;", {}},
      {"IF x THEN updated_at := 1; END IF;", {"BEGIN IF x THEN updated_at := 1; END IF END"}},
      {"IF x THEN y := 1; LOOP DELETE FROM t; END LOOP;",
       {"BEGIN LOOP DELETE FROM t; END LOOP END"}},
      {"CREATE FUNCTION f() AS $$ BEGIN IF x THEN INSERT INTO t VALUES (1); END IF; END $$;", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> bodies;
    for (const auto& block : find_pg_control_blocks(c.sql)) {
      EXPECT_EQ(block.name, "__ctrl_block__");
      // These blocks have no quoted body, and their text is partly made up, so both offsets into
      // the source stay unset.
      EXPECT_EQ(block.dd_start, -1);
      EXPECT_EQ(block.body_start, -1);
      bodies.push_back(block.body_text);
    }
    EXPECT_EQ(bodies, c.bodies) << c.sql;
  }
  const std::string sql = "IF x THEN INSERT INTO t VALUES (1); END IF;";
  // The record covers the trailing semicolon although body_text leaves it out.
  EXPECT_EQ(find_pg_control_blocks(sql)[0].end, static_cast<long>(sql.size()));
}

// The probe may skip tokenizing only if no keyword of the tokenizer turns into a routine token
// without one of its words.
TEST(PgplRoutineProbe, CoversEveryKeywordTheFindersReadAsARoutine) {
  int routine_keywords = 0;
  for (const auto& [keyword, type] : sqlkit::Tokenizer::for_dialect("postgres").tables().keywords) {
    if (type != sqlkit::TokenType::PROCEDURE && type != sqlkit::TokenType::FUNCTION) continue;
    ++routine_keywords;
    EXPECT_TRUE(may_hold_routine_blocks(keyword)) << keyword;
  }
  // Without this the loop would pass on a table that maps no keyword to either token type.
  EXPECT_GE(routine_keywords, 2);
}

TEST(PgplRoutineProbe, ScriptsWithAndWithoutOpeningWords) {
  // The first script hides "do" in done and "if" in modify_log, so it shows that the probe matches
  // whole words and not letters inside a name.
  const std::pair<std::string_view, bool> cases[] = {
      {"INSERT INTO t SELECT a FROM s; UPDATE t SET done = 1 FROM modify_log d;", false},
      {"create or replace function f() returns int as $$ select 1 $$ language sql;", true},
      {"DO $$ BEGIN PERFORM 1; END $$;", true},
      {"IF x THEN UPDATE t SET a = 1; END IF;", true},
      {"WHILE n < 3 LOOP n := n + 1; END LOOP;", true},
  };
  for (const auto& [sql, expected] : cases) {
    EXPECT_EQ(may_hold_routine_blocks(sql), expected) << sql;
    // A script the probe passes over gives the finders nothing.
    if (!expected) {
      EXPECT_TRUE(find_pg_proc_headers(sql).empty());
      EXPECT_TRUE(find_pg_begin_end_bodies(sql).empty());
      EXPECT_TRUE(find_pg_do_blocks(sql).empty());
      EXPECT_TRUE(find_pg_control_blocks(sql).empty());
    }
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles::pgpl
