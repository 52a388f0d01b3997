// The PostgreSQL adapter: the TABLESPACE rewrite and the rework of the parsed statements.
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/dialects/postgresql/adapter.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::parser {
namespace {

// Both texts are compared character by character, so the expected one also fixes which blanks and
// line breaks survive.
struct RewriteCase {
  std::string input;
  std::string expected;
};

class PostgresTablespace : public testing::TestWithParam<RewriteCase> {};

// Calls preprocess_sql directly, without a parse, so the inputs need not be complete or valid
// statements.
TEST_P(PostgresTablespace, DropsStorageClausesOnly) {
  const PostgreSQLAdapter adapter;
  const std::string once = adapter.preprocess_sql(GetParam().input);
  EXPECT_EQ(once, GetParam().expected);
  // A second pass must change nothing: what the first pass leaves may not look like a storage
  // clause again.
  EXPECT_EQ(adapter.preprocess_sql(once), once);
}

// The blanks in front of a clause go with it and those behind it stay: "(a int)\n  tablespace
// fast\n;" becomes "(a int)\n;". USING INDEX goes too when the tablespace is all it introduces.
// The later cases must come back untouched, as the words there are a name, another statement's
// syntax, or text in a literal, comment or dollar-quoted body. The lone TABLESPACE fast shows that
// the words alone, with no CREATE or constraint before them, are not enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostgresTablespace,
    testing::Values(
        RewriteCase{"CREATE TABLE t (a int) TABLESPACE fast;", "CREATE TABLE t (a int);"},
        RewriteCase{"CREATE TABLE t (a int)\n  tablespace fast\n;", "CREATE TABLE t (a int)\n;"},
        RewriteCase{"CREATE INDEX i ON t (a) WITH (fillfactor = 70) TABLESPACE idx WHERE a > 0",
                    "CREATE INDEX i ON t (a) WITH (fillfactor = 70) WHERE a > 0"},
        RewriteCase{"ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a) USING INDEX TABLESPACE idx;",
                    "ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a);"},
        RewriteCase{"CREATE TABLE t (a int PRIMARY KEY USING INDEX TABLESPACE idx, PRIMARY KEY (a) "
                    "WITH (fillfactor = 70) USING INDEX TABLESPACE idx)",
                    "CREATE TABLE t (a int PRIMARY KEY, PRIMARY KEY (a) WITH (fillfactor = 70))"},
        RewriteCase{"CREATE MATERIALIZED VIEW mv TABLESPACE fast AS SELECT a FROM t",
                    "CREATE MATERIALIZED VIEW mv AS SELECT a FROM t"},
        RewriteCase{"TABLESPACE fast", "TABLESPACE fast"},
        // Statements about tablespaces and columns named tablespace are no storage clauses.
        RewriteCase{"CREATE TABLESPACE fast LOCATION '/ssd'; DROP TABLESPACE fast;",
                    "CREATE TABLESPACE fast LOCATION '/ssd'; DROP TABLESPACE fast;"},
        RewriteCase{"ALTER TABLE t SET TABLESPACE fast", "ALTER TABLE t SET TABLESPACE fast"},
        RewriteCase{"SELECT schemaname, tablespace FROM pg_tables WHERE tablespace IS NULL",
                    "SELECT schemaname, tablespace FROM pg_tables WHERE tablespace IS NULL"},
        RewriteCase{"CREATE VIEW v AS SELECT spcname tablespace FROM pg_tablespace",
                    "CREATE VIEW v AS SELECT spcname tablespace FROM pg_tablespace"},
        RewriteCase{
            "CREATE TABLE t (a text DEFAULT ' TABLESPACE z') /* TABLESPACE x */ -- TABLESPACE y\n"
            "  TABLESPACE w",
            "CREATE TABLE t (a text DEFAULT ' TABLESPACE z') /* TABLESPACE x */ -- TABLESPACE y"},
        RewriteCase{
            "CREATE FUNCTION f() RETURNS void AS $$ CREATE TABLE x (a int) TABLESPACE y $$;",
            "CREATE FUNCTION f() RETURNS void AS $$ CREATE TABLE x (a int) TABLESPACE y $$;"}));

// Renders each tree back to SQL, so expectations are written in the generator's spelling, not the
// script's: integer comes back as INT and a :: cast as CAST. Each pointer is dereferenced, so it
// suits only scripts without empty statements.
std::vector<std::string> sqls(const NormalizedAST& record) {
  std::vector<std::string> out;
  for (const sqlkit::Expr* statement : record.statements) out.push_back(statement->sql("postgres"));
  return out;
}

// The label is both the text shown on a failure and the source of the test's name, so it must stay
// unique within the suite.
struct ReworkCase {
  const char* label;
  std::string script;
  std::vector<std::string> statements;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReworkCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ReworkCase& c, std::ostream* os) { *os << c.label; }

class PostgresRework : public testing::TestWithParam<ReworkCase> {};

// Goes through the registry rather than the adapter, so alias lookup, text rewrite, parse and
// rework are tested together.
TEST_P(PostgresRework, GivesTheStatements) {
  // The adapter lists this alias as "opengauss"; the mixed case here checks that lookup ignores
  // case.
  const NormalizedAST record = get_default_registry()->parse(GetParam().script, "openGauss");
  EXPECT_EQ(sqls(record), GetParam().statements);
  // The record carries the adapter's own name, not the alias asked for.
  EXPECT_EQ(record.dialect, "postgres");
  // The script is kept as it was given, before any rewrite: in the tablespace case the statement
  // loses TABLESPACE fast while raw_sql still has it.
  EXPECT_EQ(record.raw_sql, GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostgresRework,
    testing::Values(
        ReworkCase{"table shorthand",
                   "SELECT 1; table orders; TABLE items",
                   {"SELECT 1", "SELECT * FROM orders", "SELECT * FROM items"}},
        ReworkCase{"schema elements",
                   "CREATE SCHEMA sales CREATE TABLE orders (id INT) CREATE VIEW v AS SELECT id "
                   "FROM orders",
                   {"CREATE SCHEMA sales", "CREATE TABLE sales.orders (id INT)",
                    "CREATE VIEW sales.v AS SELECT id FROM sales.orders"}},
        ReworkCase{"element with its own schema",
                   "CREATE SCHEMA sales CREATE TABLE other.t (id INT) CREATE VIEW other.v AS "
                   "SELECT id FROM t",
                   {"CREATE SCHEMA sales", "CREATE TABLE other.t (id INT)",
                    "CREATE VIEW other.v AS SELECT id FROM sales.t"}},
        ReworkCase{"schema without elements", "CREATE SCHEMA sales", {"CREATE SCHEMA sales"}},
        // A view's unqualified tables are the current schema's, not the view's.
        ReworkCase{"view bodies",
                   "CREATE VIEW s.v AS SELECT * FROM t JOIN u.w ON t.a = w.a; CREATE VIEW v AS "
                   "SELECT * FROM t",
                   {"CREATE VIEW s.v AS SELECT * FROM t JOIN u.w ON t.a = w.a",
                    "CREATE VIEW v AS SELECT * FROM t"}},
        ReworkCase{"tablespace clause",
                   "CREATE TABLE t (a INT) TABLESPACE fast",
                   {"CREATE TABLE t (a INT)"}}),
    [](const testing::TestParamInfo<ReworkCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "table
      // shorthand" becomes table_shorthand. Two labels that differ only in punctuation would
      // collide.
      std::string name;
      for (const char* c = info.param.label; *c != '\0'; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

// Text as pg_dump writes it, with the storage clauses of a hand-tuned schema.
constexpr std::string_view kDumpScript = R"sql(--
-- PostgreSQL database dump
--

SET statement_timeout = 0;
SET client_encoding = 'UTF8';
SELECT pg_catalog.set_config('search_path', '', false);
SET default_tablespace = '';

CREATE SCHEMA sales;

ALTER SCHEMA sales OWNER TO app;

--
-- Name: orders; Type: TABLE; Schema: sales; Owner: app
--

CREATE TABLE sales.orders (
    id integer NOT NULL,
    customer_id integer,
    amount numeric(10,2),
    note text DEFAULT 'kept in TABLESPACE fast'
)
TABLESPACE fast;

ALTER TABLE sales.orders OWNER TO app;

CREATE SEQUENCE sales.orders_id_seq
    AS integer
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1;

ALTER SEQUENCE sales.orders_id_seq OWNED BY sales.orders.id;

--
-- Name: big_orders; Type: VIEW; Schema: sales; Owner: app
--

CREATE VIEW sales.big_orders AS
 SELECT o.id,
    o.amount
   FROM orders o
  WHERE (o.amount > (1000)::numeric);

TABLE big_orders;

ALTER TABLE ONLY sales.orders
    ADD CONSTRAINT orders_pkey PRIMARY KEY (id) USING INDEX TABLESPACE idx;

CREATE INDEX orders_customer_idx ON sales.orders USING btree (customer_id) TABLESPACE idx;

--
-- PostgreSQL database dump complete
--
)sql";

// Runs a whole dump through the registry, where comments, literals and storage clauses meet in one
// text. It checks the statements the adapter touches and the total count.
TEST(PostgresScript, ParsesAPgDumpTextStatementByStatement) {
  const NormalizedAST record = get_default_registry()->parse(kDumpScript, "postgresql");
  // Each warning is reported as a failure of its own, with its code and fragment. ADD_FAILURE does
  // not stop the test, so one run lists them all.
  for (const ParseWarning& warning : record.warnings) {
    ADD_FAILURE() << warning.code << ": " << warning.message << " in " << warning.sql_fragment;
  }
  // The script has fourteen statements ending in a semicolon. CREATE SCHEMA sales has no elements
  // here, so it expands to nothing more, and the indexes below follow the order of the script from
  // 0.
  const std::vector<std::string> statements = sqls(record);
  // The trailing comment comes back as a statement of its own.
  ASSERT_EQ(statements.size(), 15u);
  // The size check above is an ASSERT, so these indexes are reached only when they exist. The
  // clause after the column list is gone, but the same words in the default of note survive
  // because they are inside a literal. The comment lines before the statement come back in front
  // of it.
  EXPECT_EQ(statements[6],
            "/* Name: orders; Type: TABLE; Schema: sales; Owner: app */ CREATE TABLE sales.orders "
            "(id INT NOT NULL, customer_id INT, amount DECIMAL(10, 2), "
            "note TEXT DEFAULT 'kept in TABLESPACE fast')");
  // orders stays unqualified although the view is in sales: the view is a statement of its own,
  // not an element of the CREATE SCHEMA.
  EXPECT_EQ(statements[10],
            "/* Name: big_orders; Type: VIEW; Schema: sales; Owner: app */ CREATE VIEW "
            "sales.big_orders AS SELECT o.id, o.amount FROM orders AS o WHERE "
            "(o.amount > CAST((1000) AS DECIMAL))");
  EXPECT_EQ(statements[11], "SELECT * FROM big_orders");
  // USING INDEX goes together with its tablespace; left behind, it would introduce nothing.
  EXPECT_EQ(statements[12],
            "ALTER TABLE ONLY sales.orders ADD CONSTRAINT orders_pkey PRIMARY KEY (id)");
  // Here USING names the index method, so it stays and only the clause at the end is dropped.
  EXPECT_EQ(statements[13],
            "CREATE INDEX orders_customer_idx ON sales.orders USING btree(customer_id)");
  EXPECT_EQ(record.raw_sql, kDumpScript);
}

}  // namespace
}  // namespace ostrel::lineage::parser
