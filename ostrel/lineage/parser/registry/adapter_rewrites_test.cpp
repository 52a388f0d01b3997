// What each adapter's rewrite makes of a text, and that a second pass changes nothing more.
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::parser {
namespace {

// The dialect may be an alias, such as "ob" or "dm8", since it goes through the registry's lookup.
// The expected text is compared exactly, so blanks left behind by a deletion belong to it.
struct RewriteCase {
  const char* dialect;
  std::string input;
  std::string expected;
};

class AdapterRewrite : public testing::TestWithParam<RewriteCase> {};

// Runs the rewrite without parsing its result, which is why rows may hold fragments, such as a
// bare LIST_AGG call, that are not statements.
TEST_P(AdapterRewrite, RewritesAndStaysPut) {
  const RewriteCase& c = GetParam();
  auto adapter = get_default_registry()->get(c.dialect);
  const std::string once = adapter->preprocess_sql(c.input);
  EXPECT_EQ(once, c.expected) << c.dialect << ": " << c.input;
  // The second pass is compared with the first output and not with the expected text, so a wrong
  // but stable rewrite fails just the check above, while an unstable one shows here.
  EXPECT_EQ(adapter->preprocess_sql(once), once) << c.dialect << ": " << c.input;
}

// DELIMITER lines go, and the delimiter they set becomes a semicolon where it ends a line. Under
// // the line "  //" becomes "  ;", while "SELECT 1; // x" stays because text follows the slashes.
// A trailing comment does not count as such text: "END$$ -- done" gives "END;". After code, two
// dashes open a comment when a blank or tab stands on both sides, so "a--b" and "c --d" stay, but
// a line that starts with dashes goes even as "--x". The blank before a removed comment is kept.
// DELIMITER without an argument is left as it is.
const RewriteCase kMySQL[] = {
    {"mysql", "", ""},
    {"mysql", "-- only a comment", ""},
    {"mysql",
     "DELIMITER $$\nCREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\nEND $$\nDELIMITER ;\nCALL p();",
     "CREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\nEND ;\nCALL p();"},
    {"mysql",
     "delimiter ;;\n/*!50003 CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW SET @a = 1 */;;",
     "/*!50003 CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW SET @a = 1 */;"},
    {"mysql", "DELIMITER $$\nEND $$  \r\nSELECT 2$$", "END ;\nSELECT 2;"},
    {"mysql", "DELIMITER //\n  //\nSELECT 1; // x", "  ;\nSELECT 1; // x"},
    {"mysql", "  -- indented\n\t--tab\n--x\n# hash\nSELECT 1\n", "SELECT 1\n"},
    {"mysql", "SELECT 1 -- remark\nSELECT a--b, c --d", "SELECT 1 \nSELECT a--b, c --d"},
    {"mysql", "SELECT 1\t--\tnote", "SELECT 1\t"},
    {"mysql", "DELIMITER\nSELECT 1", "DELIMITER\nSELECT 1"},
    {"mysql", "SELECT /*+ BKA(t) */ a FROM t /*!80000 WITH x */",
     "SELECT /*+ BKA(t) */ a FROM t /*!80000 WITH x */"},
    // Literals and block comments are read as such: nothing inside them is a comment line or
    // an inline comment.
    {"mysql", "SELECT 'a -- b' FROM t", "SELECT 'a -- b' FROM t"},
    {"mysql", "SELECT 'line one\n-- still the literal\n' AS x;",
     "SELECT 'line one\n-- still the literal\n' AS x;"},
    {"mysql", "/* head\n# not a comment line\n*/ SELECT 1",
     "/* head\n# not a comment line\n*/ SELECT 1"},
    {"mysql", "SELECT `a -- b`, \"it\\\"s -- x\" FROM t -- it's",
     "SELECT `a -- b`, \"it\\\"s -- x\" FROM t "},
    {"mysql", "DELIMITER $$\nSELECT '$$'$$", "SELECT '$$';"},
    {"mysql", "DELIMITER $$ -- routines follow\nEND$$ -- done\nDELIMITER ; -- back", "END;"},
};

// For doris a GROUP_CONCAT loses its ORDER BY when a SEPARATOR follows it, and a call with just
// one of the two is untouched. A rewritten call also gets its name in capitals and the blank
// before its parenthesis closed. For oceanbase and sqlite, REPLACE INTO becomes INSERT INTO when
// both are whole words: "replace  into t" gives "INSERT INTO t", while the function REPLACE(a,
// 'x', 'y'), INSERT OR REPLACE INTO and quoted text stay. The Oracle mode of oceanbase has no such
// rewrite.
const RewriteCase kDorisOceanBaseSQLite[] = {
    {"doris", "SELECT group_concat (DISTINCT name ORDER BY id DESC SEPARATOR ';' ) FROM t",
     "SELECT GROUP_CONCAT(DISTINCT name SEPARATOR ';') FROM t"},
    {"doris", "SELECT GROUP_CONCAT(a\n  ORDER BY b\n  SEPARATOR \"|\")",
     "SELECT GROUP_CONCAT(a SEPARATOR \"|\")"},
    {"doris", "SELECT GROUP_CONCAT(a SEPARATOR ',') FROM t",
     "SELECT GROUP_CONCAT(a SEPARATOR ',') FROM t"},
    {"doris", "SELECT GROUP_CONCAT(a ORDER BY b) FROM t",
     "SELECT GROUP_CONCAT(a ORDER BY b) FROM t"},
    // Each call on its own: the first call's ORDER BY does not join the second call's SEPARATOR.
    {"doris", "SELECT GROUP_CONCAT(a ORDER BY b), GROUP_CONCAT(c SEPARATOR '-') FROM t ORDER BY x",
     "SELECT GROUP_CONCAT(a ORDER BY b), GROUP_CONCAT(c SEPARATOR '-') FROM t ORDER BY x"},
    {"doris",
     "SELECT GROUP_CONCAT(a SEPARATOR ','), GROUP_CONCAT(CONCAT(b, ')') ORDER BY b SEPARATOR ')')",
     "SELECT GROUP_CONCAT(a SEPARATOR ','), GROUP_CONCAT(CONCAT(b, ')') SEPARATOR ')')"},
    {"oceanbase", "replace  into t VALUES (1);\nREPLACE\nINTO u SELECT 1",
     "INSERT INTO t VALUES (1);\nINSERT INTO u SELECT 1"},
    {"ob", "SELECT REPLACE(a, 'x', 'y'), 'REPLACE INTO' FROM t -- REPLACE INTO",
     "SELECT REPLACE(a, 'x', 'y'), 'REPLACE INTO' FROM t -- REPLACE INTO"},
    {"sqlite", "REPLACE INTO t VALUES (1); XREPLACE INTO; REPLACE INTO_",
     "INSERT INTO t VALUES (1); XREPLACE INTO; REPLACE INTO_"},
    {"sqlite", "INSERT OR REPLACE INTO t VALUES (1)", "INSERT OR REPLACE INTO t VALUES (1)"},
    {"sqlite", "SELECT \"REPLACE INTO\", [replace into] FROM t",
     "SELECT \"REPLACE INTO\", [replace into] FROM t"},
    {"oceanbase_oracle", "REPLACE INTO t VALUES (1)", "REPLACE INTO t VALUES (1)"},
};

const RewriteCase kRedshift[] = {
    {"redshift",
     "UNLOAD ('select * from sales where region = ''EU''') TO 's3://b/p' IAM_ROLE 'r' PARALLEL OFF",
     "INSERT DIRECTORY 's3://b/p' select * from sales where region = 'EU'"},
    {"redshift", "\n  unload('SELECT APPROXIMATE COUNT(DISTINCT id) FROM t') TO 's3://x'",
     "INSERT DIRECTORY 's3://x' SELECT COUNT(DISTINCT id) FROM t"},
    // The statements after the UNLOAD stay.
    {"redshift", "UNLOAD ('SELECT a FROM t') TO 's3://x;y';\nINSERT INTO u SELECT b FROM v;",
     "INSERT DIRECTORY 's3://x;y' SELECT a FROM t;\nINSERT INTO u SELECT b FROM v;"},
    {"redshift", "-- c\nUNLOAD ('SELECT 1') TO 's3://x'", "-- c\nUNLOAD ('SELECT 1') TO 's3://x'"},
    {"redshift", "SELECT 1; UNLOAD ('SELECT 2') TO 's3://x'",
     "SELECT 1; UNLOAD ('SELECT 2') TO 's3://x'"},
    {"redshift", "SELECT approximate percentile_disc (0.5) WITHIN GROUP (ORDER BY x) FROM t",
     "SELECT percentile_disc (0.5) WITHIN GROUP (ORDER BY x) FROM t"},
    {"redshift", "SELECT APPROXIMATE COUNT x, APPROXIMATE_COUNT(a), XAPPROXIMATE COUNT(b)",
     "SELECT APPROXIMATE COUNT x, APPROXIMATE_COUNT(a), XAPPROXIMATE COUNT(b)"},
    {"redshift", "SELECT 'APPROXIMATE COUNT(' AS s", "SELECT 'APPROXIMATE COUNT(' AS s"},
};

// A trailing WITH UR, CS or RS is cut and the blank before it stays. The name must be a whole
// word, which saves WITH URGENT, and must not be followed by AS or a column list, which saves the
// CTEs rr and cs. A materialized view becomes a plain one: BUILD IMMEDIATE REFRESH FAST ON DEMAND
// is cut, whereas REFRESH ON DEMAND, which names no refresh method, remains in the expected text
// after MATERIALIZED is gone.
const RewriteCase kDameng[] = {
    {"dameng", "SELECT * FROM t WITH UR", "SELECT * FROM t "},
    {"dm", "select * from t with cs;", "select * from t ;"},
    {"dm8", "SELECT a FROM t WITH\nRS", "SELECT a FROM t "},
    {"dameng", "WITH URGENT AS (SELECT 1) SELECT * FROM URGENT",
     "WITH URGENT AS (SELECT 1) SELECT * FROM URGENT"},
    // A CTE named like an isolation level is a CTE.
    {"dameng", "WITH rr AS (SELECT 1) SELECT * FROM rr", "WITH rr AS (SELECT 1) SELECT * FROM rr"},
    {"dameng", "WITH cs (a) AS (SELECT 1) SELECT a FROM cs",
     "WITH cs (a) AS (SELECT 1) SELECT a FROM cs"},
    {"dameng", "SELECT * FROM t LOCK IN SHARE MODE", "SELECT * FROM t "},
    {"dameng",
     "CREATE MATERIALIZED VIEW mv BUILD IMMEDIATE REFRESH FAST ON DEMAND AS SELECT a FROM t",
     "CREATE VIEW mv AS SELECT a FROM t"},
    {"dameng", "create materialized view mv\nrefresh complete\nas\nselect a from t",
     "CREATE VIEW mv as\nselect a from t"},
    // Plain views keep their column lists; the options of one statement never reach the next.
    {"dameng", "CREATE VIEW v (a, b) AS SELECT x, y FROM t",
     "CREATE VIEW v (a, b) AS SELECT x, y FROM t"},
    {"dameng", "CREATE OR REPLACE VIEW v (a) AS SELECT 1",
     "CREATE OR REPLACE VIEW v (a) AS SELECT 1"},
    {"dameng",
     "CREATE MATERIALIZED VIEW mv REFRESH ON DEMAND AS WITH c AS (SELECT 1) SELECT * FROM "
     "c;\nCREATE VIEW v (a) AS SELECT 1",
     "CREATE VIEW mv REFRESH ON DEMAND AS WITH c AS (SELECT 1) SELECT * FROM c;\nCREATE VIEW v (a) "
     "AS SELECT 1"},
    {"dameng", "SELECT 'x WITH UR' FROM t", "SELECT 'x WITH UR' FROM t"},
};

// SEL is expanded where it starts a query and kept where it is a name. In the third row the
// opening SEL and the one after the parenthesis change, while t.sel, sel.a, the alias and the
// table name sel do not. INSERT IGNORE loses its second word but keeps the line break behind it.
// Unlike doris, a GROUP_CONCAT with ORDER BY and then SEPARATOR loses both; in the reverse order,
// or with SEPARATOR alone, it stays whole.
const RewriteCase kTeradata[] = {
    {"teradata", "sel a from t", "SELECT a from t"},
    {"td", "SELECT SELECTED, SEL_DATE, XSEL FROM t", "SELECT SELECTED, SEL_DATE, XSEL FROM t"},
    {"teradata", "SEL t.sel, sel.a, b AS sel FROM t sel WHERE sel = 1 AND (SEL 1)",
     "SELECT t.sel, sel.a, b AS sel FROM t sel WHERE sel = 1 AND (SELECT 1)"},
    {"teradata", "SEL 'sel' AS \"sel\" FROM t /* sel */ -- sel",
     "SELECT 'sel' AS \"sel\" FROM t /* sel */ -- sel"},
    {"teradata", "insert ignore\ninto t values (1); INSERT IGNORE_FLAG",
     "INSERT\ninto t values (1); INSERT IGNORE_FLAG"},
    {"teradata", "SELECT group_concat (DISTINCT a ORDER BY a DESC SEPARATOR '|') FROM t",
     "SELECT GROUP_CONCAT(DISTINCT a) FROM t"},
    {"teradata", "SELECT GROUP_CONCAT(a SEPARATOR '|' ORDER BY a)",
     "SELECT GROUP_CONCAT(a SEPARATOR '|' ORDER BY a)"},
    {"teradata",
     "SELECT GROUP_CONCAT(a), x FROM t ORDER BY x; SELECT GROUP_CONCAT(b SEPARATOR ',')",
     "SELECT GROUP_CONCAT(a), x FROM t ORDER BY x; SELECT GROUP_CONCAT(b SEPARATOR ',')"},
};

// For db2, MINUS becomes EXCEPT as a whole word even after a dot, so t.minus turns into t.EXCEPT,
// but MINUS_AMT is one word and stays. Informix drops SKIP with a number after FIRST; SKIP in
// front, or with a question mark, stays. For hana a call of APPLY_FILTER becomes 1=1, and the
// parenthesis inside 'a)' must not end it. Deletions can form new matches: cutting FROM DUAL out
// of FROM FROM DUAL DUAL leaves another FROM DUAL, which a second pass would cut if the first did
// not.
const RewriteCase kDB2InformixHana[] = {
    {"db2", "SELECT a FROM t1 minus SELECT a FROM t2", "SELECT a FROM t1 EXCEPT SELECT a FROM t2"},
    {"ibm db2", "SELECT MINUS_AMT, XMINUS, t.minus FROM t",
     "SELECT MINUS_AMT, XMINUS, t.EXCEPT FROM t"},
    {"db2", "SELECT CURRENT DATE FROM DUAL", "SELECT CURRENT DATE "},
    {"db2", "SELECT 1 FROM\nDUAL; SELECT 1 FROM SYSIBM.SYSDUMMY1",
     "SELECT 1 ; SELECT 1 FROM SYSIBM.SYSDUMMY1"},
    {"db2", "SELECT 'a minus b' FROM t -- from dual", "SELECT 'a minus b' FROM t -- from dual"},
    {"informix", "SELECT FIRST 10 SKIP 20 id, name FROM t", "SELECT FIRST 10 id, name FROM t"},
    {"informix", "SELECT SKIP 20 FIRST 10 id FROM t; SELECT FIRST 1 SKIP ? a FROM t",
     "SELECT SKIP 20 FIRST 10 id FROM t; SELECT FIRST 1 SKIP ? a FROM t"},
    {"informix", "SELECT * FROM t INTO TEMP tmp WITH NO LOG",
     "SELECT * FROM t INTO tmp WITH NO LOG"},
    // What a deletion brings together is dealt with in the same pass.
    {"informix", "SELECT FIRST 1 SKIP 2 SKIP 3 a FROM t", "SELECT FIRST 1 a FROM t"},
    {"db2", "SELECT 1 FROM FROM DUAL DUAL", "SELECT 1 "},
    {"redshift",
     "UNLOAD ('UNLOAD (''SELECT APPROXIMATE APPROXIMATE COUNT(*) FROM t'') TO ''s3://a''') TO "
     "'s3://b'",
     "INSERT DIRECTORY 's3://b' SELECT COUNT(*) FROM t"},
    {"informix", "INSERT INTO temp_orders SELECT * FROM t MINUS SELECT * FROM u",
     "INSERT INTO temp_orders SELECT * FROM t EXCEPT SELECT * FROM u"},
    {"hana", "SELECT * FROM t WHERE APPLY_FILTER(:tab, :f) AND x = 1",
     "SELECT * FROM t WHERE 1=1 AND x = 1"},
    {"sap hana", "WHERE apply_filter (t, 'a)') AND y FROM DUAL", "WHERE 1=1 AND y "},
    {"saphana", "SELECT SERIES_GENERATE_INTEGER(1, 0, 10) FROM DUMMY",
     "SELECT SERIES_GENERATE_INTEGER(1, 0, 10) FROM DUMMY"},
};

// The SEPARATOR of a LIST_AGG becomes a second argument, and the blanks before it and before the
// closing parenthesis go: LIST_AGG(x ORDER BY y SEPARATOR 'a''b') gives LIST_AGG(x ORDER BY y,
// 'a''b'). The name must match as a whole word, so LISTAGG and my_LIST_AGG stay. So does
// SEPARATOR',' with no blank before the quote. A call that already has the comma is left alone,
// which keeps the rewrite stable.
const RewriteCase kDuckDB[] = {
    {"duckdb", "SELECT LIST_AGG(name SEPARATOR ', ') FROM t", "SELECT LIST_AGG(name, ', ') FROM t"},
    {"duckdb", "list_agg(x separator '|'), LIST_AGG (y SEPARATOR \",\")",
     "LIST_AGG(x, '|'), LIST_AGG(y, \",\")"},
    {"duckdb", "LIST_AGG(x ORDER BY y SEPARATOR 'a''b')", "LIST_AGG(x ORDER BY y, 'a''b')"},
    {"duckdb", "LIST_AGG(a\n  || b\n  SEPARATOR\n ',' )", "LIST_AGG(a\n  || b, ',')"},
    {"duckdb", "LIST_AGG(a), LIST_AGG(b SEPARATOR '-')", "LIST_AGG(a), LIST_AGG(b, '-')"},
    {"duckdb",
     "LISTAGG(x SEPARATOR ','), my_LIST_AGG(x SEPARATOR ','), LIST_AGG(x SEPARATOR','), "
     "LIST_AGG(x, ',')",
     "LISTAGG(x SEPARATOR ','), my_LIST_AGG(x SEPARATOR ','), LIST_AGG(x SEPARATOR','), "
     "LIST_AGG(x, ',')"},
};

// No name generator is given, so gtest numbers the cases from 0:
// MySQL/AdapterRewrite.RewritesAndStaysPut/2 is the third row of kMySQL. A row inserted in the
// middle shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(MySQL, AdapterRewrite, testing::ValuesIn(kMySQL));
INSTANTIATE_TEST_SUITE_P(DorisOceanBaseSQLite, AdapterRewrite,
                         testing::ValuesIn(kDorisOceanBaseSQLite));
INSTANTIATE_TEST_SUITE_P(Redshift, AdapterRewrite, testing::ValuesIn(kRedshift));
INSTANTIATE_TEST_SUITE_P(Dameng, AdapterRewrite, testing::ValuesIn(kDameng));
INSTANTIATE_TEST_SUITE_P(Teradata, AdapterRewrite, testing::ValuesIn(kTeradata));
INSTANTIATE_TEST_SUITE_P(DB2InformixHana, AdapterRewrite, testing::ValuesIn(kDB2InformixHana));
INSTANTIATE_TEST_SUITE_P(DuckDB, AdapterRewrite, testing::ValuesIn(kDuckDB));

// The flag says whether a hint is expected; the content of the hint is not compared.
struct HintCase {
  const char* dialect;
  std::string sql;
  bool hinted;
};

// The hint has to be asked of the text before the rewrite. The rewrites tested above delete SKIP
// 10 after FIRST 5 and turn APPLY_FILTER(t, f) into 1=1, so the rewritten text would no longer
// show these signs. Being raw, the text also counts inside comments, as "-- CONNECT TO later"
// shows. GRANT CONNECT ON DATABASE TO has both words but not side by side, and gives no hint.
TEST(AdapterHint, RawTextDecides) {
  const HintCase cases[] = {
      {"db2", "CONNECT TO sample", true},
      {"db2", "AUDIT\nTABLE t", true},
      {"db2", "VALUES IDENTITY_VAL_LOCAL()", true},
      {"db2", "-- CONNECT TO later\nSELECT 1", true},
      {"db2", "GRANT CONNECT ON DATABASE TO user1; SELECT IDENTITY_VAL_LOCAL()", false},
      {"informix", "SELECT FIRST 5 SKIP 10 * FROM t", true},
      {"informix", "SELECT * FROM t INTO TEMP x", true},
      {"informix", "SELECT * FROM t WHERE name MATCHES 'a*'", true},
      {"informix", "SELECT SKIP 20 FIRST 10 id FROM t", false},
      {"hana", "SELECT * FROM t WHERE APPLY_FILTER(t, f)", true},
      {"hana", "SELECT SERIES_GENERATE_INTEGER(1, 0, 10) FROM DUMMY", true},
      {"hana", "SELECT 1 FROM DUMMY", false},
  };
  for (const HintCase& c : cases) {
    EXPECT_EQ(get_default_registry()->get(c.dialect)->private_syntax_hint(c.sql).has_value(),
              c.hinted)
        << c.dialect << ": " << c.sql;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser
