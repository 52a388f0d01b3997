// Parsed text through the generator, plain and pretty, against the reference's output.
#include <gtest/gtest.h>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace sqlkit {
namespace {

// Parses SQL texts and checks what the generator writes for the resulting trees against fixed
// strings. The parameterised suite writes one tree twice, plain and then pretty; the tests after
// it vary the layout options, give a Generator subclass its own tables, or name a dialect per row.
// Text goes from tokenizer to parser to generator, either step by step or through parse() and
// generate(). Well-formed text is read at ErrorLevel::IMMEDIATE, and IGNORE is used where an
// incomplete tree is the point.
struct RoundTrip {
  std::string sql;
  // Plain output, which need not equal the input: ORDER BY a NULLS FIRST in kCases comes back as
  // ORDER BY a.
  std::string expected;
  std::string expected_pretty;
};

class GeneratorRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(GeneratorRoundTrip, MatchesTheReference) {
  const RoundTrip& c = GetParam();
  const DialectSettings& settings = default_dialect_settings();
  std::vector<Token> tokens = Tokenizer::for_dialect("").tokenize(c.sql);
  Parser parser(settings, ErrorLevel::IMMEDIATE);
  ParseResult parsed = parser.parse(tokens, c.sql);
  // ASSERT rather than EXPECT, since the next line reads element 0 and must not run on an empty
  // list.
  ASSERT_EQ(parsed.statements.size(), 1u);
  EXPECT_EQ(generate_sql(parsed.statements[0], settings), c.expected);
  GeneratorOptions pretty;
  pretty.pretty = true;
  // The tree already written once is written again here, so this also fails if the plain run
  // altered the tree in a way that shows in the text.
  EXPECT_EQ(generate_sql(parsed.statements[0], settings, pretty), c.expected_pretty);
}

// The pretty strings also record when a call is split: COALESCE with four long argument names gets
// a line per argument, while COALESCE(x, 'y', 3) stays whole. The comparison is exact, so line
// breaks and trailing comments count too.
const RoundTrip kCases[] = {
    {"SELECT a, b FROM x JOIN y ON x.id = y.id LEFT JOIN z USING (id) WHERE x.a > 1 OR (y.b < 2 "
     "AND z.c IS NULL)",
     "SELECT a, b FROM x JOIN y ON x.id = y.id LEFT JOIN z USING (id) WHERE x.a > 1 OR (y.b < 2 "
     "AND z.c IS NULL)",
     "SELECT\n  a,\n  b\nFROM x\nJOIN y\n  ON x.id = y.id\nLEFT JOIN z\n  USING (id)\nWHERE\n  x.a "
     "> 1 OR (\n    y.b < 2 AND z.c IS NULL\n  )"},
    {"SELECT x, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b DESC) AS rn FROM t QUALIFY rn = 1",
     "SELECT x, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b DESC) AS rn FROM t QUALIFY rn = 1",
     "SELECT\n  x,\n  ROW_NUMBER() OVER (PARTITION BY a ORDER BY b DESC) AS rn\nFROM t\nQUALIFY\n  "
     "rn = 1"},
    {"INSERT INTO t (a, b) VALUES (1, 'x'), (2, 'y')",
     "INSERT INTO t (a, b) VALUES (1, 'x'), (2, 'y')",
     "INSERT INTO t (\n  a,\n  b\n)\nVALUES\n  (1, 'x'),\n  (2, 'y')"},
    {"UPDATE t SET a = 1, b = 2 WHERE c = 3", "UPDATE t SET a = 1, b = 2 WHERE c = 3",
     "UPDATE t SET a = 1, b = 2\nWHERE\n  c = 3"},
    {"CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(100) NOT NULL DEFAULT 'x', CONSTRAINT fk "
     "FOREIGN KEY (id) REFERENCES u (id))",
     "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(100) NOT NULL DEFAULT 'x', CONSTRAINT fk "
     "FOREIGN KEY (id) REFERENCES u (id))",
     "CREATE TABLE t (\n  id INT PRIMARY KEY,\n  name VARCHAR(100) NOT NULL DEFAULT 'x',\n  "
     "CONSTRAINT fk FOREIGN KEY (id) REFERENCES u (\n    id\n  )\n)"},
    {"SELECT COALESCE(first_argument_value, second_argument_value, third_argument_value, "
     "fourth_argument_value) AS c FROM t",
     "SELECT COALESCE(first_argument_value, second_argument_value, third_argument_value, "
     "fourth_argument_value) AS c FROM t",
     "SELECT\n  COALESCE(\n    first_argument_value,\n    second_argument_value,\n    "
     "third_argument_value,\n    fourth_argument_value\n  ) AS c\nFROM t"},
    {"SELECT * FROM (SELECT a FROM t UNION SELECT b FROM u) AS s WHERE s.a IN (1, 2, 3)",
     "SELECT * FROM (SELECT a FROM t UNION SELECT b FROM u) AS s WHERE s.a IN (1, 2, 3)",
     "SELECT\n  *\nFROM (\n  SELECT\n    a\n  FROM t\n  UNION\n  SELECT\n    b\n  FROM u\n) AS "
     "s\nWHERE\n  s.a IN (1, 2, 3)"},
    {"SELECT a FROM t GROUP BY ROLLUP (a, b) HAVING COUNT(*) > 1 ORDER BY a NULLS FIRST LIMIT 5 "
     "OFFSET 10",
     "SELECT a FROM t GROUP BY ROLLUP (a, b) HAVING COUNT(*) > 1 ORDER BY a LIMIT 5 OFFSET 10",
     "SELECT\n  a\nFROM t\nGROUP BY\n  ROLLUP (\n    a,\n    b\n  )\nHAVING\n  COUNT(*) > 1\nORDER "
     "BY\n  a\nLIMIT 5\nOFFSET 10"},
    {"MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.v = s.v WHEN NOT MATCHED "
     "THEN INSERT (id, v) VALUES (s.id, s.v)",
     "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.v = s.v WHEN NOT MATCHED "
     "THEN INSERT (id, v) VALUES (s.id, s.v)",
     "MERGE INTO t\nUSING s\nON t.id = s.id\nWHEN MATCHED THEN UPDATE SET\n  t.v = s.v\nWHEN NOT "
     "MATCHED THEN INSERT (id, v) VALUES (s.id, s.v)"},
    {"CREATE VIEW v AS SELECT a FROM t", "CREATE VIEW v AS SELECT a FROM t",
     "CREATE VIEW v AS\nSELECT\n  a\nFROM t"},
    {"DELETE FROM t WHERE a = 1", "DELETE FROM t WHERE a = 1", "DELETE FROM t\nWHERE\n  a = 1"},
    {"SELECT CAST(a AS DECIMAL(10, 2)), TRY_CAST(b AS TEXT), EXTRACT(YEAR FROM c), INTERVAL '1' "
     "DAY FROM t",
     "SELECT CAST(a AS DECIMAL(10, 2)), TRY_CAST(b AS TEXT), EXTRACT(YEAR FROM c), INTERVAL '1' "
     "DAY FROM t",
     "SELECT\n  CAST(a AS DECIMAL(10, 2)),\n  TRY_CAST(b AS TEXT),\n  EXTRACT(YEAR FROM c),\n  "
     "INTERVAL '1' DAY\nFROM t"},
    {"SELECT 'it''s' AS s, \"Quoted Col\", x.* EXCEPT (y) FROM x",
     "SELECT 'it''s' AS s, \"Quoted Col\", x.* EXCEPT (y) FROM x",
     "SELECT\n  'it''s' AS s,\n  \"Quoted Col\",\n  x.*\n  EXCEPT (y)\nFROM x"},
    {"WITH c AS (SELECT a FROM t) SELECT * FROM c /* trailing */",
     "WITH c AS (SELECT a FROM t) SELECT * FROM c /* trailing */",
     "WITH c AS (\n  SELECT\n    a\n  FROM t\n)\nSELECT\n  *\nFROM c /* trailing */"},
    // A comment on an operator inside a chain stays with that operator.
    {"SELECT a + /* c1 */ b + c FROM t", "SELECT a + /* c1 */ b + c FROM t",
     "SELECT\n  a + /* c1 */ b + c\nFROM t"},
    {"SELECT COALESCE(x, 'y', 3), CONCAT(a, b) FROM t",
     "SELECT COALESCE(x, 'y', 3), CONCAT(a, b) FROM t",
     "SELECT\n  COALESCE(x, 'y', 3),\n  CONCAT(a, b)\nFROM t"},
};

// GoogleTest numbers these tests by position in kCases, so a row inserted in the middle shifts the
// names of those after it.
INSTANTIATE_TEST_SUITE_P(Statements, GeneratorRoundTrip, ::testing::ValuesIn(kCases));

TEST(GeneratorOptions, PrettyLayoutFollowsPaddingIndentAndCommaPlacement) {
  struct Case {
    std::string sql;
    int pad;
    int indent;
    bool leading_comma;
    std::string expected;
  };
  // In the last row each level adds four spaces: the inner SELECT sits at 8, its column y at 12,
  // and the closing bracket returns to 4, the depth of the condition. With leading_comma the comma
  // opens the next line at the normal depth, as in the first row.
  const Case cases[] = {
      {"SELECT a, b FROM t", 2, 2, true, "SELECT\n  a\n  , b\nFROM t"},
      {"SELECT a, b FROM t", 4, 4, false, "SELECT\n    a,\n    b\nFROM t"},
      {"SELECT a FROM t WHERE x IN (SELECT y FROM u)", 4, 4, false,
       "SELECT\n    a\nFROM t\nWHERE\n    x IN (\n        SELECT\n            y\n        FROM u\n"
       "    )"},
  };
  const DialectSettings& settings = default_dialect_settings();
  for (const Case& c : cases) {
    std::vector<Token> tokens = Tokenizer::for_dialect("").tokenize(c.sql);
    Parser parser(settings, ErrorLevel::IMMEDIATE);
    ParseResult parsed = parser.parse(tokens, c.sql);
    GeneratorOptions options;
    options.pretty = true;
    options.pad = c.pad;
    options.indent = c.indent;
    options.leading_comma = c.leading_comma;
    EXPECT_EQ(generate_sql(parsed.statements[0], settings, options), c.expected) << c.sql;
  }
}

// A generator for dialects that allow CTEs only at the top of a query and want explicit
// boolean conditions.
class PreprocessingGenerator : public Generator {
 public:
  using Generator::Generator;
  // Starts from a copy of the base tables, so the renderers and every setting not changed here
  // stay generic. The function-local static is built on the first call and lives to the end of the
  // program, which keeps the returned reference valid.
  static const GeneratorTables& class_tables() {
    static const GeneratorTables tables = [] {
      GeneratorTables t = Generator::class_tables();
      // With Select and Subquery listed, a WITH inside a bracketed FROM query is lifted to the
      // outermost SELECT, as the first row of the test below expects.
      t.expressions_without_nested_ctes = {exp::Insert, exp::Select, exp::Subquery};
      // Turns a bare value used as a condition into a comparison: WHERE 1 becomes WHERE 1 <> 0,
      // while y = 1 and EXISTS(SELECT 1) are left alone.
      t.ensure_bools = true;
      return t;
    }();
    return tables;
  }
  // class_tables() is static and merely hides the base's function of that name; this virtual
  // override is what makes the generator use the changed tables.
  const GeneratorTables& tables() const override { return class_tables(); }
};

TEST(GeneratorPreprocess, NestedCtesMoveUpAndConditionsBecomeBooleans) {
  struct Case {
    std::string sql;
    std::string expected;
  };
  const Case cases[] = {
      {"SELECT * FROM (WITH t AS (SELECT 1 AS c) SELECT c FROM t) AS subq",
       "WITH t AS (SELECT 1 AS c) SELECT * FROM (SELECT c FROM t) AS subq"},
      // A CTE's own nested CTEs go before it.
      {"WITH a AS (SELECT * FROM (WITH b AS (SELECT 1 AS c) SELECT c FROM b) AS x) SELECT * FROM a",
       "WITH b AS (SELECT 1 AS c), a AS (SELECT * FROM (SELECT c FROM b) AS x) SELECT * FROM a"},
      {"SELECT a FROM t WHERE 1", "SELECT a FROM t WHERE 1 <> 0"},
      {"SELECT a FROM t WHERE x AND y = 1 OR NOT z",
       "SELECT a FROM t WHERE x <> 0 AND y = 1 OR NOT z <> 0"},
      {"SELECT CASE WHEN x THEN 1 END, CASE x WHEN 1 THEN 2 END FROM t HAVING CAST(x AS INT)",
       "SELECT CASE WHEN x <> 0 THEN 1 END, CASE x WHEN 1 THEN 2 END FROM t HAVING CAST(x AS INT) "
       "<> 0"},
      {"SELECT a FROM t WHERE EXISTS(SELECT 1)", "SELECT a FROM t WHERE EXISTS(SELECT 1)"},
  };
  const DialectSettings& settings = default_dialect_settings();
  for (const Case& c : cases) {
    std::vector<Token> tokens = Tokenizer::for_dialect("").tokenize(c.sql);
    Parser parser(settings, ErrorLevel::IMMEDIATE);
    ParseResult parsed = parser.parse(tokens, c.sql);
    PreprocessingGenerator generator(settings);
    // Has to come before the generic check below: that one writes the same tree, so it shows that
    // lifting CTEs and adding <> 0 left the parsed tree untouched. It also means each input must
    // already be in the generic generator's own spelling.
    EXPECT_EQ(generator.generate(parsed.statements[0]), c.expected);
    // The generic dialect keeps the tree as it is.
    EXPECT_EQ(generate_sql(parsed.statements[0], settings), c.sql);
  }
}

// Each text parsed (at `level`) and written in one dialect, against the reference's output.
struct DialectCase {
  // Names the dialect for both reading and writing, so a row tests one dialect and not translation
  // between two.
  const char* dialect;
  const char* sql;
  const char* expected;
};
// A failed ASSERT returns from this helper alone: the remaining rows are skipped, but the calling
// test goes on. The failure message carries the SQL, since the source line is the same for each
// row.
void expect_written(std::initializer_list<DialectCase> cases, ErrorLevel level) {
  for (const DialectCase& c : cases) {
    ParseResult parsed = parse(c.sql, c.dialect, level);
    ASSERT_EQ(parsed.statements.size(), 1u) << c.sql;
    EXPECT_EQ(generate(parsed.statements[0], c.dialect), c.expected) << c.sql;
  }
}

// A parse at IGNORE leaves trees without arguments that the grammar requires (fuzz findings);
// they are written as the reference writes them.
TEST(GeneratorIncompleteTrees, AreWrittenAsTheReferenceWritesThem) {
  // In the postgres row the column after x. is lost, so nothing is written to the left of the
  // equals sign and SET is followed by two spaces; that gap is part of the expectation.
  expect_written(
      {
          {"presto", "SELECT ELEMENT_AT(ARRAY[12, , ]3, 2)", "SELECT ELEMENT_AT(ARRAY[12])"},
          {"duckdb", "ARRAY_ANY(qred)",
           "(ARRAY_LENGTH(qred) = 0 OR ARRAY_LENGTH(LIST_FILTER(qred)) <> 0)"},
          {"postgres", "MERGE INTO x USING y ON a = b WHEN MATCHED THEN UPDATE SET x.=a",
           "MERGE INTO x USING y ON a = b WHEN MATCHED THEN UPDATE SET  = a"},
          {"duckdb", "LIKE ALL (ARRAY[1, 2])", "LIKE [1, 2]"},
      },
      ErrorLevel::IGNORE);
}

// Where the reference's generator fails on a tree (fuzz findings), so does this one, with an
// error rather than a crash: LIKE ANY () has no first operand to write out where the quantifier
// is expanded, and the QUALIFY of a parse at IGNORE may lack its condition.
TEST(GeneratorIncompleteTrees, FailWhereTheReferenceFails) {
  struct Case {
    const char* dialect;
    const char* sql;
  };
  const Case cases[] = {
      {"duckdb", "SELECT 'foo' LIKE ANY()"},
      {"duckdb", "SELECT 'foo' ILIKE ALL()"},
      {"mysql", "SELECT * FROM t QUALIFY"},
      {"starrocks", "DELETE FROM t WHERE a<BETWEEN 1 AND 10"},
      {"spark", "CREATE TABLE t (c1 INT) PARTITION BY --(c1)"},
      {"", "SELECT TO_ARRAY()"},
  };
  for (const Case& c : cases) {
    // The parse stands outside EXPECT_ANY_THROW, so it has to succeed and yield one statement; the
    // error must come from generate(), and its type is not checked.
    ParseResult parsed = parse(c.sql, c.dialect, ErrorLevel::IGNORE);
    ASSERT_EQ(parsed.statements.size(), 1u) << c.sql;
    EXPECT_ANY_THROW(generate(parsed.statements[0], c.dialect)) << c.sql;
  }
}

// A dialect with reserved words quotes an unquoted name that is one, in any case, and leaves
// the others (a longer word, a non-ASCII name) as they are.
TEST(GeneratorIdentifiers, ReservedWordsAreQuoted) {
  // Quoting keeps the letter case: Key is matched as a reserved word but keeps its capital inside
  // the backticks. The last row shows the name order left bare, since quoting depends on the
  // dialect's own word list.
  expect_written(
      {
          {"mysql", "SELECT t.order, t.Key, t.selects, t.ordér FROM t",
           "SELECT t.`order`, t.`Key`, t.selects, t.ordér FROM t"},
          {"mysql", "SELECT t.a_name_longer_than_thirty_two_bytes_xyz FROM t",
           "SELECT t.a_name_longer_than_thirty_two_bytes_xyz FROM t"},
          {"", "SELECT t.order FROM t", "SELECT t.order FROM t"},
      },
      ErrorLevel::IMMEDIATE);
}

}  // namespace
}  // namespace sqlkit
