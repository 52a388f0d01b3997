// Valid statements of each dialect that carry lineage or schema: each gives what it writes or
// defines, and none of them warns that it could not be parsed. Valid statements that carry
// neither stay quiet: no warning and no edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/run/resolver.hpp"

namespace ostrel::lineage::resolver {
namespace {

// One SQL text, which may hold several statements, and what its graph must show. `gives` is a
// subset check: further edges and columns may be present without failing the row. A row with empty
// `gives` and no `never` checks just that the text raises none of the parse warnings.
struct Form {
  std::string sql;
  // "a -> b" for an edge, a bare name for a column node.
  std::vector<std::string> gives;
  // Entries are compared as whole strings, so a misspelt one passes without notice. Write each the
  // way facts() would spell the wrong reading, for example "t.ix" for an index name taken as a
  // column.
  std::vector<std::string> never = {};
};

// Flattens a graph into strings that rows can be compared with: each edge as "source -> target",
// then the full name of each column node. Edge type, condition and metadata are dropped, so a
// filter such as "b.x -> a.*" looks like any other edge. Nodes of other types are skipped, so a
// bare table name in a row finds no match.
std::vector<std::string> facts(const LineageGraph& graph) {
  std::vector<std::string> found;
  for (const LineageEdge& edge : graph.edges)
    found.push_back(edge.source_id + " -> " + edge.target_id);
  for (const LineageNode& node : graph.nodes) {
    if (node.type == NodeType::COLUMN) found.push_back(node.fqn);
  }
  return found;
}

// These four codes mean that a statement was not read. Any other warning passes, so a form may
// still warn about something else. EXPECT keeps the loop going, and each offending warning is
// reported with its own message.
void expect_parse_clean(const LineageGraph& graph) {
  for (const ParseWarning& warning : graph.warnings) {
    EXPECT_TRUE(warning.code != "PARSE_ERROR" && warning.code != "PARSE_FAILED" &&
                warning.code != "STMT_SKIPPED" && warning.code != "BATCH_PARSE_ERROR")
        << warning.code << ": " << warning.message;
  }
}

// Each text gets its own parse and a fresh resolver, so nothing carries over from one to the next.
// Column nodes are not looked at: a statement may mention or define a column and still count as
// quiet as long as it draws no edge.
void expect_quiet(const std::string& dialect, const std::vector<std::string>& statements) {
  for (const std::string& sql : statements) {
    // The trace lasts until the end of the iteration, so a failure inside the helper names the
    // dialect and the SQL it belongs to.
    SCOPED_TRACE(dialect + ": " + sql);
    const LineageGraph graph =
        LineageResolver().resolve(parser::get_default_registry()->parse(sql, dialect));
    expect_parse_clean(graph);
    EXPECT_TRUE(graph.edges.empty());
  }
}

// These forms are about reading, not naming: T-SQL's facts are also matched without the default
// schema its unqualified names take.
std::string without_default_schema(std::string fact) {
  // After an erase, `at` points to the character that followed the prefix, and the search goes on
  // from there. That way both ends of an edge are handled: "dbo.t.a -> dbo.u.a" first becomes "t.a
  // -> dbo.u.a" and then "t.a -> u.a".
  for (std::size_t at = fact.find("dbo."); at != std::string::npos; at = fact.find("dbo.", at)) {
    fact.erase(at, 4);
  }
  return fact;
}

// Runs each row through parse and resolve, then checks it in three steps: no parse warning, each
// `gives` entry found, no `never` entry found. Failures do not stop the loop, so one run shows all
// the rows that broke.
void expect_forms(const std::string& dialect, const std::vector<Form>& forms) {
  for (const Form& form : forms) {
    SCOPED_TRACE(dialect + ": " + form.sql);
    const LineageGraph graph =
        LineageResolver().resolve(parser::get_default_registry()->parse(form.sql, dialect));
    expect_parse_clean(graph);
    std::vector<std::string> found = facts(graph);
    // The shortened spellings are added next to the full ones, so a T-SQL row may expect either
    // "dbo.h.a" or "h.a". Replacing the originals instead would break the rows that spell out the
    // schema.
    if (dialect == "tsql") {
      // The size is fixed in n up front because the body grows the vector; testing against
      // found.size() would never end. The argument is taken by value, so the string is copied
      // before push_back can move the elements.
      for (std::size_t i = 0, n = found.size(); i < n; ++i) {
        found.push_back(without_default_schema(found[i]));
      }
    }
    // Captures by reference and compares complete strings. It has to come after the T-SQL
    // spellings are added for its callers to be checked against both.
    auto holds = [&](const std::string& fact) {
      return std::find(found.begin(), found.end(), fact) != found.end();
    };
    for (const std::string& fact : form.gives) EXPECT_TRUE(holds(fact)) << fact;
    for (const std::string& fact : form.never) {
      // In T-SQL a `never` entry written with the schema is tried without it too: "dbo.t.ix" also
      // fails the row when "t.ix" is found.
      EXPECT_FALSE(holds(fact) || (dialect == "tsql" && holds(without_default_schema(fact))))
          << fact;
    }
  }
}

// A query's output goes through a source step before it reaches its target. For a view the step is
// named after the view, so column a travels t.a, __v_src__.a, v.a. Rows that use this constant
// must therefore call the view v and read column a from t.
const std::vector<std::string> kViewOfT = {"t.a -> __v_src__.a", "__v_src__.a -> v.a"};
// CREATE TABLE AS names the step after its table, just as a view does. The rows read from s and
// create t.
const std::vector<std::string> kTableFromS = {"s.a -> __t_src__.a", "__t_src__.a -> t.a"};
// An INSERT's step does not carry the target's name. A second INSERT in the same script is told
// apart by a number instead, as in __insert_src__:2, which several tests below rely on.
const std::vector<std::string> kInsertFromS = {"s.a -> __insert_src__.a",
                                               "__insert_src__.a -> t.a"};

// View headers and trailers (ALGORITHM, DEFINER, SQL SECURITY, CHECK OPTION, with or without an
// equals sign) must leave the view's lineage as it is. In DELETE with a join, the WHERE column
// acts on whole rows, which is written as an edge into a.*.
TEST(ValidDialectForms, MysqlFamily) {
  // HISTORY in DELETE HISTORY is a keyword, and the `never` entry catches it being taken for the
  // table. The procedure puts its INSERT behind a label, a handler and a LOOP with LEAVE and
  // ITERATE, so the facts appear only if the body is read past all of these. The DROP row expects
  // no facts, just a clean parse of two statements.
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

// A generated column gets an edge from each column its expression reads: concat(a, b) gives t.a ->
// t.e and t.b -> t.e. When a script creates a table and then alters it, the rows expect columns
// from both statements.
TEST(ValidDialectForms, MysqlAlterAndCreateTable) {
  // ADD COLUMN with a parenthesized list mixes a plain column c and a computed d, followed by an
  // index in the same ALTER. In the row that drops a and adds c, the expected names are what
  // remains, t.b and t.c; it makes no claim about t.a. In POINT(x, y) the spatial word is a call,
  // so its argument x feeds the alias p.
  const std::vector<Form> forms = {
      {"CREATE TABLE t (a int, b int);\n"
       "ALTER TABLE t ADD COLUMN e TEXT AS (concat(a, b)) PERSISTENT",
       {"t.a -> t.e", "t.b -> t.e"}},
      {"CREATE TABLE t (a int, b int);\nALTER TABLE t DROP COLUMN a, ADD COLUMN c int",
       {"t.b", "t.c"}},
      {"CREATE TABLE t (a int);\nALTER TABLE t ADD COLUMN (c int NOT NULL DEFAULT 0, d int AS "
       "(a + 1)), ADD INDEX i (a)",
       {"t.c", "t.a -> t.d"}},
      {"CREATE TABLE t (a int, b int, d INT AS (a * b), e TEXT AS (concat(a, b)) PERSISTENT)",
       {"t.a -> t.d", "t.b -> t.d", "t.a -> t.e"}},
      {"CREATE TABLE t (a INT(5) SIGNED, p POINT SRID 0, i INT VISIBLE, g POLYGON NOT NULL, "
       "l LINESTRING)",
       {"t.a", "t.p", "t.i", "t.g", "t.l"}},
      {"CREATE TABLE t (a int) WITH SYSTEM VERSIONING", {"t.a"}},
      {"CREATE TABLE t (a int, d date) PARTITION BY RANGE (year(d)) SUBPARTITION BY KEY (a) "
       "SUBPARTITIONS 2 (PARTITION p0 VALUES LESS THAN (2000), "
       "PARTITION p1 VALUES LESS THAN MAXVALUE)",
       {"t.a", "t.d"}},
      {"CREATE TABLE t (a DATETIME ON UPDATE CURRENT_TIMESTAMP DEFAULT CURRENT_TIMESTAMP)",
       {"t.a"}},
      // The spatial type words stay names where a name is read.
      {"INSERT INTO t SELECT point, polygon FROM s",
       {"s.point -> __insert_src__.point", "__insert_src__.polygon -> t.polygon"}},
      {"INSERT INTO t SELECT POINT(x, y) AS p FROM s", {"s.x -> __insert_src__.p"}},
  };
  expect_forms("mysql", forms);
  // Versioning is dropped between the CREATE and the ADD, so t.b appears only if the middle
  // statement is read and the script goes on after it.
  expect_forms("mariadb", {{"CREATE TABLE t (a int) WITH SYSTEM VERSIONING;\n"
                            "ALTER TABLE t DROP SYSTEM VERSIONING;\nALTER TABLE t ADD b int",
                            {"t.a", "t.b"}}});
  // Changes to indexes, keys, constraints, partitions and table options move no data, so no edge
  // may come of them. Several entries join two actions with a comma, or list two names after one
  // DROP, and the comma must not start something that reads as a column definition.
  const std::vector<std::string> quiet = {
      "ALTER TABLE t ADD INDEX IF NOT EXISTS ix (a)",
      "ALTER TABLE t ADD UNIQUE INDEX IF NOT EXISTS ix (a)",
      "ALTER TABLE t ADD PRIMARY KEY IF NOT EXISTS (a)",
      "ALTER TABLE t ADD CONSTRAINT c UNIQUE KEY IF NOT EXISTS (a)",
      "ALTER TABLE t ADD INDEX IF NOT EXISTS ix (a), ADD KEY IF NOT EXISTS k (b(10), c)",
      "ALTER TABLE t DROP CONSTRAINT IF EXISTS c",
      "ALTER TABLE t DROP INDEX IF EXISTS a, b",
      "ALTER TABLE t DROP INDEX IF EXISTS a, DROP INDEX IF EXISTS b",
      "ALTER TABLE t DROP PARTITION IF EXISTS p1, p2",
      "ALTER TABLE t DROP INDEX ix, ADD INDEX ix (a, b)",
      "ALTER TABLE t CHARSET utf8mb4",
      "ALTER TABLE t CHARSET = utf8mb4",
      "ALTER TABLE t ENGINE = 'InnoDB' AUTO_INCREMENT = 1 DEFAULT CHARSET = utf8mb4",
      "ALTER TABLE t DROP SYSTEM VERSIONING",
      "ALTER TABLE t DROP PERIOD FOR p",
  };
  expect_quiet("mysql", quiet);
  // The same list has to hold under both dialect names, including the IF EXISTS and SYSTEM
  // VERSIONING forms that belong to MariaDB's syntax.
  expect_quiet("mariadb", quiet);
}

// Routine bodies end in two kinds of target. The SELECT of an SQL function writes to a result
// named after it, so f.x goes to __proc__f.x, while a RETURN expression writes to add.__return__,
// with one edge per parameter it reads. RETURNS TABLE columns become columns of the function.
TEST(ValidDialectForms, PostgresqlFamily) {
  // The quoted name "time" keeps its quotes in f."time". The EXPLAIN rows expect the same edges as
  // the INSERT they wrap, and WITH NO DATA does not take away the materialized view's lineage. In
  // the foreign table, b stands after a column with OPTIONS, so it shows that the column list is
  // read to its end.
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

// The JSON functions name a type after RETURNING, and words such as text, numeric and int could
// pass for columns of t. The `never` entries rule that out, while x and doc must still be found as
// the sources.
TEST(ValidDialectForms, PostgresqlColumnsOptionsAndConflicts) {
  // Identity columns carry a parenthesized list of sequence options; the column after it, b, shows
  // that the list was closed in the right place. ON CONFLICT targets may be expressions such as
  // COALESCE(b, 0) or lower(b), and the INSERT's own edges must survive them. For @> and <@ both
  // operands feed the result.
  const std::vector<Form> forms = {
      {"CREATE TABLE t (a int, b int GENERATED ALWAYS AS (a * 2) VIRTUAL)", {"t.a -> t.b"}},
      {"CREATE TABLE t (a int GENERATED BY DEFAULT AS IDENTITY (CACHE 3 MAXVALUE 10), b int)",
       {"t.a", "t.b"}},
      {"CREATE TABLE t (a int GENERATED ALWAYS AS IDENTITY (SEQUENCE NAME s START 1 "
       "OWNED BY NONE NO MINVALUE), b int GENERATED ALWAYS AS (a + 1) STORED)",
       {"t.a -> t.b"}},
      {"CREATE VIEW v WITH (security_invoker) AS SELECT a FROM t", kViewOfT},
      {"CREATE VIEW v WITH (security_barrier, check_option = local) AS SELECT a FROM t", kViewOfT},
      {"CREATE MATERIALIZED VIEW m USING heap WITH (fillfactor = 70) TABLESPACE ts AS "
       "SELECT a FROM s",
       {"s.a -> __m_src__.a", "__m_src__.a -> m.a"}},
      {"INSERT INTO t (a, b) SELECT a, b FROM s ON CONFLICT (a, COALESCE(b, 0)) DO NOTHING",
       {"s.a -> __insert_src__.a", "__insert_src__.b -> t.b"}},
      {"INSERT INTO t (a, b) SELECT a, b FROM s ON CONFLICT (a, lower(b)) WHERE a > 0 "
       "DO UPDATE SET b = EXCLUDED.b WHERE t.a > 1",
       {"s.a -> __insert_src__.a", "__insert_src__.b -> t.b"}},
      {"SELECT json_serialize(x RETURNING text) AS c, json_value(doc, '$.a' RETURNING numeric) "
       "AS d, json_value(doc, '$.b' RETURNING int DEFAULT 0 ON EMPTY) AS e FROM t",
       {"t.x -> __result__.c", "t.doc -> __result__.d", "t.doc -> __result__.e"},
       {"t.text -> __result__.c", "t.numeric -> __result__.d", "t.int -> __result__.e"}},
      {"SELECT a::jsonb @> b::jsonb AS c, a::int[] <@ b::int[] AS d FROM t",
       {"t.a -> __result__.c", "t.b -> __result__.c", "t.b -> __result__.d"}},
  };
  expect_forms("postgres", forms);
}

// Words inside a table hint name indexes or options, not columns, so t.ix and t.FORCESEEK must not
// appear, in whichever form the hint is written: INDEX = ix, INDEX = 1 or INDEX(ix).
TEST(ValidDialectForms, TsqlHintsAndColumnOptions) {
  // Brackets are dropped from names but the spaces within them stay: [valid from] of [dbo].[my
  // table] is found as dbo.my table.valid from. The graph table's CONNECTION constraint and the AS
  // EDGE or AS NODE ending must not open a query. For the table-valued parameter @t, the row
  // claims just the second half of the path, from the insert step into x.
  const std::vector<Form> forms = {
      {"SELECT a FROM t WITH (INDEX = ix)", {"t.a -> __result__.a"}, {"t.ix"}},
      {"SELECT a FROM t WITH (INDEX = 1)", {"t.a -> __result__.a"}},
      {"INSERT INTO u SELECT a FROM t WITH (INDEX = ix, FORCESEEK)",
       {"t.a -> __insert_src__.a", "__insert_src__.a -> u.a"},
       {"t.ix", "t.FORCESEEK"}},
      {"SELECT a FROM t WITH (INDEX(ix), NOLOCK)", {"t.a -> __result__.a"}},
      {"CREATE TABLE t (c varchar(10) MASKED WITH (FUNCTION = 'default()') NULL, d int)",
       {"t.c", "t.d"}},
      {"CREATE TABLE e (w int, CONSTRAINT c CONNECTION (a TO b, b TO a) ON DELETE CASCADE) "
       "AS EDGE",
       {"e.w"}},
      {"CREATE TABLE n (id int, name varchar(10)) AS NODE", {"n.id", "n.name"}},
      {"CREATE TABLE t (c int) WITH (REMOTE_DATA_ARCHIVE = OFF (MIGRATION_STATE = PAUSED))",
       {"t.c"}},
      {"CREATE TABLE [dbo].[my table] (id int, [valid from] datetime2 GENERATED ALWAYS AS ROW "
       "START, [valid to] datetime2 GENERATED ALWAYS AS ROW END, PERIOD FOR SYSTEM_TIME "
       "([valid from], [valid to])) WITH (SYSTEM_VERSIONING = ON (HISTORY_TABLE = "
       "[dbo].[my history]))",
       {"dbo.my table.id", "dbo.my table.valid from"}},
      {"CREATE PROCEDURE p @id UNIQUEIDENTIFIER NULL = NULL, @t dbo.TableType READONLY AS "
       "INSERT INTO x SELECT a FROM @t",
       {"__insert_src__.a -> x.a"}},
      {"SELECT a FROM OPENROWSET('SQLNCLI', 'Server=x;', 'SELECT a FROM t') AS x", {}},
      {"SELECT JSON_OBJECTAGG(k : v) AS j FROM t", {"t.v -> __result__.j"}},
  };
  expect_forms("tsql", forms);
}

// ALTER TABLE SWITCH moves rows from one table to another, so it reads as a copy of whole rows:
// t.* to __insert_src__.* to u.*. Both DELETE spellings with a join, DELETE t FROM t and DELETE
// FROM t FROM t, must give the same edge.
TEST(ValidDialectForms, Tsql) {
  // Turning SYSTEM_VERSIONING on with a history table reads as a copy into that table, column by
  // column: a and b come from the CREATE TABLE in the same script and end at dbo.h.a and dbo.h.b.
  // UPDATE with a constant has no source, so its row expects the column node t.a and no edge. The
  // foreign key row expects the referenced column u.a as a node.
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
      {"ALTER VIEW v AS SELECT a FROM t WITH CHECK OPTION", kViewOfT},
      {"CREATE TABLE [dbo].[name with spaces] ([a] int NOT NULL, [b] AS ([a] * 2) PERSISTED, "
       "[c] varchar(10) SPARSE NULL, [g] uniqueidentifier ROWGUIDCOL NOT NULL, "
       "[f] varbinary(max) FILESTREAM NULL) WITH (DATA_COMPRESSION = PAGE) ON [PRIMARY] "
       "TEXTIMAGE_ON [PRIMARY] FILESTREAM_ON [fs]",
       {"dbo.name with spaces.a -> dbo.name with spaces.b", "dbo.name with spaces.c",
        "dbo.name with spaces.g", "dbo.name with spaces.f"}},
      {"CREATE TABLE t (a int, b int);\nALTER TABLE t SET (SYSTEM_VERSIONING = ON "
       "(HISTORY_TABLE = dbo.h, DATA_CONSISTENCY_CHECK = ON))",
       {"t.a -> __insert_src__.a", "__insert_src__.a -> dbo.h.a", "__insert_src__.b -> dbo.h.b"}},
      {"ALTER TABLE t WITH CHECK ADD CONSTRAINT fk FOREIGN KEY (a) REFERENCES u (a)", {"u.a"}},
      {"CREATE TABLE t (a int);\nALTER TABLE t WITH NOCHECK ADD b int", {"t.b"}},
      {"CREATE EXTERNAL TABLE et (a int, b varchar(10)) WITH (LOCATION = '/p/', "
       "DATA_SOURCE = ds, FILE_FORMAT = ff)",
       {"et.a", "et.b"}},
  };
  expect_forms("tsql", forms);
  // These change storage, constraints, triggers, tracking or external objects and draw no edge.
  // ADD CONSTRAINT after WITH NOCHECK is the quiet counterpart of the row above that adds column b
  // with the same prefix.
  expect_quiet("tsql",
               {"ALTER TABLE t REBUILD PARTITION = ALL WITH (DATA_COMPRESSION = PAGE)",
                "ALTER TABLE t REBUILD WITH (DATA_COMPRESSION = PAGE)",
                "ALTER TABLE t WITH NOCHECK ADD CONSTRAINT ck CHECK (a > 0)",
                "ALTER TABLE t ENABLE TRIGGER tr", "ALTER TABLE t DISABLE TRIGGER ALL",
                "ALTER TABLE t ENABLE CHANGE_TRACKING WITH (TRACK_COLUMNS_UPDATED = ON)",
                "ALTER TABLE t DISABLE CHANGE_TRACKING",
                "CREATE EXTERNAL FILE FORMAT ff WITH (FORMAT_TYPE = PARQUET)",
                "CREATE EXTERNAL DATA SOURCE ds WITH (LOCATION = 'hdfs://x', TYPE = HADOOP)"});
}

// ALTER TABLE UPDATE and DELETE give the edges of the plain statements. For x = y + 1 WHERE z > 0,
// the assignment gives t.y -> t.x, and the condition, which decides about whole rows, gives t.z ->
// t.*. ON CLUSTER stands between the table and the action and must not disturb the qualified name
// db.t.
TEST(ValidDialectForms, ClickHouseMutationsReadAsTheirDml) {
  const std::vector<Form> forms = {
      {"ALTER TABLE t UPDATE x = y + 1 WHERE z > 0", {"t.y -> t.x", "t.z -> t.*"}},
      {"ALTER TABLE db.t ON CLUSTER c DELETE WHERE z > 0", {"db.t.z -> db.t.*"}},
      {"ALTER TABLE t MODIFY COLUMN a String DEFAULT 'x' COMMENT 'c'", {"t.a"}},
      {"ALTER TABLE t ADD COLUMN IF NOT EXISTS b Nullable(String) AFTER a", {"t.b"}},
  };
  expect_forms("clickhouse", forms);
}

// A materialized view with TO stores into that table, so the edges end at t and the step is
// __t_src__; without TO they end at mv and the step is __mv_src__. A view's column list renames by
// position: a becomes v.x and b becomes v.y. Inserting into a table function makes the function's
// name the target, as in remote.a.
TEST(ValidDialectForms, ClickHouseDdlAndQueries) {
  // ARRAY JOIN arr AS x gives x its own step, __array_join__, fed by s.arr. An ON equality shows
  // as s.id -> u.id, and selected columns of a join pass through __join_0__. In tup.1 the number
  // picks a tuple element, so the source is the column s.tup and tup must not become a table. The
  // lambda parameter x of arrayMap belongs to the lambda, hence no edge from s.x.
  const std::vector<Form> forms = {
      {"CREATE MATERIALIZED VIEW mv ON CLUSTER c TO t ENGINE = MergeTree() ORDER BY a POPULATE "
       "AS SELECT a, b FROM s",
       {"s.a -> __t_src__.a", "__t_src__.a -> t.a"}},
      {"CREATE MATERIALIZED VIEW mv ENGINE = MergeTree ORDER BY a POPULATE AS SELECT a FROM s",
       {"s.a -> __mv_src__.a", "__mv_src__.a -> mv.a"}},
      {"CREATE OR REPLACE VIEW IF NOT EXISTS v (x, y) AS SELECT a, b FROM s",
       {"s.a -> __v_src__.a", "__v_src__.a -> v.x", "__v_src__.b -> v.y"}},
      {"CREATE TEMPORARY TABLE IF NOT EXISTS t (c DateTime32, d LowCardinality(String), "
       "e Nullable(Decimal(10, 2)), f Array(Tuple(String, UInt8)), g Map(String, UInt64)) "
       "ENGINE = Memory",
       {"t.c", "t.d", "t.e", "t.f", "t.g"}},
      {"CREATE TABLE t (c DateTime32('UTC')) ENGINE = Memory", {"t.c"}},
      {"INSERT INTO FUNCTION remote('host', db.t) SELECT a FROM s",
       {"s.a -> __insert_src__.a", "__insert_src__.a -> remote.a"}},
      {"INSERT INTO FUNCTION s3('https://x/y.csv', 'CSV') SELECT a FROM s",
       {"__insert_src__.a -> s3.a"}},
      {"ALTER TABLE mv MODIFY QUERY SELECT a FROM s",
       {"s.a -> __mv_src__.a", "__mv_src__.a -> mv.a"}},
      {"INSERT INTO t SELECT a FROM s FINAL", kInsertFromS},
      {"INSERT INTO t SELECT a FROM s SAMPLE 0.1 OFFSET 0.5", kInsertFromS},
      {"INSERT INTO t SELECT a, x FROM s ARRAY JOIN arr AS x", {"s.arr -> __array_join__.x"}},
      {"INSERT INTO t SELECT a, x FROM s LEFT ARRAY JOIN arr AS x", {"s.arr -> __array_join__.x"}},
      {"INSERT INTO t SELECT a FROM s PREWHERE b > 1", kInsertFromS},
      {"INSERT INTO t SELECT a FROM s LIMIT 2 BY b", kInsertFromS},
      {"INSERT INTO t SELECT a, count() AS n FROM s GROUP BY a WITH TOTALS", kInsertFromS},
      {"INSERT INTO t SELECT a FROM s SETTINGS max_threads = 2", kInsertFromS},
      {"SELECT a FROM s FORMAT JSONEachRow", {"s.a -> __result__.a"}},
      {"INSERT INTO t SELECT a FROM s WHERE b GLOBAL IN (SELECT b FROM u)",
       {"u.b -> __where_in_000001__.b", "__insert_src__.a -> t.a"}},
      {"INSERT INTO t SELECT s.a, u.b FROM s GLOBAL JOIN u ON s.id = u.id", {"s.id -> u.id"}},
      {"INSERT INTO t SELECT s.a, u.b FROM s ANY LEFT JOIN u ON s.id = u.id",
       {"u.b -> __join_0__.b"}},
      {"INSERT INTO t SELECT s.a, u.b FROM s ALL INNER JOIN u USING id", {"u.b -> __join_0__.b"}},
      {"INSERT INTO t SELECT s.a, u.b FROM s ASOF JOIN u ON s.id = u.id AND s.ts >= u.ts",
       {"u.b -> __join_0__.b"}},
      {"INSERT INTO t SELECT s.a FROM s LEFT SEMI JOIN u ON s.id = u.id", {"s.id -> u.id"}},
      {"INSERT INTO t SELECT s.a FROM s ANTI JOIN u ON s.id = u.id", {"s.id -> u.id"}},
      {"CREATE DICTIONARY d (id UInt64, name String) PRIMARY KEY id "
       "SOURCE(CLICKHOUSE(QUERY 'SELECT id, name FROM s WHERE x = 1')) LAYOUT(FLAT()) "
       "LIFETIME(300)",
       {"s.id -> __d_src__.id", "__d_src__.id -> d.id", "__d_src__.name -> d.name"}},
      {"CREATE DICTIONARY d (id UInt64, name String) PRIMARY KEY id "
       "SOURCE(CLICKHOUSE(TABLE 's' DB 'db')) LAYOUT(HASHED()) LIFETIME(MIN 0 MAX 300)",
       {"d.id", "d.name"}},
      {"INSERT INTO t SELECT tup.1 AS first, s.tup.2 AS second FROM s",
       {"s.tup -> __insert_src__.first", "s.tup -> __insert_src__.second"},
       {"tup.1 -> __insert_src__.first"}},
      {"INSERT INTO t SELECT arrayMap(x -> x * 2, a) AS m FROM s",
       {"s.a -> __insert_src__.m"},
       {"s.x -> __insert_src__.m"}},
  };
  // Dictionaries have two kinds of source in these rows: a QUERY string is read as SQL and gives
  // edges from s, while for a TABLE source the row expects just the dictionary's own columns.
  expect_forms("clickhouse", forms);
}

// The words ANY, ALL, ASOF, SEMI, ANTI and OUTER may come in different orders around the side of
// the join, and each order has to be taken as part of the join. If one of them were read as an
// alias of s, the names in the ON clause and the select list would no longer lead to the expected
// edges.
TEST(ValidDialectForms, ClickHouseJoinsOutputsAndViews) {
  // Three points on the way of one query: the ON equality, u.b entering the join step, and b
  // leaving the insert step for t. The hop from __join_0__ to __insert_src__ is not claimed.
  const std::vector<std::string> joined = {"s.id -> u.id", "u.b -> __join_0__.b",
                                           "__insert_src__.b -> t.b"};
  std::vector<Form> forms;
  for (const char* join :
       {"GLOBAL LEFT ANY JOIN", "GLOBAL LEFT OUTER ANY JOIN", "LEFT OUTER ALL JOIN",
        "LEFT ALL OUTER JOIN", "RIGHT ASOF JOIN", "FULL OUTER ALL JOIN", "LEFT SEMI JOIN",
        "RIGHT ANTI JOIN", "LEFT ANTI OUTER JOIN", "GLOBAL ANY LEFT JOIN",
        "GLOBAL ALL FULL OUTER JOIN", "INNER ANY JOIN"}) {
    // The first operand is made a std::string because two character pointers cannot be added. The
    // space before "u ON" keeps the join words and the table name apart, so the text reads "FROM s
    // GLOBAL LEFT ANY JOIN u ON s.id = u.id".
    forms.push_back(
        {std::string("INSERT INTO t SELECT s.a, u.b FROM s ") + join + " u ON s.id = u.id",
         joined});
  }
  // USING a, b without parentheses pairs both columns, giving s.a -> u.a and s.b -> u.b. PASTE
  // JOIN has no condition, so its row claims just the columns entering the join. INTO OUTFILE adds
  // a hop after the result: __result__.a goes on to f.csv.a. With TO db.t the step takes the full
  // name, __db.t_src__. TYPE in MODIFY COLUMN c TYPE String is a keyword, not a column.
  const std::vector<Form> more = {
      {"INSERT INTO t SELECT s.a, u.b FROM s ANY LEFT JOIN u USING a, b",
       {"s.a -> u.a", "s.b -> u.b", "__insert_src__.b -> t.b"}},
      {"INSERT INTO t SELECT s.a, u.b FROM s PASTE JOIN u",
       {"s.a -> __join_0__.a", "u.b -> __join_0__.b"}},
      {"INSERT INTO t SELECT s.a, x FROM s LEFT OUTER ANY JOIN u ON s.id = u.id "
       "ARRAY JOIN s.arr AS x",
       {"s.id -> u.id", "s.arr -> __array_join__.x", "__insert_src__.x -> t.x"}},
      {"SELECT a FROM s INTO OUTFILE 'f.csv'", {"s.a -> __result__.a", "__result__.a -> f.csv.a"}},
      {"SELECT a FROM s WHERE b > 1 INTO OUTFILE 'out/f.csv' AND STDOUT TRUNCATE "
       "COMPRESSION 'gzip' LEVEL 3 FORMAT CSV",
       {"__result__.a -> out/f.csv.a", "s.b -> __result__.*"}},
      {"ALTER TABLE t MODIFY COLUMN c TYPE String AFTER c1", {"t.c"}, {"t.TYPE"}},
      {"CREATE MATERIALIZED VIEW IF NOT EXISTS db.mv ON CLUSTER c TO db.t (a, b) "
       "DEFINER = CURRENT_USER SQL SECURITY DEFINER AS SELECT a, b FROM s",
       {"s.a -> __db.t_src__.a", "__db.t_src__.b -> db.t.b"}},
      {"CREATE OR REPLACE VIEW IF NOT EXISTS v (x, y) ON CLUSTER c DEFINER = u "
       "SQL SECURITY INVOKER AS SELECT a, b FROM s",
       {"s.a -> __v_src__.a", "__v_src__.a -> v.x", "__v_src__.b -> v.y"}},
      {"CREATE VIEW v DEFINER = 'u' SQL SECURITY NONE AS SELECT a FROM s", {"__v_src__.a -> v.a"}},
      {"CREATE DICTIONARY d (id UInt64, name String) PRIMARY KEY id SOURCE(CLICKHOUSE(TABLE 's')) "
       "LAYOUT(FLAT()) LIFETIME(300) DEFINER = u SQL SECURITY DEFINER",
       {"d.id", "d.name"}},
      {"SELECT a FROM s SETTINGS max_threads = 2 INTO OUTFILE 'f.csv'",
       {"__result__.a -> f.csv.a"}},
      // A query parameter of a view is no column; a call of the view reads its columns.
      {"CREATE VIEW v AS SELECT a FROM t WHERE c = {p:UInt32};\n"
       "INSERT INTO r SELECT a FROM v(p = 1)",
       {"t.c -> __v_src__.*", "__v_src__.a -> v.a", "v.a -> __insert_src__.a"}},
      // t.* unnests each array column of t under its own name; every aliased item is its own
      // virtual column.
      {"INSERT INTO r SELECT a FROM t ARRAY JOIN t.*", {"t.a -> __insert_src__.a"}},
      {"INSERT INTO r SELECT a, x FROM t LEFT ARRAY JOIN t.*, arr AS x",
       {"t.a -> __insert_src__.a", "t.arr -> __array_join__.x",
        "__array_join__.x -> __insert_src__.x"},
       {"t.x -> __insert_src__.x"}},
      {"INSERT INTO r SELECT y, x FROM t ARRAY JOIN b AS y, arr AS x",
       {"t.b -> __array_join__.y", "t.arr -> __array_join__.x"},
       {"t.x -> __insert_src__.x"}},
  };
  // The rows built from the join list come first, and both sets then go through one check.
  forms.insert(forms.end(), more.begin(), more.end());
  expect_forms("clickhouse", forms);
  expect_quiet("clickhouse",
               {"ALTER TABLE t ADD ALIAS a FOR col",
                "ALTER TABLE t ON CLUSTER c ADD ALIAS IF NOT EXISTS a FOR col",
                "ALTER TABLE t REMOVE TTL", "ALTER TABLE t REMOVE TTL, MODIFY SETTING x = 1"});
}

TEST(ValidDialectForms, ClickHouseQuietForms) {
  // Quiet refers to edges: statements that comment on or drop a column may still leave a column
  // node. ADD PROJECTION holds a SELECT of its own, which must not count as a query that reads t.
  // Several entries chain different actions with commas, so each action has to end where the next
  // one starts.
  expect_quiet("clickhouse",
               {"TRUNCATE TABLE IF EXISTS t ON CLUSTER c SYNC",
                "TRUNCATE TEMPORARY TABLE t",
                "TRUNCATE ALL TABLES FROM IF EXISTS db",
                "TRUNCATE TABLES FROM db LIKE 'x%'",
                "EXCHANGE TABLES a AND b",
                "EXCHANGE DICTIONARIES a AND b",
                "ALTER TABLE t ON CLUSTER c COMMENT COLUMN x 'hello'",
                "ALTER TABLE t MATERIALIZE INDEX idx",
                "ALTER TABLE t MATERIALIZE COLUMN c",
                "ALTER TABLE t MATERIALIZE TTL",
                "ALTER TABLE t MODIFY COLUMN c REMOVE ALIAS",
                "ALTER TABLE t MODIFY COLUMN c REMOVE DEFAULT",
                "ALTER TABLE t MODIFY SETTING max_part_loading_threads = 8",
                "ALTER TABLE t ADD INDEX idx c TYPE minmax GRANULARITY 1",
                "ALTER TABLE t DROP INDEX idx",
                "ALTER TABLE t ADD PROJECTION p (SELECT a ORDER BY b)",
                "ALTER TABLE t DROP PROJECTION p",
                "ALTER TABLE t FREEZE",
                "ALTER TABLE t FREEZE PARTITION 202001",
                "ALTER TABLE t ATTACH PARTITION 202001",
                "ALTER TABLE t DETACH PARTITION 202001",
                "ALTER TABLE t MATERIALIZE INDEX idx, MODIFY SETTING ttl_only_drop_parts = 1",
                "ALTER TABLE t DROP COLUMN y, COMMENT COLUMN x 'z'",
                "ALTER TABLE t DROP INDEX i, DROP COLUMN IF EXISTS y, MODIFY SETTING x = 1",
                "ALTER TABLE t DROP PARTITION 202001"});
}

// One FROM can feed several INSERTs. Each has its own step, so the second goes through
// __insert_src__:2 into b. A directory is a target like a table and takes its path as its name,
// which gives /tmp/out.a. EXCHANGE PARTITION moves rows from the table after WITH TABLE into the
// altered one, so b is the source and a the target.
TEST(ValidDialectForms, HiveDmlAndDdl) {
  // The PARTITION clause mixes a fixed value p = 'v' with a dynamic column q, and a must still map
  // to the target's a. Constraint states such as DISABLE NOVALIDATE RELY trail the constraint and
  // must not turn into columns. Nested casts lead back to the innermost column a, and m['k'] leads
  // back to the whole map column m.
  const std::vector<Form> forms = {
      {"INSERT OVERWRITE TABLE t PARTITION (p = 'v', q) IF NOT EXISTS SELECT a, q FROM s",
       kInsertFromS},
      {"FROM s INSERT OVERWRITE TABLE a SELECT x WHERE y > 1 INSERT INTO TABLE b SELECT y",
       {"s.x -> __insert_src__.x", "__insert_src__.x -> a.x", "__insert_src__:2.y -> b.y"}},
      {"FROM s INSERT INTO TABLE t SELECT a", kInsertFromS},
      {"INSERT OVERWRITE LOCAL DIRECTORY '/tmp/out' ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' "
       "SELECT a FROM s",
       {"s.a -> __insert_src__.a", "__insert_src__.a -> /tmp/out.a"}},
      {"INSERT OVERWRITE DIRECTORY 's3://b/out' SELECT a FROM s",
       {"__insert_src__.a -> s3://b/out.a"}},
      {"ALTER TABLE a EXCHANGE PARTITION (p = 'v') WITH TABLE b",
       {"b.* -> __insert_src__.*", "__insert_src__.* -> a.*"}},
      {"CREATE TABLE t (a int, b string, PRIMARY KEY (a) DISABLE NOVALIDATE, CONSTRAINT fk "
       "FOREIGN KEY (b) REFERENCES u(b) DISABLE NOVALIDATE RELY)",
       {"t.a", "t.b"}},
      {"CREATE TABLE t (a int PRIMARY KEY DISABLE NOVALIDATE, b string NOT NULL ENABLE)",
       {"t.a", "t.b"}},
      {"CREATE TABLE t (a int, b string) SKEWED BY (a, b) ON ((1, 'x'), (5, 'y')) STORED AS "
       "DIRECTORIES",
       {"t.a", "t.b"}},
      {"CREATE TABLE t (a int, b string) CLUSTERED BY (a) SORTED BY (b ASC) INTO 32 BUCKETS",
       {"t.a", "t.b"}},
      {"CREATE TABLE t (a int) ROW FORMAT SERDE 'org.x.Serde' WITH SERDEPROPERTIES ('k' = 'v') "
       "STORED AS TEXTFILE TBLPROPERTIES ('k' = 'v')",
       {"t.a"}},
      {"INSERT INTO t SELECT CAST(CAST(a AS STRING) AS INT) AS a FROM s",
       {"s.a -> __insert_src__.a"}},
      {"INSERT INTO t SELECT CAST(m['k'] AS DECIMAL(10,2)) AS a FROM s",
       {"s.m -> __insert_src__.a"}},
  };
  expect_forms("hive", forms);
  // Repairing partitions and gathering statistics touch metadata alone, so they draw no edge, even
  // though ANALYZE names a table and a partition value.
  expect_quiet("hive", {"MSCK REPAIR TABLE t", "MSCK REPAIR TABLE t ADD PARTITIONS",
                        "MSCK TABLE t SYNC PARTITIONS",
                        "ANALYZE TABLE t PARTITION (p = 'v') COMPUTE STATISTICS",
                        "ANALYZE TABLE t COMPUTE STATISTICS FOR COLUMNS"});
  expect_quiet("spark", {"MSCK REPAIR TABLE t SYNC PARTITIONS"});
}

// Spark takes the partitioned and multi-insert forms of the Hive test and must give the same
// targets. With USING parquet or USING csv, the word after USING is the file format and the path
// remains the target. Options may be written as 'k' 'v' pairs or with an equals sign.
TEST(ValidDialectForms, SparkInserts) {
  // The TRANSFORM row has an empty `gives`, so it checks that the statement is read without a
  // parse warning and makes no claim about edges.
  const std::vector<Form> forms = {
      {"INSERT OVERWRITE TABLE t PARTITION (p = 'v', q) IF NOT EXISTS SELECT a, q FROM s",
       kInsertFromS},
      {"FROM s INSERT OVERWRITE TABLE a SELECT x WHERE y > 1 INSERT INTO TABLE b SELECT y",
       {"__insert_src__.x -> a.x", "__insert_src__:2.y -> b.y"}},
      {"INSERT OVERWRITE DIRECTORY '/tmp/out' USING parquet OPTIONS ('compression' 'snappy') "
       "SELECT a FROM s",
       {"s.a -> __insert_src__.a", "__insert_src__.a -> /tmp/out.a"}},
      {"INSERT OVERWRITE LOCAL DIRECTORY '/tmp/out' ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' "
       "SELECT a FROM s",
       {"__insert_src__.a -> /tmp/out.a"}},
      {"INSERT OVERWRITE DIRECTORY '/tmp/out' USING csv OPTIONS (sep = ';') SELECT a FROM s",
       {"__insert_src__.a -> /tmp/out.a"}},
      // USING 'script' of TRANSFORM names no format.
      {"INSERT INTO t SELECT TRANSFORM (a) USING 'cat' AS (a) FROM s", {}},
  };
  expect_forms("spark", forms);
}

// Storage, compression, in-memory and partitioning clauses follow the column list in many orders.
// The rows expect the columns unchanged, and where the clauses come before AS SELECT, the query's
// edges as well.
TEST(ValidDialectForms, Oracle) {
  // Each operand of a MULTISET chain feeds the result: a, b and d all lead to m. column_value is
  // the name Oracle gives the element column of an unnested collection, so it appears in the edges
  // although no table declares it. Interval types span several words, and the cast has to run to
  // the last of them before AS a. MODIFY lists a column c that the CREATE did not have, and t.c is
  // still expected.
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
      {"SELECT c.id, c.ntab MULTISET UNION DISTINCT c.ntab2 AS u FROM c",
       {"c.ntab -> __result__.u", "c.ntab2 -> __result__.u"}},
      {"SELECT a MULTISET INTERSECT b MULTISET EXCEPT ALL d AS m FROM c",
       {"c.a -> __result__.m", "c.b -> __result__.m", "c.d -> __result__.m"}},
      {"INSERT INTO t SELECT x.column_value FROM TABLE(SELECT ntab FROM c WHERE id = 1) x",
       {"c.ntab -> __subq_000001.ntab", "__insert_src__.column_value -> t.column_value"}},
      {"INSERT INTO t SELECT CAST(d AS INTERVAL DAY TO SECOND) AS a FROM s",
       {"s.d -> __insert_src__.a"}},
      {"INSERT INTO t SELECT CAST(d AS INTERVAL YEAR(2) TO MONTH) AS a FROM s",
       {"s.d -> __insert_src__.a"}},
      {"INSERT INTO t SELECT CAST(d AS INTERVAL DAY(3) TO SECOND(6)) AS a FROM s",
       {"s.d -> __insert_src__.a"}},
      {"CREATE TABLE t (a NUMBER, b VARCHAR2(10));\n"
       "ALTER TABLE t MODIFY (a NUMBER(10) NOT NULL, b VARCHAR2(20) DEFAULT 'x', c DATE)",
       {"t.a", "t.b", "t.c"}},
      {"CREATE TABLE t (a NUMBER);\nALTER TABLE t MODIFY a NUMBER(12)", {"t.a"}},
  };
  // The AUDIT row places a statement with no lineage between the CREATE and the INSERT; the edges
  // of the INSERT show that reading goes on behind it.
  expect_forms("oracle", forms);
}

// Constraint states (ENABLE, VALIDATE, DISABLE, NOVALIDATE) and USING INDEX clauses come after a
// key and may hold further options. Columns on either side of them must still be found, and none
// of these words may cause a parse warning.
TEST(ValidDialectForms, OracleConstraintStatesAndStorage) {
  // MODIFY (c DEFAULT 10 NOT NULL ENABLE) names no type, so c has to be accepted without one. In
  // the LOB row the first AS belongs to the storage clause and the second opens the query, whose
  // edges run through __t_src__. A virtual column added later reads a column of the earlier
  // CREATE, giving t.a -> t.d.
  const std::vector<Form> forms = {
      {"CREATE TABLE t (id NUMBER, b NUMBER, CONSTRAINT pk PRIMARY KEY (id) USING INDEX REVERSE)",
       {"t.id", "t.b"}},
      {"CREATE TABLE t (id NUMBER, b NUMBER, CONSTRAINT pk PRIMARY KEY (id) USING INDEX "
       "TABLESPACE ts ENABLE VALIDATE, CONSTRAINT u UNIQUE (b) DISABLE NOVALIDATE)",
       {"t.id", "t.b"}},
      {"CREATE TABLE t (id NUMBER PRIMARY KEY ENABLE, b NUMBER NOT NULL ENABLE DEFAULT 1)",
       {"t.id", "t.b"}},
      {"CREATE TABLE t (a NUMBER) INMEMORY MEMCOMPRESS FOR QUERY LOW", {"t.a"}},
      {"CREATE TABLE t (a NUMBER) COLUMN STORE COMPRESS FOR ARCHIVE HIGH TABLESPACE ts", {"t.a"}},
      {"CREATE TABLE t (a NUMBER, b NUMBER) COLUMN STORE COMPRESS FOR QUERY HIGH NO ROW LEVEL "
       "LOCKING ROW ARCHIVAL",
       {"t.a", "t.b"}},
      {"CREATE TABLE t (c NUMBER, d NUMBER);\nALTER TABLE t MODIFY (c DEFAULT 10 NOT NULL ENABLE)",
       {"t.c", "t.d"}},
      // The AS of a LOB's storage opens no query.
      {"CREATE TABLE t (a NUMBER, c CLOB) LOB (c) STORE AS SECUREFILE (TABLESPACE ts ENABLE "
       "STORAGE IN ROW CHUNK 8192 NOCACHE) AS SELECT a, c FROM s",
       {"s.a -> __t_src__.a", "__t_src__.c -> t.c"}},
      {"CREATE TABLE t (a NUMBER, c CLOB) LOB (c) STORE AS BASICFILE c_seg", {"t.a", "t.c"}},
      {"CREATE TABLE t (a NUMBER, d NUMBER GENERATED ALWAYS AS (a * 2) VIRTUAL, e NUMBER)",
       {"t.a -> t.d", "t.e"}},
      {"CREATE TABLE t (a NUMBER);\nALTER TABLE t ADD (c NUMBER DEFAULT 0 NOT NULL, d NUMBER "
       "GENERATED ALWAYS AS (a * 2) VIRTUAL)",
       {"t.c", "t.a -> t.d"}},
  };
  expect_forms("oracle", forms);
}

// In the external table rows s is a schema, so the columns are s.t.a and s.t.b, unlike the source
// table s of other rows. APPEND FROM moves whole rows and reads as s.* to t.* through the insert
// step; the schemas of sch.t and sch.s stay on both ends.
TEST(ValidDialectForms, Redshift) {
  // Distribution and sort keys name columns inside parentheses, before the AS of the query in one
  // row, and the query's columns must still arrive. ALTER SORTKEY expects no facts. The
  // partitioned external table claims s.t.a and leaves the partition column d open.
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
      {"CREATE TABLE t (c INTEGER ENCODE AZ64, d int) DISTKEY(c) INTERLEAVED SORTKEY(c, d)",
       {"t.c", "t.d"}},
      {"CREATE TABLE t DISTKEY(a) INTERLEAVED SORTKEY(a, b) AS SELECT a, b FROM s",
       {"s.a -> __t_src__.a", "__t_src__.b -> t.b"}},
      {"CREATE EXTERNAL TABLE s.t (a int) PARTITIONED BY (d date) STORED AS PARQUET "
       "LOCATION 's3://b/p/'",
       {"s.t.a"}},
      {"ALTER TABLE t APPEND FROM s", {"s.* -> __insert_src__.*", "__insert_src__.* -> t.*"}},
      {"ALTER TABLE sch.t APPEND FROM sch.s IGNOREEXTRA;\nSELECT 1",
       {"sch.s.* -> __insert_src__.*", "__insert_src__.* -> sch.t.*"}},
  };
  expect_forms("redshift", forms);
}

// UNLOAD carries its query as a string, in which two single quotes stand for one: x = ''y'' is
// read as x = 'y'. The path is the target's name as it stands, so its closing slash is followed by
// the dot and the column. CREATE MODEL ends at the function f that it defines, not at the model m.
TEST(ValidDialectForms, RedshiftUnloadsAndExternalObjects) {
  // A model trained on a query gets one edge per selected column, including its target column c.
  // Trained on a bare table s, whose columns the statement does not list, it gets whole-row edges
  // from s.* to f.* instead. For the external table the step takes the qualified name,
  // __s.t_src__.
  const std::vector<Form> forms = {
      {"CREATE EXTERNAL TABLE s.t STORED AS PARQUET LOCATION 's3://b/p/' AS SELECT a FROM u",
       {"u.a -> __s.t_src__.a", "__s.t_src__.a -> s.t.a"}},
      {"UNLOAD ('SELECT a FROM s WHERE x = ''y''') TO 's3://b/out/' "
       "IAM_ROLE 'arn:aws:iam::123:role/r' PARQUET",
       {"s.a -> __insert_src__.a", "__insert_src__.a -> s3://b/out/.a"}},
      {"CREATE MODEL m FROM (SELECT a, b, c FROM s WHERE d > 0) TARGET c FUNCTION f "
       "IAM_ROLE 'arn:aws:iam::123:role/r' SETTINGS (S3_BUCKET 'bkt')",
       {"s.a -> __insert_src__.a", "__insert_src__.a -> f.a", "__insert_src__.c -> f.c"}},
      {"CREATE MODEL m FROM s TARGET c FUNCTION f(int, varchar) IAM_ROLE default AUTO OFF "
       "MODEL_TYPE XGBOOST OBJECTIVE 'reg:squarederror' SETTINGS (S3_BUCKET 'bkt')",
       {"s.* -> __insert_src__.*", "__insert_src__.* -> f.*"}},
  };
  expect_forms("redshift", forms);
  // An external function has no SQL body, so there is nothing to draw an edge from. Entries that
  // run over two source lines rely on adjacent string literals being joined; a comma dropped
  // between two entries would join them as well, and it would still compile.
  expect_quiet("redshift",
               {"ALTER TABLE t OWNER TO u", "ALTER TABLE t ALTER COLUMN c ENCODE lzo",
                "CREATE DATASHARE ds SET PUBLICACCESSIBLE TRUE", "ALTER DATASHARE ds ADD TABLE s.t",
                "ALTER DATASHARE ds ADD SCHEMA s", "ALTER PROCEDURE p(int, varchar) RENAME TO q",
                "CREATE EXTERNAL FUNCTION f(int) RETURNS int VOLATILE LAMBDA 'fn' "
                "IAM_ROLE 'arn:aws:iam::123:role/r'",
                "CREATE OR REPLACE EXTERNAL FUNCTION f(varchar) RETURNS varchar STABLE LAMBDA 'fn' "
                "IAM_ROLE 'arn:aws:iam::123:role/r' RETRY_TIMEOUT 0"});
}

// An index may be declared among the columns or right behind one. INDEX and the index name must
// not become columns, and the columns after an inline index must still be found.
TEST(ValidDialectForms, TsqlInlineIndexesJsonAndRowsets) {
  // Rowset functions stand as a source under their alias, so columns come from x or r: x.id, r.a,
  // x.BulkColumn. PREDICT has two sides. Its DATA alias d leads back to dbo.t, so d.a is dbo.t.a,
  // while p.Score is fed by the function itself through __func__.PREDICT. Both then enter
  // __join_0__.
  const std::vector<Form> forms = {
      {"CREATE TABLE t (a int, b int, INDEX ix NONCLUSTERED (a) INCLUDE (b) WHERE a > 0 "
       "WITH (FILLFACTOR = 80) ON [PRIMARY])",
       {"t.a", "t.b"},
       {"t.INDEX", "t.ix"}},
      {"CREATE TABLE t (a int, b int INDEX ix NONCLUSTERED, c int INDEX ix2 UNIQUE CLUSTERED)",
       {"t.a", "t.b", "t.c"},
       {"t.INDEX"}},
      {"SELECT JSON_VALUE(doc, '$.a' RETURNING int) AS j FROM t", {"t.doc -> __result__.j"}},
      {"SELECT JSON_QUERY(doc, '$.a' WITH ARRAY WRAPPER) AS j FROM t", {"t.doc -> __result__.j"}},
      {"SELECT JSON_ARRAYAGG(a ORDER BY b RETURNING json) AS j FROM t", {"t.a -> __result__.j"}},
      {"SELECT JSON_ARRAY(a, b ABSENT ON NULL) AS j FROM t",
       {"t.a -> __result__.j", "t.b -> __result__.j"}},
      {"SELECT x.id, x.name FROM OPENXML(@h, '/root/r', 2) WITH (id int, name varchar(10) '@n') "
       "AS x",
       {"x.id -> __result__.id", "x.name -> __result__.name"}},
      {"SELECT r.a FROM OPENROWSET(BULK 'data.parquet', FORMAT = 'PARQUET') WITH (a int) AS r",
       {"r.a -> __result__.a"}},
      {"SELECT x.BulkColumn FROM OPENROWSET(BULK 'f.json', SINGLE_CLOB) AS x",
       {"x.BulkColumn -> __result__.BulkColumn"}},
      {"SELECT d.a, p.Score FROM PREDICT(MODEL = @m, DATA = dbo.t AS d) WITH (Score float) AS p",
       {"dbo.t.a -> __join_0__.a", "p.Score -> __join_0__.Score", "__func__.PREDICT -> p.Score"}},
  };
  expect_forms("tsql", forms);
}

// A parameter type may be borrowed from a column (t.c%TYPE) or a row (t%ROWTYPE), where % is part
// of the type and not the modulo operator. The language decides the target: an SQL body ends at
// __proc__f, a plpgsql RETURN at f.__return__.
TEST(ValidDialectForms, PostgresqlRoutineTypesOperatorsAndLiterals) {
  // Each operator row checks one operand per alias, alternating between a and b, so that both
  // sides are covered over the row. An ORDER BY with USING > ends in an operator without a right
  // operand and must not look for one. The doubled backslash is C++ escaping; the SQL holds a
  // single one.
  const std::vector<Form> forms = {
      {"CREATE FUNCTION f(p t.c%TYPE) RETURNS int AS $$ SELECT p $$ LANGUAGE sql",
       {"f.p -> __proc__f.p"}},
      {"CREATE FUNCTION f(p t%ROWTYPE, q s.t.c%TYPE = 1) RETURNS SETOF t AS $$ SELECT * FROM t "
       "$$ LANGUAGE sql PARALLEL SAFE LEAKPROOF",
       {}},
      {"CREATE FUNCTION f(p t.c%TYPE) RETURNS t.c%TYPE AS $$ BEGIN RETURN p; END $$ "
       "LANGUAGE plpgsql",
       {"f.p -> f.__return__"}},
      {"INSERT INTO r SELECT a %> b AS c, a <->> b AS d, a <<-> b AS e, a <+> b AS f, "
       "a &&& b AS g FROM t",
       {"t.a -> __insert_src__.c", "t.b -> __insert_src__.d", "t.a -> __insert_src__.e",
        "t.b -> __insert_src__.f", "t.a -> __insert_src__.g"}},
      {"INSERT INTO r SELECT a <#> b AS c, a <-> b AS d, a && b AS g, a @> b AS h FROM t",
       {"t.b -> __insert_src__.c", "t.a -> __insert_src__.d", "t.b -> __insert_src__.g",
        "t.a -> __insert_src__.h"}},
      // U&'...' is one string, not a column U and a string.
      {"INSERT INTO r SELECT U&'d\\0061t' AS c, U&'d!0061t' UESCAPE '!' AS e, a FROM t",
       {"t.a -> __insert_src__.a"},
       {"t.U -> __insert_src__.c", "t.u -> __insert_src__.c"}},
      {"INSERT INTO r SELECT a FROM t ORDER BY a USING OPERATOR(pg_catalog.<) NULLS FIRST",
       {"t.a -> __insert_src__.a"}},
      {"INSERT INTO r SELECT a FROM t ORDER BY a USING >", {"t.a -> __insert_src__.a"}},
      // `@ x` is the absolute value of x; `@x` stays a client's placeholder.
      {"INSERT INTO r SELECT @ x AS c FROM t",
       {"t.x -> __insert_src__.c"},
       {"__variables__.x -> __insert_src__.c"}},
  };
  expect_forms("postgres", forms);
}

// Identity options hold their own keywords, such as NOCACHE or INCREMENT BY, and b after them
// shows that the list was closed correctly. PARTITION BY in an outer join may follow the left or
// the right table, and both placements must give the same facts.
TEST(ValidDialectForms, OracleIdentityAndPartitionedJoins) {
  const std::vector<Form> forms = {
      {"CREATE TABLE t (id NUMBER GENERATED ALWAYS AS IDENTITY ( START WITH 1 NOCACHE ), "
       "b NUMBER)",
       {"t.id", "t.b"}},
      {"CREATE TABLE t (id NUMBER GENERATED BY DEFAULT ON NULL AS IDENTITY (START WITH 10 "
       "INCREMENT BY 2 NOCYCLE NOORDER CACHE 20), b NUMBER)",
       {"t.id", "t.b"}},
      {"CREATE VIEW v AS SELECT t1.a, t2.b FROM t1 PARTITION BY (t1.room) RIGHT OUTER JOIN t2 "
       "ON t1.k = t2.k",
       {"t1.a -> __join_0__.a", "t2.b -> __join_0__.b", "__v_src__.b -> v.b"}},
      {"CREATE VIEW v AS SELECT t1.a, t2.b FROM t1 LEFT OUTER JOIN t2 PARTITION BY (t2.room) "
       "ON t1.k = t2.k",
       {"t1.a -> __join_0__.a", "t2.b -> __join_0__.b", "__v_src__.b -> v.b"}},
  };
  expect_forms("oracle", forms);
}

// MATCH_RECOGNIZE forms a step named after its input, __match_recognize__t. The pattern variables
// c and d, and the subset u, stand for rows of t, so FIRST(c.x) leads back to t.x and LAST(u.y) to
// t.y. No table called c, d or u is involved.
TEST(ValidDialectForms, TrinoMatchRecognize) {
  // In the second row the clause has no alias, and the query selects fx directly. fx is a measure
  // of the step, so it must not be looked up as a column of t.
  const std::vector<Form> forms = {
      {"INSERT INTO r SELECT m.a, m.fx, m.ly FROM t MATCH_RECOGNIZE (PARTITION BY a ORDER BY b "
       "MEASURES FIRST(c.x) AS fx, LAST(u.y) AS ly ONE ROW PER MATCH AFTER MATCH SKIP PAST LAST "
       "ROW "
       "PATTERN (c d+) "
       "SUBSET u = (c, d) DEFINE d AS d.x > PREV(d.x)) AS m",
       {"t.x -> __match_recognize__t.fx", "t.y -> __match_recognize__t.ly",
        "t.a -> __match_recognize__t.a", "__insert_src__.fx -> r.fx"}},
      {"INSERT INTO r SELECT a, fx FROM t MATCH_RECOGNIZE (PARTITION BY a ORDER BY b "
       "MEASURES FIRST(c.x) AS fx PATTERN (c d+) DEFINE d AS d.x > PREV(d.x))",
       {"t.x -> __match_recognize__t.fx"},
       {"t.fx -> __insert_src__.fx"}},
  };
  expect_forms("trino", forms);
}

// SELECT * is expanded from the columns that the CREATE TABLE before it declared, which is how a
// and b turn up by name in the INSERT. An option may be given as a key and a value with or without
// an equals sign.
TEST(ValidDialectForms, SparkTableOptions) {
  const std::vector<Form> forms = {
      {"CREATE TABLE t (a int, b string) USING JSON OPTIONS (path '/x/y.json');\n"
       "INSERT INTO u SELECT * FROM t",
       {"t.a -> __insert_src__.a", "__insert_src__.b -> u.b"}},
      {"CREATE TABLE t USING parquet OPTIONS (path = '/x', 'k' 'v') AS SELECT a FROM s",
       kTableFromS},
  };
  expect_forms("spark", forms);
  // Here the options come before LOCATION, and the declared column must be kept.
  expect_forms("databricks", {{"CREATE TABLE t (a int) USING DELTA OPTIONS ('k' = 'v') "
                               "LOCATION '/p'",
                               {"t.a"}}});
}

// EXPLAIN may be followed by a kind and by settings such as indexes = 1; the statement behind them
// gives its usual edges. FROM INFILE makes the file the source, f.csv.*, and the keyword INFILE
// must not be taken for a table. A refreshable view with APPEND TO t ends at t, as other views
// with TO do.
TEST(ValidDialectForms, ClickHouseStatementsAndClauses) {
  // LIMIT 2, 3 BY b and LIMIT 10 are two separate clauses of one query. IN PARTITION stands
  // between the assignment or DELETE and its WHERE, and the condition must still give its
  // whole-row edge. The dictionary's attributes carry words such as EXPRESSION, HIERARCHICAL and
  // INJECTIVE behind their types, and each attribute still has to appear as a column.
  const std::vector<Form> forms = {
      {"EXPLAIN SELECT a FROM s", {"s.a -> __result__.a"}},
      {"EXPLAIN PLAN indexes = 1, actions = 1 INSERT INTO t SELECT a FROM s", kInsertFromS},
      {"EXPLAIN PIPELINE SELECT a FROM s", {"s.a -> __result__.a"}},
      {"ATTACH TABLE t (a UInt32, b String) ENGINE = MergeTree ORDER BY a", {"t.a", "t.b"}},
      {"INSERT INTO r SELECT a, b FROM s ORDER BY a LIMIT 2, 3 BY b LIMIT 10",
       {"s.a -> __insert_src__.a", "__insert_src__.b -> r.b"}},
      {"INSERT INTO r SELECT a FROM s ORDER BY a DESC NULLS LAST COLLATE 'en'",
       {"s.a -> __insert_src__.a"}},
      {"ALTER TABLE t UPDATE x = y + 1 IN PARTITION 202001 WHERE z > 0",
       {"t.y -> t.x", "t.z -> t.*"}},
      {"ALTER TABLE t DELETE IN PARTITION ID '202001' WHERE z > 0", {"t.z -> t.*"}},
      {"DELETE FROM t ON CLUSTER c IN PARTITION 1 WHERE a = 1", {"t.a -> t.*"}},
      {"INSERT INTO t FROM INFILE 'f.csv' COMPRESSION 'gzip' FORMAT CSV",
       {"f.csv.* -> __insert_src__.*", "__insert_src__.* -> t.*"},
       {"INFILE.* -> __insert_src__.*"}},
      {"INSERT INTO TABLE FUNCTION file('f.csv', 'CSV') SELECT a FROM s",
       {"s.a -> __insert_src__.a", "__insert_src__.a -> file.a"}},
      {"CREATE DICTIONARY d (id UInt64, name String DEFAULT '' EXPRESSION upper(n), "
       "p UInt64 HIERARCHICAL INJECTIVE) PRIMARY KEY id SOURCE(MYSQL(PORT 3306 TABLE 't')) "
       "LAYOUT(HASHED()) LIFETIME(MIN 0 MAX 1000)",
       {"d.id", "d.name", "d.p"}},
      {"CREATE LIVE VIEW lv AS SELECT a FROM s", {"__lv_src__.a -> lv.a"}},
      {"CREATE MATERIALIZED VIEW mv REFRESH EVERY 1 HOUR APPEND TO t AS SELECT a FROM s",
       {"s.a -> __t_src__.a", "__t_src__.a -> t.a"}},
  };
  expect_forms("clickhouse", forms);
  // ATTACH TABLE t without a column list has nothing to show, whereas the row above with a list
  // defines t.a and t.b. INSERT with FORMAT CSV and no query names a target but no source, so it
  // draws no edge.
  expect_quiet(
      "clickhouse",
      {"ATTACH TABLE t", "ATTACH DICTIONARY d", "EXISTS TABLE t", "UNDROP TABLE t",
       "INSERT INTO t (a, b) FORMAT CSV", "ALTER TABLE t MOVE PARTITION 202001 TO DISK 'd'",
       "ALTER TABLE t FETCH PARTITION 202001 FROM '/clickhouse/tables/01/t'",
       "ALTER TABLE t ADD STATISTICS a TYPE tdigest", "ALTER TABLE t APPLY DELETED MASK"});
}

// One fault costs only its statement: neither the cutting nor a failed statement spreads
// warnings over the statements around it.
TEST(ValidDialectForms, CuttingKeepsEachStatementWhole) {
  // T-SQL needs no semicolons, so the cut has to come from the words: ALTER COLUMN on a new line
  // continues the ALTER TABLE above it, while another ALTER TABLE or an INSERT starts a new
  // statement. GO ends a batch with or without a semicolon. Steps are numbered through the whole
  // script, so the INSERT after GO is __insert_src__:2.
  expect_forms("tsql",
               {
                   {"CREATE TABLE t (a int, b int);\nALTER TABLE t\nALTER COLUMN a "
                    "VARCHAR(36)\nALTER TABLE t\nDROP COLUMN b",
                    {"t.a"}},
                   {"CREATE TABLE t (a int, b int);\nALTER TABLE t\nALTER COLUMN a VARCHAR(36) "
                    "COLLATE Latin1_General_CI_AS NOT NULL\nALTER TABLE t ALTER COLUMN b int "
                    "SPARSE NULL\nINSERT INTO u SELECT a FROM t",
                    {"t.a -> __insert_src__.a", "__insert_src__.a -> u.a"}},
                   {"INSERT INTO t SELECT a FROM s; GO\nINSERT INTO u SELECT b FROM s;\nGO;",
                    {"__insert_src__.a -> t.a", "s.b -> __insert_src__:2.b"}},
               });
  // sqlcmd's own commands are the client's, as GO is.
  expect_forms("tsql", {{":setvar x y\n:on error exit\nGO\nINSERT INTO r SELECT a FROM t;\n"
                         ":r other.sql\nINSERT INTO u SELECT b FROM t",
                         {"t.a -> __insert_src__.a", "__insert_src__:2.b -> u.b"}}});
  // Scripts made up of client lines alone: nothing is left to parse, and that must not count as a
  // failure.
  expect_quiet("tsql", {"GO;", "GO\nGO;", ":setvar x y"});
  // EXECUTE IMMEDIATE holds its SQL in a string, which is read like a statement, bind marker
  // included. A trigger gives an edge from its table to itself, t -> g, besides the edges of its
  // body. In &owner..t the first dot ends the variable's name and the second separates schema and
  // table; the variable's name, not the value from DEFINE, becomes the schema.
  expect_forms(
      "oracle",
      {
          {"BEGIN EXECUTE IMMEDIATE 'INSERT INTO t SELECT a FROM s WHERE b = :1' USING v; "
           "END;",
           kInsertFromS},
          // A trigger's declarations are its own: none of them warns.
          {"CREATE OR REPLACE TRIGGER g BEFORE INSERT OR UPDATE OF a ON t FOR EACH ROW\n"
           "WHEN (NEW.a > 0)\nDECLARE\n  v NUMBER;\n  w VARCHAR2(10);\n  x DATE := "
           "SYSDATE;\nBEGIN\n  :NEW.a := v;\n  INSERT INTO u SELECT a FROM s;\nEND;",
           {"t -> g", "s.a -> __insert_src__.a", "__insert_src__.a -> u.a"}},
          {"CREATE OR REPLACE TRIGGER g BEFORE INSERT ON t FOR EACH ROW BEGIN :NEW.a := 1; "
           "END;\n/\nINSERT INTO u SELECT a FROM s;",
           {"t -> g", "s.a -> __insert_src__.a"}},
          // Client lines without a semicolon take no statement with them.
          {"DEFINE owner = scott\n@@setup.sql\nINSERT INTO u SELECT a FROM &owner..t;",
           {"owner.t.a -> __insert_src__.a"}},
      });
  expect_quiet("clickhouse", {"TRUNCATE TABLES FROM d ILIKE 'a%'",
                              "TRUNCATE ALL TABLES FROM d NOT ILIKE 'a%' ON CLUSTER c"});
}

// EDITIONABLE, NONEDITIONABLE, FORCE and NO FORCE may stand before VIEW in several mixes and must
// leave the view's facts alone. The materialized view is called v too, so the same constant fits
// it.
TEST(ValidDialectForms, OracleHeadersKeysAndOperands) {
  // USING INDEX may hold a whole CREATE INDEX statement in parentheses, which must neither be cut
  // off as a statement of its own nor hide column b behind it. MOD here is an infix operator, so a
  // feeds the result. &&sch..t gives schema sch like a single ampersand would, while &x stands for
  // a value and must not become column t.x. An INSERT in a packaged procedure gives the same edges
  // as in a standalone one.
  const std::vector<Form> forms = {
      {"CREATE EDITIONABLE VIEW v AS SELECT a FROM t", kViewOfT},
      {"CREATE OR REPLACE NO FORCE VIEW v AS SELECT a FROM t", kViewOfT},
      {"CREATE OR REPLACE FORCE NONEDITIONABLE VIEW v AS SELECT a FROM t", kViewOfT},
      {"CREATE MATERIALIZED VIEW v AS (SELECT a FROM t)", kViewOfT},
      {"CREATE TABLE t (a NUMBER, b NUMBER, CONSTRAINT pk PRIMARY KEY (a) USING INDEX i)",
       {"t.a", "t.b"}},
      {"CREATE TABLE t (a NUMBER, CONSTRAINT pk PRIMARY KEY (a) USING INDEX (CREATE UNIQUE INDEX "
       "i ON t (a)) ENABLE, b NUMBER)",
       {"t.a", "t.b"}},
      {"CREATE TABLE t (a NUMBER, CONSTRAINT pk PRIMARY KEY (a) USING INDEX PCTFREE 10 "
       "TABLESPACE ts, b NUMBER)",
       {"t.a", "t.b"}},
      {"CREATE TABLE t (a NUMBER) INMEMORY NO MEMCOMPRESS NO DUPLICATE", {"t.a"}},
      {"INSERT INTO u SELECT a MOD 2 AS b FROM t", {"t.a -> __insert_src__.b"}},
      {"INSERT INTO u SELECT a FROM &&sch..t WHERE b = &x",
       {"sch.t.a -> __insert_src__.a", "sch.t.b -> __insert_src__.*"},
       {"sch.t.x -> __insert_src__.*"}},
      {"CREATE PROCEDURE p IS b NUMBER := 0; BEGIN INSERT INTO t SELECT a FROM s; END;",
       kInsertFromS},
      {"CREATE OR REPLACE PACKAGE BODY k AS PROCEDURE p IS b NUMBER := 0; BEGIN INSERT INTO t "
       "SELECT a FROM s; END; END k;",
       kInsertFromS},
  };
  expect_forms("oracle", forms);
  // An object type's member and constructor functions are declarations without bodies. ALTER VIEW
  // with COMPILE carries no query, so unlike ALTER VIEW with AS it draws no edge.
  expect_quiet("oracle", {"CREATE TYPE o AS OBJECT (a NUMBER, MEMBER FUNCTION f RETURN NUMBER, "
                          "CONSTRUCTOR FUNCTION o RETURN SELF AS RESULT) NOT FINAL",
                          "ALTER PACKAGE k COMPILE BODY", "ALTER PROCEDURE p COMPILE",
                          "ALTER TRIGGER s.g DISABLE", "ALTER VIEW v COMPILE"});
}

// A flashback query reads the table as it was: the same columns.
TEST(ValidDialectForms, OracleFlashbackQueriesAndCollations) {
  // The alias x follows the AS OF SCN clause, so x.a resolves to t.a only if the clause ends
  // before it. VERSIONS BETWEEN has an AND of its own, and the WHERE after it still gives the
  // filter edge from t.b. The collation clause stands between the view's column list and the AS
  // that opens its query.
  const std::vector<Form> forms = {
      {"INSERT INTO u SELECT a FROM t AS OF TIMESTAMP SYSTIMESTAMP - INTERVAL '1' HOUR",
       {"t.a -> __insert_src__.a"}},
      {"INSERT INTO u SELECT x.a FROM t AS OF SCN 123 x", {"t.a -> __insert_src__.a"}},
      {"INSERT INTO u SELECT a FROM t VERSIONS BETWEEN TIMESTAMP MINVALUE AND MAXVALUE "
       "WHERE b = 1",
       {"t.a -> __insert_src__.a", "t.b -> __insert_src__.*"}},
      {"CREATE OR REPLACE EDITIONABLE VIEW v (a) DEFAULT COLLATION USING_NLS_COMP AS "
       "SELECT a FROM t",
       kViewOfT},
      {"CREATE TABLE t (a NUMBER) DEFAULT COLLATION USING_NLS_COMP", {"t.a"}},
  };
  expect_forms("oracle", forms);
}

// The storage options in WITH mention columns again, in HASH(a), ORDER (a) or a clustered index
// list, and the declared columns must come through unharmed. In EXECUTE AS 'sa' AS the first AS
// belongs to the option and the second opens the procedure's body.
TEST(ValidDialectForms, TsqlStorageOptionsJsonAndRoutineOptions) {
  // NULL ON NULL and ABSENT ON NULL trail the last JSON_ARRAY argument, so b and c must still be
  // seen as arguments. A table variable keeps its @ in the graph: rows enter @t.id through the
  // first insert step and leave through __insert_src__:2.
  const std::vector<Form> forms = {
      {"CREATE TABLE t (a INT, b INT) WITH (CLUSTERED COLUMNSTORE INDEX, DISTRIBUTION = "
       "ROUND_ROBIN)",
       {"t.a", "t.b"}},
      {"CREATE TABLE t (a INT) WITH (CLUSTERED COLUMNSTORE INDEX ORDER (a), DISTRIBUTION = "
       "HASH(a))",
       {"t.a"}},
      {"CREATE TABLE t (a INT) WITH (HEAP, DISTRIBUTION = REPLICATE)", {"t.a"}},
      {"SELECT j.a FROM OPENJSON(ISNULL(@j, '{}'), ISNULL(@p, '$.a')) WITH (a INT) AS j",
       {"j.a -> __result__.a"}},
      {"SELECT JSON_ARRAY('a', b NULL ON NULL) AS j, JSON_ARRAY(c ABSENT ON NULL) AS k FROM t",
       {"t.b -> __result__.j", "t.c -> __result__.k"}},
      {"CREATE PROCEDURE p (@a INT NULL = NULL) WITH ENCRYPTION, RECOMPILE, EXECUTE AS 'sa' AS "
       "INSERT INTO x SELECT a FROM s",
       {"s.a -> __insert_src__.a", "__insert_src__.a -> x.a"}},
      {"CREATE VIEW v WITH SCHEMABINDING, VIEW_METADATA AS SELECT a FROM t", kViewOfT},
      {"CREATE TABLE t (a INT, b INT) WITH (DISTRIBUTION = HASH(a), CLUSTERED INDEX (a DESC, b), "
       "PARTITION (a RANGE RIGHT FOR VALUES (1, 2)))",
       {"t.a", "t.b"}},
      {"CREATE TABLE t WITH (CLUSTERED INDEX (a), DISTRIBUTION = ROUND_ROBIN) AS SELECT a FROM s",
       kTableFromS},
      // A key of its own among the columns, stored as a clustered index.
      {"DECLARE @t TABLE (id INT, b INT, PRIMARY KEY CLUSTERED (id, b DESC));\n"
       "INSERT INTO @t SELECT id, b FROM s;\nINSERT INTO r SELECT id FROM @t",
       {"__insert_src__.id -> @t.id", "@t.id -> __insert_src__:2.id"}},
  };
  expect_forms("tsql", forms);
  // Permissions and constraint switches carry no lineage. Turning SYSTEM_VERSIONING off draws no
  // edge even when a history table is named, in contrast to turning it on, which reads as a copy.
  expect_quiet("tsql", {"REVOKE SELECT ON t FROM u", "REVOKE SELECT ON t TO u CASCADE",
                        "REVOKE EXECUTE ON OBJECT::dbo.p TO u", "DENY SELECT ON t TO u",
                        "ALTER TABLE t NOCHECK CONSTRAINT ALL",
                        "ALTER TABLE t WITH CHECK CHECK CONSTRAINT ALL",
                        "ALTER TABLE t SET (SYSTEM_VERSIONING = OFF (HISTORY_TABLE = h))",
                        "ALTER TABLE t SET (SYSTEM_VERSIONING = OFF)"});
}

// WITH FILL adds rows to close gaps, and INTERPOLATE says how b is filled in them. The rows check
// that b still reaches the insert step from t.b, whether INTERPOLATE stands bare or has a list.
TEST(ValidDialectForms, ClickHouseFillsAppliesAndTypes) {
  // quantiles(0.5, 0.9)(a) has two argument lists, first the levels and then the column, so a must
  // be found in the second. Object('json') is a type that takes a string, and it has to be read
  // both in a column definition and inside CAST.
  const std::vector<Form> forms = {
      {"INSERT INTO r SELECT a, b FROM t ORDER BY a WITH FILL INTERPOLATE",
       {"t.b -> __insert_src__.b"}},
      {"INSERT INTO r SELECT a, b FROM t ORDER BY a WITH FILL STEP 1 INTERPOLATE (b AS b + 1)",
       {"t.b -> __insert_src__.b"}},
      {"INSERT INTO r SELECT a::Time64(3) AS b FROM t", {"t.a -> __insert_src__.b"}},
      {"CREATE TABLE t (a UInt8, o Object('json')) ENGINE = Memory;\n"
       "INSERT INTO r SELECT CAST(a AS Object('json')) AS c FROM t",
       {"t.o", "t.a -> __insert_src__.c"}},
      {"INSERT INTO r SELECT quantiles(0.5, 0.9)(a) AS q FROM t", {"t.a -> __insert_src__.q"}},
  };
  expect_forms("clickhouse", forms);
  // The lambda's parameter is no column.
  expect_forms("clickhouse", {{"SELECT * APPLY(x -> sum(x)) FROM t", {}, {"t.x -> __result__.x"}}});
}

// Lines starting with a backslash belong to the psql client. The data after COPY FROM stdin runs
// up to the line \. and here holds a lone quote, which must not open a string that would swallow
// the INSERT behind it.
TEST(ValidDialectForms, PostgresqlClientLinesStringsAndTables) {
  // Incoming COPY columns are named by position, so the first is stdin._col1 and feeds t.a. COPY
  // TO gives a single edge between the table and STDOUT. Two string literals separated by a line
  // break form one value, and the column a after them must still be found. The typed table lists a
  // with options but no type.
  const std::vector<Form> forms = {
      {"\\set ON_ERROR_STOP on\nCOPY t (a) FROM stdin;\n1\t'x\n\\.\nINSERT INTO u SELECT a FROM s;",
       {"stdin._col1 -> t.a", "s.a -> __insert_src__.a", "__insert_src__.a -> u.a"}},
      {"COPY t TO STDOUT WITH (FORMAT csv, FORCE_QUOTE (a), FORCE_NULL (b))", {"t -> STDOUT"}},
      {"INSERT INTO r SELECT e'a'\n'b' AS c, a FROM t", {"t.a -> __insert_src__.a"}},
      {"INSERT INTO r SELECT f(VARIADIC p => ARRAY[a]) AS c FROM t", {"t.a -> __insert_src__.c"}},
      {"CREATE TABLE t OF typ (a WITH OPTIONS NOT NULL);\nINSERT INTO t SELECT a FROM s",
       kInsertFromS},
      {"CREATE TABLE t (a int, b int, PRIMARY KEY (a) WITH (fillfactor = 70) USING INDEX "
       "TABLESPACE ts)",
       {"t.a", "t.b"}},
      {"CREATE TABLE t (a int PRIMARY KEY USING INDEX TABLESPACE ts, b int)", {"t.a", "t.b"}},
  };
  expect_forms("postgres", forms);
  expect_quiet("postgres", {"REASSIGN OWNED BY a TO b", "\\connect db"});
}

// MariaDB's system-time and period clauses sit in places where a name or alias could stand. FOR
// SYSTEM_TIME after a table reads the same columns as the plain table would.
TEST(ValidDialectForms, MysqlVersionedTablesDeletesAndHandlers) {
  // PERIOD FOR p(a, b) stands among the columns of its table, and the declared columns a, b and c
  // are expected around it. FOR PORTION OF comes between the table and SET, and the assignment c =
  // d + 1 still gives t.d -> t.c. NEXT VALUE FOR s carries no claim about the sequence; the row
  // checks the column after it.
  const std::vector<Form> forms = {
      {"CREATE TABLE t (a int) WITH SYSTEM VERSIONING PARTITION BY SYSTEM_TIME INTERVAL 1 MONTH "
       "PARTITIONS 12",
       {"t.a"}},
      {"CREATE TABLE t (a int) WITH SYSTEM VERSIONING PARTITION BY SYSTEM_TIME LIMIT 1000 "
       "(PARTITION p0 HISTORY, PARTITION pn CURRENT)",
       {"t.a"}},
      {"INSERT INTO r SELECT a FROM t FOR SYSTEM_TIME ALL", {"t.a -> __insert_src__.a"}},
      {"INSERT INTO r SELECT a FROM t FOR SYSTEM_TIME AS OF TIMESTAMP '2020-01-01 00:00:00'",
       {"t.a -> __insert_src__.a"}},
      {"CREATE TABLE t (a date, b date, c int, PERIOD FOR p(a, b))", {"t.a", "t.b", "t.c"}},
      {"UPDATE t FOR PORTION OF p FROM '2020-01-01' TO '2021-01-01' SET c = d + 1", {"t.d -> t.c"}},
      {"SELECT NEXT VALUE FOR s AS n, a FROM t", {"t.a -> __result__.a"}},
  };
  expect_forms("mariadb", forms);
  // GROUP BY may give a direction for each key, with WITH ROLLUP behind the last. A delete target
  // written t.* means the table t, so the filter edge is the same as for a plain name. The
  // handler's body is an empty BEGIN END block; its END must not close the procedure before the
  // INSERT.
  const std::vector<Form> mysql_forms = {
      {"INSERT INTO r SELECT a, count(*) AS n FROM t GROUP BY a DESC", {"t.a -> __insert_src__.a"}},
      {"INSERT INTO r SELECT a, b FROM t GROUP BY a ASC, b DESC WITH ROLLUP",
       {"t.a -> __insert_src__.a", "t.b -> __insert_src__.b"}},
      {"DELETE t.* FROM t JOIN v ON t.id = v.id WHERE v.x = 1", {"v.x -> t.*"}},
      {"CREATE ALGORITHM = MERGE VIEW IF NOT EXISTS v AS SELECT a FROM t", kViewOfT},
      {"CREATE PROCEDURE p() BEGIN DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END; "
       "INSERT INTO t SELECT a FROM s; END",
       kInsertFromS},
  };
  expect_forms("mysql", mysql_forms);
  expect_quiet("mysql", {"ALTER TABLE t DROP FOREIGN KEY IF EXISTS f"});
}

TEST(ValidDialectForms, RedshiftAndHiveForms) {
  // MERGE with REMOVE DUPLICATES has no WHEN branches that name columns, so it reads as a copy of
  // whole rows from s to t. The function's parameter has no name and goes by its position, f.$1;
  // its unnamed output becomes _col1.
  expect_forms("redshift",
               {{"MERGE INTO t USING s ON t.id = s.id REMOVE DUPLICATES",
                 {"s.* -> __insert_src__.*", "__insert_src__.* -> t.*"}},
                {"CREATE FUNCTION f(ANYELEMENT) RETURNS ANYELEMENT STABLE AS $$ SELECT $1 $$ "
                 "LANGUAGE sql",
                 {"f.$1 -> __proc__f._col1"}}});
  // 100M is a sample size, a number with a unit, and has to be read as one. The interval literal
  // is followed by a qualifier of several words, and the alias i and the column a behind it must
  // still be recognized.
  expect_forms("hive",
               {{"INSERT INTO r SELECT a FROM t TABLESAMPLE(100M)", {"t.a -> __insert_src__.a"}},
                {"INSERT INTO r SELECT INTERVAL '1-2' YEAR TO MONTH AS i, a FROM t",
                 {"t.a -> __insert_src__.a"}}});
}

TEST(ValidDialectForms, DerivedTablesOfTableCopiesAndOutputRows) {
  // CREATE TABLE AS remote(...) is expected to show both tables as whole-row columns, db.s.* and
  // t.*, with the source given either as two names or as one string 'db.s'. CLONE AS copies the
  // data too, so it gives edges through the step __t_src__.
  expect_forms("clickhouse",
               {{"CREATE TABLE t ON CLUSTER c AS remote('h', db, s) ENGINE = Distributed(c, db, s)",
                 {"db.s.*", "t.*"}},
                {"CREATE TABLE t AS remote('h', 'db.s')", {"db.s.*", "t.*"}},
                {"CREATE TABLE t CLONE AS s", {"s.* -> __t_src__.*", "__t_src__.* -> t.*"}}});
  // The s3 call names a file and no table, so in contrast to remote it has no source table to
  // show, and no edge may come of it.
  expect_quiet("clickhouse", {"CREATE TABLE t AS s3('https://x/y.csv', 'CSV')"});
  // The derived table's columns are the OUTPUT list's, read from the statement's target.
  expect_forms(
      "tsql",
      {{"SELECT x.a FROM (DELETE t OUTPUT deleted.a) AS x", {"t.a -> x.a", "x.a -> __result__.a"}},
       {"INSERT INTO u SELECT x.a FROM (DELETE FROM t OUTPUT deleted.a WHERE b = 1) "
        "AS x",
        {"t.a -> x.a", "t.b -> x.*", "__insert_src__.a -> u.a"}},
       {"INSERT INTO u SELECT x.a, x.b FROM (UPDATE t SET a = c OUTPUT inserted.a, "
        "deleted.a AS b) x",
        {"t.a -> x.a", "t.a -> x.b"}}});
}

}  // namespace
}  // namespace ostrel::lineage::resolver
