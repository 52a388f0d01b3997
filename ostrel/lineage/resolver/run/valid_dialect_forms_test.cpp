// Valid statements of each dialect that carry lineage or schema: each gives what it writes or
// defines, and none of them warns that it could not be parsed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/run/resolver.hpp"

namespace ostrel::lineage::resolver {
namespace {

struct Form {
  std::string sql;
  // "a -> b" for an edge, a bare name for a column node.
  std::vector<std::string> gives;
  std::vector<std::string> never = {};
};

std::vector<std::string> facts(const LineageGraph& graph) {
  std::vector<std::string> found;
  for (const LineageEdge& edge : graph.edges)
    found.push_back(edge.source_id + " -> " + edge.target_id);
  for (const LineageNode& node : graph.nodes) {
    if (node.type == NodeType::COLUMN) found.push_back(node.fqn);
  }
  return found;
}

void expect_forms(const std::string& dialect, const std::vector<Form>& forms) {
  for (const Form& form : forms) {
    SCOPED_TRACE(dialect + ": " + form.sql);
    const LineageGraph graph =
        LineageResolver().resolve(parser::get_default_registry()->parse(form.sql, dialect));
    for (const ParseWarning& warning : graph.warnings) {
      EXPECT_TRUE(warning.code != "PARSE_ERROR" && warning.code != "PARSE_FAILED" &&
                  warning.code != "STMT_SKIPPED" && warning.code != "BATCH_PARSE_ERROR")
          << warning.code << ": " << warning.message;
    }
    const std::vector<std::string> found = facts(graph);
    for (const std::string& fact : form.gives) {
      EXPECT_NE(std::find(found.begin(), found.end(), fact), found.end()) << fact;
    }
    for (const std::string& fact : form.never) {
      EXPECT_EQ(std::find(found.begin(), found.end(), fact), found.end()) << fact;
    }
  }
}

const std::vector<std::string> kViewOfT = {"t.a -> __v_src__.a", "__v_src__.a -> v.a"};
const std::vector<std::string> kTableFromS = {"s.a -> __t_src__.a", "__t_src__.a -> t.a"};
const std::vector<std::string> kInsertFromS = {"s.a -> __insert_src__.a",
                                               "__insert_src__.a -> t.a"};

TEST(ValidDialectForms, MysqlFamily) {
  const std::vector<Form> forms = {
      {"CREATE VIEW v AS SELECT a FROM t WITH CASCADED CHECK OPTION", kViewOfT},
      {"CREATE VIEW v AS SELECT a FROM t WITH LOCAL CHECK OPTION", kViewOfT},
      {"CREATE ALGORITHM=MERGE VIEW v AS SELECT a FROM t WITH CHECK OPTION", kViewOfT},
      {"ALTER VIEW v AS (SELECT a FROM t)", kViewOfT},
      {"ALTER DEFINER=CURRENT_USER SQL SECURITY INVOKER VIEW v AS SELECT a FROM t", kViewOfT},
      {"ALTER SQL SECURITY = DEFINER VIEW v AS SELECT a FROM t", kViewOfT},
      {"ALTER ALGORITHM = MERGE DEFINER = 'u'@'%' SQL SECURITY = INVOKER VIEW v AS SELECT a FROM t",
       kViewOfT},
      {"CREATE TABLE t (a VARCHAR(255) BINARY NOT NULL, b int(11) unsigned DEFAULT NULL, "
       "c TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP COMMENT 'x') "
       "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COMMENT='note'",
       {"t.a", "t.b", "t.c"}},
      {"DELETE LOW_PRIORITY QUICK IGNORE a FROM a JOIN b USING (id) WHERE b.x = 1", {"b.x -> a.*"}},
      {"DELETE HISTORY FROM t BEFORE SYSTEM_TIME '2020-01-01 00:00:00'", {"t.*"}, {"HISTORY.*"}},
      {"CREATE TABLE t (a int);\nDROP TEMPORARY TABLE IF EXISTS t, t2", {}},
      {"ALTER TABLE t RENAME AS u", {"t -> u"}},
      {"CREATE PROCEDURE p(IN n INT)\nlbl: BEGIN\n  DECLARE i INT DEFAULT 0;\n"
       "  DECLARE msg TEXT;\n  DECLARE CONTINUE HANDLER FOR SQLEXCEPTION\n"
       "    GET DIAGNOSTICS CONDITION 1 msg = MESSAGE_TEXT;\n  l1: LOOP\n    SET i = i + 1;\n"
       "    IF i > n THEN LEAVE l1; ELSEIF i = 2 THEN ITERATE l1; END IF;\n"
       "    INSERT INTO t (a) SELECT a FROM s;\n  END LOOP l1;\n"
       "  REPEAT SET i = i - 1; UNTIL i <= 0 END REPEAT;\n"
       "  WHILE i < 3 DO UPDATE u SET b = 1 WHERE id = i; SET i = i + 1; END WHILE;\nEND lbl",
       kInsertFromS},
  };
  expect_forms("mysql", forms);
  expect_forms("mariadb", {{"DELETE HISTORY FROM t", {"t.*"}, {"HISTORY.*"}}});
}

TEST(ValidDialectForms, PostgresqlFamily) {
  const std::vector<Form> forms = {
      {"CREATE FUNCTION f(x date = current_date) RETURNS date AS $$ SELECT x $$ LANGUAGE sql",
       {"f.x -> __proc__f.x"}},
      {"CREATE FUNCTION f() RETURNS TABLE (\"time\" timestamp, v int) AS $$ SELECT now(), 1 $$ "
       "LANGUAGE sql",
       {"f.\"time\"", "f.v"}},
      {"CREATE FUNCTION add(a integer, b integer) RETURNS integer LANGUAGE SQL RETURN a + b",
       {"add.a -> add.__return__", "add.b -> add.__return__"}},
      {"CREATE PROCEDURE p() LANGUAGE SQL BEGIN ATOMIC INSERT INTO t SELECT a FROM s; END",
       kInsertFromS},
      {"CREATE TEMP TABLE t ON COMMIT DROP AS SELECT a FROM s", kTableFromS},
      {"CREATE TABLE t WITHOUT OIDS AS SELECT a FROM s", kTableFromS},
      {"EXPLAIN (ANALYZE, VERBOSE) INSERT INTO t SELECT a FROM s", kInsertFromS},
      {"EXPLAIN ANALYZE INSERT INTO t SELECT a FROM s", kInsertFromS},
      {"CREATE FOREIGN TABLE ft (a int OPTIONS (column_name 'x'), b text) SERVER srv "
       "OPTIONS (schema_name 'p', table_name 'q')",
       {"ft.a", "ft.b"}},
      {"CREATE MATERIALIZED VIEW mv AS SELECT a FROM s WITH NO DATA", {"__mv_src__.a -> mv.a"}},
  };
  expect_forms("postgres", forms);
}

TEST(ValidDialectForms, Tsql) {
  const std::vector<Form> forms = {
      {"CREATE TABLE t (a int, col int);\nALTER TABLE t ADD CONSTRAINT c DEFAULT 50 FOR col",
       {"t.col"}},
      {"CREATE TABLE t (a int, b int, c int);\nALTER TABLE t DROP COLUMN a, b", {"t.c"}},
      {"ALTER TABLE t SWITCH TO u", {"t.* -> __insert_src__.*", "__insert_src__.* -> u.*"}},
      {"ALTER TABLE t SWITCH PARTITION 1 TO u PARTITION 1", {"__insert_src__.* -> u.*"}},
      {"CREATE UNIQUE INDEX i ON t (a) WITH FILLFACTOR = 80", {}},
      {"SELECT a FROM t (NOLOCK)", {"t.a -> __result__.a"}, {"t.NOLOCK"}},
      {"INSERT INTO t WITH (TABLOCK) (a) SELECT a FROM s", kInsertFromS},
      {"UPDATE t WITH (ROWLOCK) SET a = 1", {"t.a"}},
      {"DELETE t FROM t JOIN u ON t.id = u.id WHERE u.x = 1", {"u.x -> t.*"}},
      {"DELETE FROM t FROM t JOIN u ON t.id = u.id WHERE u.x = 1", {"u.x -> t.*"}},
      {"UPDATE STATISTICS dbo.t WITH FULLSCAN", {}},
      {"ALTER VIEW v WITH SCHEMABINDING AS SELECT a FROM t", kViewOfT},
      {"ALTER VIEW v WITH ENCRYPTION, VIEW_METADATA AS SELECT a FROM t", kViewOfT},
      {"ALTER VIEW v AS SELECT a FROM t", kViewOfT},
  };
  expect_forms("tsql", forms);
}

TEST(ValidDialectForms, ClickHouseMutationsReadAsTheirDml) {
  const std::vector<Form> forms = {
      {"ALTER TABLE t UPDATE x = y + 1 WHERE z > 0", {"t.y -> t.x", "t.z -> t.*"}},
      {"ALTER TABLE db.t ON CLUSTER c DELETE WHERE z > 0", {"db.t.z -> db.t.*"}},
      {"ALTER TABLE t MODIFY COLUMN a String DEFAULT 'x' COMMENT 'c'", {"t.a"}},
      {"ALTER TABLE t ADD COLUMN IF NOT EXISTS b Nullable(String) AFTER a", {"t.b"}},
  };
  expect_forms("clickhouse", forms);
}

TEST(ValidDialectForms, Oracle) {
  const std::vector<Form> forms = {
      {"CREATE TABLE t (a NUMBER, b VARCHAR2(10)) TABLESPACE users PCTFREE 10 INITRANS 2 "
       "STORAGE (INITIAL 64K NEXT 1M) COMPRESS FOR OLTP NOLOGGING",
       {"t.a", "t.b"}},
      {"CREATE TABLE t (a NUMBER) INMEMORY PRIORITY HIGH ENABLE ROW MOVEMENT", {"t.a"}},
      {"CREATE TABLE t (a NUMBER) NO INMEMORY ROW STORE COMPRESS ADVANCED PARALLEL 4", {"t.a"}},
      {"CREATE TABLE t (a NUMBER, d DATE) PARTITION BY RANGE (d) INTERVAL "
       "(NUMTOYMINTERVAL(1, 'MONTH')) (PARTITION p1 VALUES LESS THAN (DATE '2020-01-01') "
       "TABLESPACE x, PARTITION p2 VALUES LESS THAN (MAXVALUE))",
       {"t.a", "t.d"}},
      {"CREATE TABLE t TABLESPACE users NOLOGGING AS SELECT a FROM s", kTableFromS},
      {"CREATE GLOBAL TEMPORARY TABLE t (a NUMBER) ON COMMIT PRESERVE ROWS", {"t.a"}},
      {"CREATE TABLE t (a NUMBER, n nt_type) NESTED TABLE n STORE AS n_tab", {"t.a", "t.n"}},
      {"CREATE TABLE t (a NUMBER);\nAUDIT SELECT, INSERT ON t BY ACCESS;\n"
       "INSERT INTO t SELECT a FROM s",
       kInsertFromS},
  };
  expect_forms("oracle", forms);
}

TEST(ValidDialectForms, Redshift) {
  const std::vector<Form> forms = {
      {"CREATE EXTERNAL TABLE s.t (a int, b varchar(10)) STORED AS PARQUET "
       "LOCATION 's3://bucket/path/'",
       {"s.t.a", "s.t.b"}},
      {"CREATE EXTERNAL TABLE s.t (a int) ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' "
       "STORED AS TEXTFILE LOCATION 's3://b/p/'",
       {"s.t.a"}},
      {"ALTER TABLE t ADD COLUMN c int", {"t.c"}},
      {"ALTER TABLE t ALTER COLUMN c TYPE varchar(20)", {"t.c"}},
      {"ALTER TABLE t ALTER SORTKEY (a, b)", {}},
      {"ALTER TABLE t APPEND FROM s", {"s.* -> __insert_src__.*", "__insert_src__.* -> t.*"}},
      {"ALTER TABLE sch.t APPEND FROM sch.s IGNOREEXTRA;\nSELECT 1",
       {"sch.s.* -> __insert_src__.*", "__insert_src__.* -> sch.t.*"}},
  };
  expect_forms("redshift", forms);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
