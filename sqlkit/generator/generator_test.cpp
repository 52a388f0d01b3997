// The generator on trees built by hand: layout, quoting, escaping, functions, comments and the
// handling of unsupported constructs. Expected texts are the reference's output for the same trees.
#include "sqlkit/generator/generator.hpp"

#include <gtest/gtest.h>

#include "sqlkit/dialect_settings/errors.hpp"
#include "sqlkit/generator/generator_test_util.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

// Builds syntax trees by hand and compares the SQL the generator writes for them, in the plain
// one-line layout and in the pretty one. The fixture's helpers put nodes into an arena, and gen()
// renders a finished tree with the default dialect settings and whatever options the test passes.
// Tests that look at diagnostics or at changes to the tree create a Generator themselves, because
// gen() returns just the text. The MEDIAN test instead starts from SQL text and goes through the
// transpiler. Near the end, a Generator subclass with edited tables shows how a dialect changes
// rendering without affecting its parent.
class GeneratorTest : public ::testing::Test {
 protected:
  // Owns the nodes the helpers below create. The test framework builds a new fixture for each
  // test, so trees are not shared between tests and their pointers must not outlive the test that
  // made them.
  Arena arena;

  Expr* col(std::string_view name, std::string_view table = {}) {
    return column(arena, name, table);
  }
  Expr* num(long long value) { return Literal::number(arena, value); }
  Expr* str(std::string_view text) { return Literal::string(arena, text); }
  Expr* make(const NodeClass* cls, std::initializer_list<InitArg> args) {
    return arena.make(cls, args);
  }
  Expr* table(std::string_view name, std::string_view alias = {}) {
    return table_(arena, name, {}, {}, std::nullopt, alias);
  }
  // Wraps from_table in a From node even when it is null, so a query without FROM has to clear
  // that key afterwards or be made without this helper. Entries in `more` are set last and
  // therefore replace a projection list or From given under the same key.
  Expr* select(std::vector<Expr*> projections, Expr* from_table,
               std::initializer_list<KeyedValue> more = {}) {
    Expr* s = make(exp::Select, {{key::expressions, projections},
                                 {key::from_, make(exp::From, {{key::this_, from_table}})}});
    for (const KeyedValue& a : more) s->set(a.key, a.value);
    return s;
  }
  // Options are taken by value, so a test can pass a modified set without affecting a later call.
  std::string gen(const Expr* e, GeneratorOptions options = {}) {
    return generate_sql(e, default_dialect_settings(), options);
  }
  static GeneratorOptions pretty() {
    GeneratorOptions o;
    o.pretty = true;
    return o;
  }
};

TEST_F(GeneratorTest, SelectWithClauses) {
  Expr* cond = make(
      exp::And,
      {{key::this_, make(exp::EQ, {{key::this_, col("a")}, {key::expression, num(1)}})},
       {key::expression, make(exp::GT, {{key::this_, col("b", "x")}, {key::expression, num(2)}})}});
  // The desc flag is what yields DESC after the column in both layouts.
  Expr* ordered = make(exp::Ordered, {{key::this_, col("b")}, {key::desc, true}});
  Expr* s =
      select({alias_(arena, col("a"), "b"), col("c")}, table("t", "x"),
             {{key::where, make(exp::Where, {{key::this_, cond}})},
              {key::group, make(exp::Group, {{key::expressions, std::vector<Expr*>{col("a")}}})},
              {key::order, make(exp::Order, {{key::expressions, std::vector<Expr*>{ordered}}})},
              {key::limit, make(exp::Limit, {{key::expression, num(10)}})}});
  EXPECT_EQ(gen(s),
            "SELECT a AS b, c FROM t AS x WHERE a = 1 AND x.b > 2 GROUP BY a ORDER BY b DESC "
            "LIMIT 10");
  // Pretty layout indents projections, conditions and grouping or ordering keys by two spaces on
  // lines of their own, while FROM and LIMIT keep their operand beside the keyword. The short AND
  // condition is not split.
  EXPECT_EQ(gen(s, pretty()),
            "SELECT\n  a AS b,\n  c\nFROM t AS x\nWHERE\n  a = 1 AND x.b > 2\nGROUP BY\n  a\n"
            "ORDER BY\n  b DESC\nLIMIT 10");
}

TEST_F(GeneratorTest, PrettySubqueryAndLongCaseBreakLines) {
  Expr* inner = select({col("c")}, table("d"));
  // The subquery goes under the query key, not into a list of values. Indentation adds up: the
  // condition sits at two spaces, the inner SELECT inside the parentheses at four, and its
  // projection at six.
  Expr* in = make(
      exp::In, {{key::this_, col("b")}, {key::query, make(exp::Subquery, {{key::this_, inner}})}});
  Expr* s = select({col("a")}, table("t"), {{key::where, make(exp::Where, {{key::this_, in}})}});
  EXPECT_EQ(gen(s, pretty()),
            "SELECT\n  a\nFROM t\nWHERE\n  b IN (\n    SELECT\n      c\n    FROM d\n  )");

  std::vector<Expr*> ifs;
  // The first element spells out std::pair and so fixes the list's element type; the later brace
  // pairs convert to it.
  for (auto [n, word] : {std::pair{1, "one"}, {2, "two"}, {3, "three"}}) {
    ifs.push_back(make(
        exp::If, {{key::this_, make(exp::EQ, {{key::this_, col("a")}, {key::expression, num(n)}})},
                  {key::true_, str(word)}}));
  }
  // Each If in the list becomes a WHEN with its THEN, and default_ becomes the ELSE.
  Expr* case_ = make(exp::Case, {{key::ifs, ifs}, {key::default_, str("many many many")}});
  Expr* labelled = select({alias_(arena, case_, "label")}, table("t"));
  // Written on one line this CASE is 98 characters long. Pretty layout gives each WHEN, THEN and
  // ELSE its own line, with the alias following END; the plain layout below keeps the same tree on
  // a single line.
  EXPECT_EQ(gen(labelled, pretty()),
            "SELECT\n  CASE\n    WHEN a = 1\n    THEN 'one'\n    WHEN a = 2\n    THEN 'two'\n"
            "    WHEN a = 3\n    THEN 'three'\n    ELSE 'many many many'\n  END AS label\nFROM t");
  EXPECT_EQ(gen(labelled),
            "SELECT CASE WHEN a = 1 THEN 'one' WHEN a = 2 THEN 'two' WHEN a = 3 THEN 'three' "
            "ELSE 'many many many' END AS label FROM t");
}

TEST_F(GeneratorTest, SetOperationsAndCtes) {
  Expr* cte_query = select({alias_(arena, num(1), "x")}, nullptr);
  // select() has just stored a From around a null table. Clearing the key removes the clause, so
  // the CTE body reads SELECT 1 AS x.
  cte_query->set(key::from_, nullptr);
  Expr* cte = make(
      exp::CTE, {{key::this_, cte_query},
                 {key::alias, make(exp::TableAlias, {{key::this_, to_identifier(arena, "c")}})}});
  Expr* left = select({make(exp::Star, {})}, table("c"));
  // Made directly instead of through select(), so this side has no From at all.
  Expr* right = make(exp::Select, {{key::expressions, std::vector<Expr*>{num(2)}}});
  Expr* u =
      make(exp::Union, {{key::this_, left}, {key::expression, right}, {key::distinct, false}});
  // The With hangs on the union, not on its left SELECT, so the CTE is written ahead of the whole
  // set operation. With distinct set to false the operator comes out as UNION ALL.
  u->set(key::with_, make(exp::With, {{key::expressions, std::vector<Expr*>{cte}}}));
  EXPECT_EQ(gen(u), "WITH c AS (SELECT 1 AS x) SELECT * FROM c UNION ALL SELECT 2");
  EXPECT_EQ(gen(u, pretty()),
            "WITH c AS (\n  SELECT\n    1 AS x\n)\nSELECT\n  *\nFROM c\nUNION ALL\nSELECT\n  2");
}

TEST_F(GeneratorTest, KeyFilterFindsTheKeysANodeSets) {
  // A key a constructor set to None does not count; keys outside the list are ignored.
  Expr* s = make(exp::Select, {{key::hint, nullptr},
                               {key::expressions, std::vector<Expr*>{col("a")}},
                               {key::where, make(exp::Where, {{key::this_, num(1)}})}});
  // Makes sure the null hint really is stored as an argument; otherwise the clear bit checked next
  // would say nothing about null values.
  ASSERT_TRUE(s->has_arg(key::hint));
  KeyFilter filter({key::hint, key::where, key::from_, key::limit});
  // Bit i answers for the i-th key of the filter's list. The where key is second, which gives
  // 0b0010; the null hint leaves bit 0 clear, and from_ and limit are absent.
  EXPECT_EQ(filter.set_in(s), 0b0010u);
  EXPECT_EQ(filter.set_in(col("a")), 0u);
}

TEST_F(GeneratorTest, IdentifierQuoting) {
  struct Case {
    Expr* node;
    Identify identify;
    bool normalize;
    std::string expected;
  };
  // An embedded quote is doubled. Normalizing folds Foo to foo but leaves a quoted name's case
  // alone. SAFE quotes foo yet leaves the mixed-case Foo bare, since quoting could fix a case that
  // was open before. The last row gets quotes despite NEVER and quoted=false, because a name
  // starting with a digit cannot stand bare.
  std::vector<Case> cases = {
      {to_identifier(arena, "a\"b", true), Identify::NEVER, false, "\"a\"\"b\""},
      {to_identifier(arena, "Foo"), Identify::NEVER, true, "foo"},
      {to_identifier(arena, "Foo", true), Identify::NEVER, true, "\"Foo\""},
      {to_identifier(arena, "foo"), Identify::ALWAYS, false, "\"foo\""},
      {to_identifier(arena, "Foo"), Identify::SAFE, false, "Foo"},
      {to_identifier(arena, "foo"), Identify::SAFE, false, "\"foo\""},
      {to_identifier(arena, "1a", false), Identify::NEVER, false, "\"1a\""},
  };
  for (const Case& c : cases) {
    GeneratorOptions o;
    o.identify = c.identify;
    o.normalize = c.normalize;
    EXPECT_EQ(gen(c.node, o), c.expected);
  }
}

TEST_F(GeneratorTest, StringLiteralsEscapeTheirQuote) {
  // The quote inside the text is doubled, so the literal does not end after "it".
  EXPECT_EQ(gen(str("it's")), "'it''s'");
  // The line break is written as a real line break, not as a backslash and an n.
  EXPECT_EQ(gen(str("a\nb")), "'a\nb'");
  // A line break in a pretty string is not indented with the statement.
  Expr* s = make(exp::Select, {{key::expressions, std::vector<Expr*>{str("a\nb")}}});
  EXPECT_EQ(gen(s, pretty()), "SELECT\n  'a\nb'");
}

TEST_F(GeneratorTest, HexAndBitStringsBecomeIntegersWithoutDelimiters) {
  // The generic dialect has no hex or bit string syntax; any length converts exactly.
  EXPECT_EQ(gen(make(exp::HexString, {{key::this_, Value("48FAF43B0AFCEF9B63EE3A93EE2AC2")}})),
            "378935326159973281336632520865622722");
  // Binary 101 is 4 + 1, hence 5. The hex string above has 30 digits, or 120 bits, so its
  // conversion cannot pass through a 64-bit integer.
  EXPECT_EQ(gen(make(exp::BitString, {{key::this_, Value("101")}})), "5");
}

TEST_F(GeneratorTest, FunctionsUseTheirSqlNameAndArgumentOrder) {
  // The first argument comes from this_ and the rest from expressions, in that order.
  Expr* coalesce = make(exp::Coalesce, {{key::this_, col("a")},
                                        {key::expressions, std::vector<Expr*>{col("b"), num(0)}}});
  EXPECT_EQ(gen(coalesce), "COALESCE(a, b, 0)");
  GeneratorOptions lower;
  lower.normalize_functions = NormalizeFunctions::LOWER;
  EXPECT_EQ(gen(coalesce, lower), "coalesce(a, b, 0)");

  Expr* anonymous = make(exp::Anonymous, {{key::this_, Value("my_func")},
                                          {key::expressions, std::vector<Expr*>{col("x")}}});
  // By default even the name of an unknown function is written in upper case.
  EXPECT_EQ(gen(anonymous), "MY_FUNC(x)");
  // A qualified call keeps its case.
  Expr* dotted = make(exp::Dot, {{key::this_, col("a")}, {key::expression, anonymous}});
  EXPECT_EQ(gen(dotted), "a.my_func(x)");

  // No unit is set on the node, so the expected text shows the 'DAY' the generator fills in.
  Expr* date_add = make(exp::DateAdd, {{key::this_, col("x")}, {key::expression, num(1)}});
  EXPECT_EQ(gen(date_add), "DATE_ADD(x, 1, 'DAY')");
  // The expected VARCHAR shows that type names pass through the type mapping instead of being
  // copied from the node.
  Expr* cast = make(exp::Cast, {{key::this_, col("x")},
                                {key::to, make(exp::DataType, {{key::this_, Value("NVARCHAR")}})}});
  EXPECT_EQ(gen(cast), "CAST(x AS VARCHAR)");
}

// Dialects without MEDIAN write the continuous percentile at one half.
TEST_F(GeneratorTest, MedianBecomesTheHalfPercentileWhereUnsupported) {
  // Postgres expects the ordered-set form with WITHIN GROUP, while mysql and presto get the column
  // and the fraction as two plain arguments. The tsql row is the counter-case, where MEDIAN stays
  // as it is.
  const struct {
    const char* dialect;
    const char* expected;
  } cases[] = {
      {"mysql", "SELECT PERCENTILE_CONT(x, 0.5) FROM t"},
      {"postgres", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t"},
      {"presto", "SELECT PERCENTILE_CONT(x, 0.5) FROM t"},
      {"tsql", "SELECT MEDIAN(x) FROM t"},
  };
  for (const auto& c : cases) {
    // The same dialect reads and writes the query, and the streamed name tells which row failed.
    EXPECT_EQ(testing_util::transpiled_lines("SELECT MEDIAN(x) FROM t", c.dialect, c.dialect),
              c.expected)
        << c.dialect;
  }
}

TEST_F(GeneratorTest, OperatorsNestWithoutExtraParentheses) {
  // The additions nest to the left, which is how a + b + c reads back, so the inner Add needs no
  // parentheses. Those in the expected text come from the explicit Paren node.
  Expr* sum =
      make(exp::Add,
           {{key::this_, make(exp::Add, {{key::this_, col("a")}, {key::expression, col("b")}})},
            {key::expression, col("c")}});
  Expr* product = make(
      exp::Mul,
      {{key::this_, make(exp::Paren, {{key::this_, sum}})},
       {key::expression, make(exp::Neg, {{key::this_, make(exp::Neg, {{key::this_, num(5)}})}})}});
  // The two negations are kept apart by a space, because "--5" would start a line comment in SQL.
  EXPECT_EQ(gen(product), "(a + b + c) * - -5");
  Expr* between =
      make(exp::Between, {{key::this_, col("x")}, {key::low, num(1)}, {key::high, num(2)}});
  // NOT binds more loosely than BETWEEN and more tightly than OR, so the text without parentheses
  // still means this tree.
  Expr* not_ = make(exp::Not, {{key::this_, between}});
  EXPECT_EQ(
      gen(make(exp::Or, {{key::this_, not_},
                         {key::expression, make(exp::Is, {{key::this_, col("y")},
                                                          {key::expression, null(arena)}})}})),
      "NOT x BETWEEN 1 AND 2 OR y IS NULL");
}

TEST_F(GeneratorTest, CommentsAreRenderedAndSanitized) {
  Expr* a = col("a");
  a->add_comments({"c2"});
  Expr* s = select({a}, table("t"));
  // The closing marker inside the comment is split into "* /". Left whole, it would end the
  // comment early and turn the trailing x into SQL. A statement's comments go before it, a
  // column's after it.
  s->add_comments({" c1 */ x"});
  EXPECT_EQ(gen(s), "/* c1 * / x */ SELECT a /* c2 */ FROM t");
  EXPECT_EQ(gen(s, pretty()), "/* c1 * / x */\nSELECT\n  a /* c2 */\nFROM t");
  GeneratorOptions no_comments;
  no_comments.comments = false;
  EXPECT_EQ(gen(s, no_comments), "SELECT a FROM t");
}

TEST_F(GeneratorTest, UnsupportedConstructsFollowTheLevel) {
  // The generic dialect has no locking reads: the clause is dropped with a message.
  Expr* s = select({col("a")}, table("t"));
  s->set(key::locks, std::vector<Expr*>{make(exp::Lock, {{key::update, true}})});

  // With default options the generator still returns SQL and records the message. The Generator is
  // built here so that its diagnostics can be read afterwards.
  Generator warn(default_dialect_settings());
  EXPECT_EQ(warn.generate(s), "SELECT a FROM t");
  // An ASSERT stops the test here if the list is empty, before element 0 is read.
  ASSERT_EQ(warn.diagnostics().size(), 1u);
  EXPECT_EQ(warn.diagnostics()[0], "Locking reads using 'FOR UPDATE/SHARE' are not supported");

  GeneratorOptions raise;
  raise.unsupported_level = ErrorLevel::RAISE;
  // At this level the dropped clause ends in an exception instead of a result.
  EXPECT_THROW(gen(s, raise), UnsupportedError);

  GeneratorOptions ignore;
  ignore.unsupported_level = ErrorLevel::IGNORE;
  Generator quiet(default_dialect_settings(), ignore);
  // IGNORE gives the same SQL as the default level but leaves the diagnostics empty.
  EXPECT_EQ(quiet.generate(s), "SELECT a FROM t");
  EXPECT_TRUE(quiet.diagnostics().empty());
}

TEST_F(GeneratorTest, GenerateCopiesUnlessToldNot) {
  // Rendering UNNEST ... WITH OFFSET moves the offset into the alias columns.
  Expr* alias =
      make(exp::TableAlias, {{key::this_, to_identifier(arena, "u")},
                             {key::columns, std::vector<Expr*>{to_identifier(arena, "v")}}});
  Expr* unnest = make(exp::Unnest, {{key::expressions, std::vector<Expr*>{col("arr")}},
                                    {key::alias, alias},
                                    {key::offset, to_identifier(arena, "o")}});
  // The dump serves as a snapshot for telling whether rendering changed the tree, which the
  // returned SQL cannot show.
  std::string before = unnest->dump();
  Generator g(default_dialect_settings());
  EXPECT_EQ(g.generate(unnest), "UNNEST(arr) WITH ORDINALITY AS u(v, o)");
  EXPECT_EQ(unnest->dump(), before);
  // Has to come after the copying call. It gives the same text but moves the offset o into the
  // alias columns of the caller's own tree, so the dump differs from the snapshot from here on.
  EXPECT_EQ(g.generate_in_place(unnest), "UNNEST(arr) WITH ORDINALITY AS u(v, o)");
  EXPECT_NE(unnest->dump(), before);
}

// A dialect generator: tables copied from the parent and edited, a new member and an override
// that takes effect through the parent's entry.
class YesNoGenerator : public Generator {
 public:
  using Generator::Generator;
  // The function-local static is built once, on first use, and then shared by all instances. It
  // starts from a copy of the parent's tables, so the edits below do not reach Generator itself.
  static const GeneratorTables& class_tables() {
    static const GeneratorTables tables = [] {
      GeneratorTables t = Generator::class_tables();
      t.type_mapping.set("TEXT", "STRING");
      // yes_no_sql is new in this class, so no inherited entry leads to it and the Boolean entry
      // has to be replaced.
      t.transforms[exp::Boolean] = method<YesNoGenerator, &YesNoGenerator::yes_no_sql>();
      return t;
    }();
    return tables;
  }
  // Makes rendering use the edited set; without this override the generator would work from its
  // parent's tables.
  const GeneratorTables& tables() const override { return class_tables(); }

  std::string yes_no_sql(Expr* e) { return e->arg(key::this_).boolean() ? "YES" : "NO"; }
  // Needs no table entry of its own: the inherited one makes a virtual call that lands here.
  // Prefixing cast_sql's result turns CAST(x AS STRING) into SAFE_CAST(x AS STRING).
  std::string trycast_sql(Expr* e) override { return "SAFE_" + cast_sql(e); }
};

TEST_F(GeneratorTest, DialectGeneratorsEditCopiesOfTheirParentsTables) {
  Expr* text = make(exp::DataType, {{key::this_, Value::member("TEXT")}});
  Expr* s =
      make(exp::Select,
           {{key::expressions,
             std::vector<Expr*>{true_(arena),
                                make(exp::TryCast, {{key::this_, col("x")}, {key::to, text}})}}});
  YesNoGenerator dialect_generator(default_dialect_settings());
  EXPECT_EQ(dialect_generator.generate(s), "SELECT YES, SAFE_CAST(x AS STRING)");
  // Rendering the same tree with the default generator shows that the parent's type mapping,
  // Boolean entry and TRY_CAST are unchanged.
  EXPECT_EQ(gen(s), "SELECT TRUE, TRY_CAST(x AS TEXT)");
}

TEST_F(GeneratorTest, UnknownClassesThrow) {
  // The class is registered just for this test, so the generator has no renderer for it and must
  // throw instead of writing partial SQL.
  const NodeClass* custom =
      register_node_class("_GeneratorTestNode", {exp::Expression}, {{key::this_, true}});
  EXPECT_THROW(gen(make(custom, {{key::this_, col("a")}})), ValueError);
}

}  // namespace
}  // namespace sqlkit
