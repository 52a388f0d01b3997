/*
 * Runs PostgreSQL CREATE statements, and two ALTER ones, through the test fixture and compares the
 * parsed tree, printed as text, with expected text. The small string helpers below nest inside one
 * another to build that text, so argument order, commas and omitted arguments count as much as the
 * values. Groups of similar statements sit in tables of SQL and expected tree, walked by one loop.
 * Where reports matter too, the test also looks at the diagnostics: some must be absent, and an
 * earlier statement's error must survive. A prepared statement lasts for one parse, so PREPARE and
 * the EXECUTE that uses it go in together as one SQL text.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql_test_util.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser::dialects::postgresql_test {
namespace {

// The printed form of an unquoted identifier. A name that prints with quoted=true, such as the
// operator ===, has to be spelled out in the test instead, and nothing in the name is escaped.
std::string ident(std::string_view name) {
  return "Identifier(this=\"" + std::string(name) + "\")";
}

// `name` is a whole printed node, not a bare word, and `rest` is ready-made argument text such as
// "expression=...". With `rest` empty no trailing comma is added, which matches how the dump
// leaves out arguments that are not set.
std::string create(std::string_view kind, const std::string& name, const std::string& rest = "") {
  return "Create(this=" + name + ", kind=\"" + std::string(kind) + "\"" +
         (rest.empty() ? "" : ", " + rest) + ")";
}

// The tree that parse_pg_create_temp_table builds. `name` is itself a printed table, so the result
// has a Table inside a Table: the parser wraps what parse_table_parts returns in another Table
// node. `columns` and `query` drop out entirely when empty, as a table without a column list or
// source query prints neither.
std::string temp_table(const std::string& name, const std::string& columns,
                       const std::string& query = "") {
  return "Create(this=Schema(this=Table(this=" + name + ")" +
         (columns.empty() ? "" : ", expressions=[" + columns + "]") + "), kind=\"TABLE\"" +
         (query.empty() ? "" : ", expression=" + query) +
         ", properties=Properties(expressions=[TemporaryProperty()]))";
}

bool mentions(const std::vector<std::string>& lines, std::string_view text) {
  // True when one line contains the text anywhere; an empty list gives false.
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST_F(CustomPostgresTest, CreateTableAsTable) {
  // The two spellings give different trees: the plain one becomes SELECT * FROM s.t1, while the
  // one with IF NOT EXISTS and WITH NO DATA keeps the table itself as the expression. Both still
  // name the source table.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CREATE TABLE t2 AS TABLE s.t1",
       create("TABLE", table("t2"),
              "expression=Select(expressions=[Star()], from_=From(this=Table(this=" + ident("t1") +
                  ", db=" + ident("s") + ")))")},
      {"CREATE TABLE IF NOT EXISTS t2 AS TABLE t1 WITH NO DATA",
       create("TABLE", table("t2"), "expression=" + table("t1"))},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;
}

// The column list of PARTITION OF leaves nothing in the tree, while the parent table and the
// bounds are kept. A FROM ... TO range prints as two literal lists, and a DEFAULT partition as the
// bare word DEFAULT.
TEST_F(CustomPostgresTest, PartitionOfWithOptionsColumns) {
  std::vector<std::string> diagnostics;
  EXPECT_EQ(dump("CREATE TABLE m_2024 PARTITION OF measurements (city_id WITH OPTIONS NOT NULL) "
                 "FOR VALUES FROM ('2024-01-01') TO ('2025-01-01')",
                 &diagnostics),
            create("TABLE", table("m_2024"),
                   "properties=Properties(expressions=[PartitionedOfProperty(this=" +
                       table("measurements") +
                       ", expression=PartitionBoundSpec(from_expressions=[Literal(this="
                       "\"2024-01-01\", is_string=true)], to_expressions=[Literal(this="
                       "\"2025-01-01\", is_string=true)]))])"));
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();

  // Nested parentheses are skipped whole; a qualified parent keeps its schema.
  EXPECT_EQ(
      dump("CREATE TABLE m PARTITION OF s.p (c WITH OPTIONS DEFAULT (1)) DEFAULT"),
      create("TABLE", table("m"),
             "properties=Properties(expressions=[PartitionedOfProperty(this=Table(this=" +
                 ident("p") + ", db=" + ident("s") + "), expression=Var(this=\"DEFAULT\"))])"));

  // An earlier statement's error stays reported after the repair.
  diagnostics.clear();
  // Only the diagnostics are wanted here, so the returned tree text is dropped. The faulty SELECT
  // comes first so that its report already exists when the CREATE after it is read.
  dump(
      "SELECT 1 2; "
      "CREATE TABLE m PARTITION OF p (c WITH OPTIONS NOT NULL) DEFAULT",
      &diagnostics);
  // The count is exact: losing the first statement's report fails the test, and so does an
  // additional report from the CREATE.
  EXPECT_EQ(std::count_if(diagnostics.begin(), diagnostics.end(),
                          [](const std::string& line) {
                            return line.find("Unexpected token") != std::string::npos;
                          }),
            2);
}

// Objects created inside CREATE SCHEMA form a list under `expression`, in source order. Their
// tables are not given the schema's name: t stays plain t, not s.t.
TEST_F(CustomPostgresTest, CreateSchemaWithObjects) {
  // CREATE INDEX ON t has no index name, so the node starts at `table` with no `this`.
  const std::string index_on_t =
      "Index(table=" + table("t") +
      ", params=IndexParameters(columns=[Ordered(this=Column(this=" + ident("a") + "))]))";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CREATE SCHEMA s CREATE TABLE t (a int) CREATE INDEX ON t (a)",
       create("SCHEMA", table("s"),
              "expression=[" +
                  create("TABLE", "Schema(this=" + table("t") + ", expressions=[ColumnDef(this=" +
                                      ident("a") + ", kind=DataType(this=\"INT\"))])") +
                  ", " + create("INDEX", index_on_t) + "]")},
      {"CREATE SCHEMA s CREATE UNIQUE INDEX i ON t (a)",
       create("SCHEMA", table("s"),
              "expression=[" +
                  create("INDEX", "Index(this=" + ident("i") + ", table=" + table("t") +
                                      ", unique=true, params=IndexParameters(columns=[Ordered("
                                      "this=Column(this=" +
                                      ident("a") + "))]))") +
                  "]")},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;

  // An object kind that is not known ends the list without spoiling the schema: the CREATE SCHEMA
  // node remains, with no expression.
  Parsed unknown = parse("CREATE SCHEMA s CREATE FOO x");
  EXPECT_EQ(unknown.first()->dump(), create("SCHEMA", table("s")));
}

TEST_F(CustomPostgresTest, PostgresSpecificCreateKinds) {
  // Many clauses are read past without a trace, such as CONCURRENTLY and ONLY of an index, the
  // CHECK of a domain or the FOR TABLE of a publication. Role options are kept as one string
  // without the leading WITH, so "WITH LOGIN CONNECTION LIMIT 5" becomes "LOGIN CONNECTION LIMIT
  // 5". Kinds of several words, such as TEXT SEARCH CONFIGURATION, stay whole in `kind`.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CREATE OPERATOR === (LEFTARG = int4, RIGHTARG = int4, PROCEDURE = int4eq)",
       create("OPERATOR", "Identifier(this=\"===\", quoted=true)",
              "expression=" + ident("int4eq"))},
      {"CREATE OPERATOR myschema.+ (FUNCTION = f)",
       create("OPERATOR", "Identifier(this=\"myschema.+\", quoted=true)")},
      {"CREATE ROLE app WITH LOGIN CONNECTION LIMIT 5",
       create("ROLE", table("app"),
              "expression=Literal(this=\"LOGIN CONNECTION LIMIT 5\", is_string=true)")},
      {"CREATE ROLE r", create("ROLE", table("r"))},
      {"CREATE UNIQUE INDEX CONCURRENTLY i ON ONLY t (a)",
       create("INDEX", "Index(this=" + ident("i") + ", table=" + table("t") +
                           ", unique=true, params=IndexParameters(columns=[Ordered(this=Column("
                           "this=" +
                           ident("a") + "))]))")},
      {"CREATE EXTENSION IF NOT EXISTS hstore", create("EXTENSION", "Var(this=\"hstore\")")},
      {"CREATE TEXT SEARCH CONFIGURATION cfg (PARSER = default)",
       create("TEXT SEARCH CONFIGURATION",
              "Schema(this=" + table("cfg") + ", expressions=[Identifier(this=\"PARSER\")])")},
      {"CREATE EVENT TRIGGER et ON ddl_command_start EXECUTE FUNCTION f()",
       create("EVENT TRIGGER", table("et"))},
      {"CREATE RECURSIVE VIEW nums (n) AS VALUES (1) UNION ALL SELECT n + 1 FROM nums WHERE n < 5",
       create("RECURSIVE VIEW",
              "Schema(this=" + table("nums") + ", expressions=[" + ident("n") + "])",
              "expression=Union(this=Values(expressions=[Tuple(expressions=[Literal(this=\"1\")])"
              "]), expression=Select(expressions=[Add(this=Column(this=" +
                  ident("n") + "), expression=Literal(this=\"1\"))], from_=From(this=" +
                  table("nums") + "), where=Where(this=LT(this=Column(this=" + ident("n") +
                  "), expression=Literal(this=\"5\")))))")},
      {"CREATE DOMAIN d AS int CHECK (VALUE > 0)",
       create("DOMAIN", table("d"), "expression=DataType(this=\"INT\")")},
      {"CREATE PUBLICATION pub FOR TABLE t", create("PUBLICATION", table("pub"))},
      {"CREATE ACCESS METHOD am TYPE TABLE HANDLER h", create("ACCESS METHOD", table("am"))},
      {"CREATE TRANSFORM FOR hstore LANGUAGE plpython3u (FROM SQL WITH FUNCTION f(internal))",
       create("TRANSFORM", table("hstore"))},
  };
  // A failed EXPECT does not stop the loop, so the SQL is streamed to show which case broke.
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;
}

TEST_F(CustomPostgresTest, ValidCreateStatementsAreReadWithoutErrors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA public CASCADE",
       create("EXTENSION", "Var(this=\"pgcrypto\")")},
      {"CREATE FUNCTION f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$",
       create("FUNCTION", "Schema(this=" + table("f") + ")")},
      {"CREATE TABLESPACE ts OWNER bob LOCATION '/data'", create("TABLESPACE", table("ts"))},
      {"CREATE AGGREGATE myavg(integer) (SFUNC = int4_avg_accum, STYPE = _int8)",
       create("AGGREGATE",
              "Schema(this=" + table("myavg") + ", expressions=[" + ident("integer") + "])")},
      {"CREATE FOREIGN TABLE ft (a int) SERVER s",
       create("FOREIGN TABLE", "Schema(this=" + table("ft") + ", expressions=[ColumnDef(this=" +
                                   ident("a") + ", kind=DataType(this=\"INT\"))])")},
      // Storage parameters are name = value pairs; the query after them is kept.
      {"CREATE MATERIALIZED VIEW mv WITH (fillfactor = 70) AS SELECT a FROM t WITH NO DATA",
       create("MATERIALIZED VIEW", table("mv"),
              "expression=Select(expressions=[Column(this=" + ident("a") +
                  ")], from_=From(this=" + table("t") + "))")},
  };
  static const Regex kErrorLine(R"(\. Line \d+, Col: \d+\.$)");
  for (const auto& [sql, expected] : cases) {
    Parsed parsed = parse(sql);
    EXPECT_EQ(parsed.first()->dump(), expected) << sql;
    for (const std::string& line : parsed.diagnostics) {
      EXPECT_FALSE(kErrorLine.search(line)) << sql << ": " << line;
    }
  }
}

TEST_F(CustomPostgresTest, RoleOptionsNeverCarryPasswords) {
  // The word PASSWORD stays and the string after it goes, while later options survive: VALID UNTIL
  // keeps its date. PASSWORD NULL keeps NULL, which is a keyword and not a password. In the
  // OPTIONS list the kept text stops at the word password. The ALTER statements keep only the name
  // and the kind.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CREATE ROLE app WITH LOGIN PASSWORD 'hunter2' VALID UNTIL '2030-01-01'",
       create(
           "ROLE", table("app"),
           "expression=Literal(this=\"LOGIN PASSWORD VALID UNTIL 2030-01-01\", is_string=true)")},
      {"CREATE USER u ENCRYPTED PASSWORD 'hunter2'",
       create("USER", table("u"),
              "expression=Literal(this=\"ENCRYPTED PASSWORD\", is_string=true)")},
      {"CREATE ROLE r PASSWORD NULL",
       create("ROLE", table("r"), "expression=Literal(this=\"PASSWORD NULL\", is_string=true)")},
      {"CREATE USER MAPPING FOR bob SERVER s OPTIONS (user 'bob', password 'hunter2')",
       create("USER", table("MAPPING"),
              "expression=Literal(this=\"FOR bob SERVER s OPTIONS ( user bob , password\", "
              "is_string=true)")},
      {"ALTER ROLE bob WITH PASSWORD 'hunter2'", "Alter(this=" + table("bob") + ", kind=\"ROLE\")"},
      {"ALTER USER bob PASSWORD 'hunter2' VALID UNTIL 'infinity'",
       "Alter(this=" + table("bob") + ", kind=\"USER\")"},
  };
  for (const auto& [sql, expected] : cases) {
    Parsed parsed = parse(sql);
    EXPECT_EQ(parsed.first()->dump(), expected) << sql;
    // The tree is not the only way out for a password: reports quote the statement, so they are
    // searched as well.
    EXPECT_FALSE(mentions(parsed.diagnostics, "hunter2")) << sql;
  }
}

TEST_F(CustomPostgresTest, TemporaryTables) {
  const std::string columns_ab = "ColumnDef(this=" + ident("a") +
                                 ", kind=DataType(this=\"INT\")), ColumnDef(this=" + ident("b") +
                                 ", kind=DataType(this=\"TEXT\"))";
  // ON COMMIT DROP adds nothing to the tree. In the last case no parenthesis follows t, so the
  // columns are empty; DROP is stepped over, AS is followed by SELECT, and that query becomes the
  // expression. WITH NO DATA leaves no mark.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CREATE TEMP TABLE t (a int, b text) ON COMMIT DROP", temp_table(table("t"), columns_ab)},
      {"CREATE TEMPORARY TABLE IF NOT EXISTS t ON COMMIT DROP", temp_table(table("t"), "")},
      {"CREATE TEMP TABLE t ON COMMIT DROP AS SELECT a FROM src WITH NO DATA",
       temp_table(table("t"), "",
                  "Select(expressions=[Column(this=" + ident("a") +
                      ")], from_=From(this=" + table("src") + "))")},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;
}

TEST_F(CustomPostgresTest, TemporaryTableFromPreparedStatement) {
  // Ends in a semicolon and a space so that a CREATE can be appended. The quoted '$1' looks like a
  // parameter but is plain text, and must come through unchanged.
  const std::string prepare =
      "PREPARE recent(int, text) AS SELECT id FROM users WHERE age > $1 AND city = $2 AND "
      "note = '$1'; ";
  // The WHERE after $1 became 30 and $2 became 'Oslo'. The two ANDs nest to the left, and the note
  // is still compared with the string "$1".
  const std::string where_age_30 =
      "Select(expressions=[Column(this=" + ident("id") + ")], from_=From(this=" + table("users") +
      "), where=Where(this=And(this=And(this=GT(this=Column(this=" + ident("age") +
      "), expression=Literal(this=\"30\")), expression=EQ(this=Column(this=" + ident("city") +
      "), expression=Literal(this=\"Oslo\", is_string=true))), expression=EQ(this=Column(this=" +
      ident("note") + "), expression=Literal(this=\"$1\", is_string=true)))))";
  // RECENT in capitals finds the statement stored as recent, because the name is lower-cased
  // before the lookup. The arguments are parsed as "SELECT 30, 'Oslo'", and the string is put back
  // with its quotes, so it stays a literal and does not turn into a column.
  std::vector<std::string> out =
      dumps(prepare + "CREATE TEMP TABLE r ON COMMIT DROP AS EXECUTE RECENT(30, 'Oslo')");
  // Two statements give two dumps, the PREPARE first. This is an ASSERT because the next line
  // indexes out[1].
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], temp_table(table("r"), "", where_age_30));

  // An argument with its own parentheses is kept whole.
  out = dumps(prepare + "CREATE TEMP TABLE r ON COMMIT DROP AS EXECUTE recent(abs(-30), 'Oslo')");
  // The parenthesis depth runs 1, 2, 1, 0, so the one closing abs does not end the argument list.
  // Only this part of the tree is compared; out.back() is the CREATE.
  EXPECT_NE(out.back().find("expression=Abs(this=Neg(this=Literal(this=\"30\")))"),
            std::string::npos)
      << out.back();

  // $1 never rewrites the start of $10.
  out = dumps(
      "PREPARE q AS SELECT $1, $10 FROM t; "
      "CREATE TEMP TABLE r ON COMMIT DROP AS EXECUTE q(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)");
  EXPECT_NE(out.back().find("Select(expressions=[Literal(this=\"1\"), Literal(this=\"10\")]"),
            std::string::npos)
      << out.back();

  // Unknown statement: no source, no error.
  Parsed unknown = parse("CREATE TEMP TABLE r ON COMMIT DROP AS EXECUTE other(1)");
  // The arguments are consumed before the name is looked up, so an unknown name leaves no stray
  // tokens behind. The query is then null and the table prints without an expression.
  EXPECT_EQ(unknown.first()->dump(), temp_table(table("r"), ""));
  EXPECT_FALSE(mentions(unknown.diagnostics, "Unexpected token"));
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects::postgresql_test
