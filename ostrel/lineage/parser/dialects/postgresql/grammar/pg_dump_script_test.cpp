// A script as pg_dump writes it parses statement by statement: every statement read to its end,
// none left as an opaque Command.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql_test_util.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser::dialects::postgresql_test {
namespace {

// The function and DO bodies contain semicolons inside dollar quotes, which must not end the
// statement around them. The first COPY has the reverse trap: its $$ pairs sit inside a quoted
// file name and must not open a body. The script also ends in comment lines after the last
// semicolon.
constexpr std::string_view kDumpScript = R"sql(--
-- PostgreSQL database dump
--

-- Dumped from database version 16.2
-- Dumped by pg_dump version 16.2

SET statement_timeout = 0;
SET lock_timeout = 0;
SET client_encoding = 'UTF8';
SET standard_conforming_strings = on;
SELECT pg_catalog.set_config('search_path', '', false);
SET check_function_bodies = false;
SET xmloption = content;
SET client_min_messages = warning;
SET row_security = off;

CREATE SCHEMA sales;

ALTER SCHEMA sales OWNER TO app;

CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA public;

COMMENT ON EXTENSION pgcrypto IS 'cryptographic functions';

CREATE FUNCTION sales.touch_updated() RETURNS trigger
    LANGUAGE plpgsql
    AS $$
BEGIN
  NEW.updated_at := now();
  RETURN NEW;
END;
$$;

ALTER FUNCTION sales.touch_updated() OWNER TO app;

SET default_tablespace = '';

SET default_table_access_method = heap;

CREATE TABLE sales.orders (
    id integer NOT NULL,
    customer_id integer,
    amount numeric(10,2),
    ordered_at date NOT NULL,
    updated_at timestamp with time zone
)
PARTITION BY RANGE (ordered_at);

ALTER TABLE sales.orders OWNER TO app;

CREATE TABLE sales.orders_2024 (
    id integer NOT NULL,
    customer_id integer,
    amount numeric(10,2),
    ordered_at date NOT NULL,
    updated_at timestamp with time zone
);

ALTER TABLE ONLY sales.orders ATTACH PARTITION sales.orders_2024 FOR VALUES FROM ('2024-01-01') TO ('2025-01-01');

CREATE SEQUENCE sales.orders_id_seq
    AS integer
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1;

ALTER SEQUENCE sales.orders_id_seq OWNED BY sales.orders.id;

ALTER TABLE ONLY sales.orders ALTER COLUMN id SET DEFAULT nextval('sales.orders_id_seq'::regclass);

CREATE VIEW sales.big_orders AS
 SELECT id,
    amount
   FROM sales.orders
  WHERE (amount > (1000)::numeric);

COPY sales.orders_2024 (id, customer_id, amount, ordered_at, updated_at) FROM '$$PATH$$/3350.dat';

SELECT pg_catalog.setval('sales.orders_id_seq', 42, true);

ALTER TABLE ONLY sales.orders
    ADD CONSTRAINT orders_pkey PRIMARY KEY (id, ordered_at);

CREATE INDEX orders_customer_idx ON sales.orders USING btree (customer_id);

CREATE TRIGGER orders_touch BEFORE UPDATE ON sales.orders FOR EACH ROW EXECUTE FUNCTION sales.touch_updated();

DO $$ BEGIN RAISE NOTICE 'restored'; END $$;

COPY sales.orders TO '/tmp/orders.csv' WITH (FORMAT csv, HEADER true);

GRANT USAGE ON SCHEMA sales TO reporting;

GRANT SELECT ON TABLE sales.orders TO reporting;

REVOKE ALL ON SCHEMA public FROM PUBLIC;

--
-- PostgreSQL database dump complete
--
)sql";

// The whole script goes through one parse call at level WARN, with the errors collected in
// diagnostics. The test then looks at the result three ways: the class of each statement, the
// wording of the errors, and the details of one ATTACH PARTITION.
TEST_F(CustomPostgresTest, PgDumpScriptParsesStatementByStatement) {
  std::vector<std::string> diagnostics;
  sqlkit::ParseResult result =
      sqlkit::parse(kDumpScript, kDialect, sqlkit::ErrorLevel::WARN, &diagnostics);

  std::vector<std::string> classes;
  for (const sqlkit::Expr* statement : result.statements) {
    if (statement != nullptr) classes.emplace_back(statement->cls()->name());
  }
  // The list follows the script's order, so a statement split in two, merged with its neighbour or
  // left as a Command shows up as a difference. COMMENT ON EXTENSION and DO both count as Create
  // here, the first as a marker and the second as a procedure block.
  EXPECT_EQ(classes,
            (std::vector<std::string>{
                "Set", "Set", "Set", "Set", "Select", "Set", "Set", "Set", "Set", "Create", "Alter",
                "Create", "Create", "Create", "Alter", "Set", "Set", "Create", "Alter", "Create",
                "Alter", "Create", "Alter", "Alter", "Create", "Copy", "Select", "Alter", "Create",
                "Create", "Create", "Copy", "Grant", "Grant", "Revoke",
                // The closing comment rides on the last semicolon.
                "Semicolon"}));

  // Each statement was read to its end. The only errors are the argument checks of the nodes
  // that record a statement's kind alone (COMMENT ON EXTENSION, ALTER ... OWNER TO).
  static const Regex kErrorLine(R"(\. Line \d+, Col: \d+\.$)");
  for (const std::string& line : diagnostics) {
    EXPECT_EQ(line.find("PARSE_ERROR"), std::string::npos) << line;
    if (!kErrorLine.search(line)) continue;
    EXPECT_TRUE(line.starts_with("Required keyword: 'this' missing for") ||
                line.starts_with("Required keyword: 'actions' missing for"))
        << line;
  }

  // Index 20, counted from zero, is the ALTER TABLE ONLY ... ATTACH PARTITION statement. Adding or
  // removing a statement above it in the script moves this index along with the class list.
  const sqlkit::Expr* attach = result.statements.at(20);
  ASSERT_TRUE(attach != nullptr && attach->is(sqlkit::exp::Alter)) << attach->dump();
  auto actions = attach->arg(sqlkit::key::actions).list();
  // The count is asserted because the next checks read the first action.
  ASSERT_EQ(actions.size(), 1u) << attach->dump();
  // The bound is kept as text built from the tokens with spaces between them, so the parentheses
  // stand apart and the dates lose their quotes.
  EXPECT_EQ(actions[0]->text(sqlkit::key::kind), "ATTACH PARTITION");
  EXPECT_EQ(actions[0]->text(postgresql_keys::kBound),
            "FOR VALUES FROM ( 2024-01-01 ) TO ( 2025-01-01 )");
  // ONLY is a flag on the Alter node itself, not on its action.
  EXPECT_TRUE(attach->arg(sqlkit::key::only).truthy());
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects::postgresql_test
