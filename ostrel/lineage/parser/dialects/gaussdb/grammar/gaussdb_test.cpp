/*
 * Pins the trees, tokens and diagnostics that the GaussDB dialect produces for sample SQL. Most
 * tests parse a statement, print its tree through `dump` and compare the whole text, so an added,
 * lost or reordered argument fails them; a few search for a fragment where the rest of the tree
 * does not matter. Erroneous input is checked through `problems` and `reports`, or by the
 * exception that a raising parse throws. The dialect registry is shared by the whole process, so
 * the tests that look the dialect up directly register it first, which may be repeated.
 */
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb_test_util.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using gaussdb_test::dump;
using gaussdb_test::problems;
using gaussdb_test::reports;
using Cases = std::vector<std::pair<std::string, std::string>>;

// The tree of SELECT a FROM t, which the EXPLAIN test expects to find unchanged inside its wrapper
// node.
constexpr const char* kSelectAFromT =
    "Select(expressions=[Column(this=Identifier(this=\"a\"))], "
    "from_=From(this=Table(this=Identifier(this=\"t\"))))";

// Uses EXPECT, not ASSERT, so one mismatch does not hide the cases after it. The SQL is added to
// the message because every case fails at the same source line.
void expect_dumps(const Cases& cases) {
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;
}

// Four threads race to register the dialect. Whichever comes first does the work, and the others
// must neither register again nor return before the dialect is usable.
TEST(CustomGaussDBTest, RegistersOnceFromAnyThread) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([] { register_gaussdb_dialect(); });
  // Joining comes before the checks for two reasons: the lookups need registration to be finished,
  // and destroying a thread that is still joinable terminates the process.
  for (std::thread& t : threads) t.join();
  const sqlkit::Dialect& dialect = sqlkit::Dialect::get_or_raise("customgaussdb");
  // A pointer cast yields null on a mismatch, so this proves that the name leads to this very
  // dialect class and not merely to some registered dialect.
  EXPECT_NE(dynamic_cast<const CustomGaussDB*>(&dialect), nullptr);
  // Compares pointers: the lookup by name must return the same class object that the grammar
  // builds nodes with, or class checks on parsed nodes would disagree.
  EXPECT_EQ(sqlkit::find_node_class("Explain"), gaussdb_nodes().Explain);
  EXPECT_EQ(sqlkit::find_node_class("PartitionByHashProperty"),
            gaussdb_nodes().PartitionByHashProperty);
  EXPECT_TRUE(gaussdb_nodes().RatioToReport->is_subclass_of(sqlkit::exp::AggFunc));
  // Compares the complete set, so an extra pseudocolumn fails the test just as a missing one does.
  EXPECT_EQ(dialect.settings().pseudocolumns, (std::set<std::string>{"ROWNUM", "ROWID", "LEVEL"}));
}

// Each text must come out as exactly one token, including phrases of several words. The first
// case, in lowercase and with three spaces before "by", shows that neither case nor the amount of
// whitespace matters.
TEST(CustomGaussDBTest, TokenizerReadsGaussDBWords) {
  register_gaussdb_dialect();
  const sqlkit::Dialect& dialect = sqlkit::Dialect::get_or_raise("customgaussdb");
  using TT = sqlkit::TokenType;
  // FORALL shares its type with FOR, and START with BEGIN, so the type alone cannot tell them
  // apart. The words listed as VAR are ordinary words to the tokenizer, and the grammar has to
  // recognise them by their text, as the loop parser does with EXECUTE.
  const std::vector<std::pair<std::string, TT>> cases = {
      {"order siblings   by", TT::ORDER_SIBLINGS_BY},
      {"BULK COLLECT INTO", TT::BULK_COLLECT_INTO},
      {"FORALL", TT::FOR},
      {"START", TT::BEGIN},
      {"explain", TT::VAR},
      {"CALL", TT::VAR},
      {"EXECUTE", TT::VAR},
      {"CURSOR", TT::VAR},
      {"FETCH", TT::VAR},
      {"OPEN", TT::VAR},
      {"CLOSE", TT::VAR},
      {"GOTO", TT::VAR},
      {"BOX", TT::USERDEFINED},
      {"LOCAL", TT::USERDEFINED},
      {"TABLESPACE", TT::USERDEFINED},
      {"DECLARE", TT::DECLARE},
      {"RENAME", TT::RENAME},
  };
  for (const auto& [text, type] : cases) {
    std::vector<sqlkit::Token> tokens = dialect.tokenize(text);
    // ASSERT stops here because the next line reads the first token, which an empty result would
    // not have.
    ASSERT_EQ(tokens.size(), 1u) << text;
    EXPECT_EQ(tokens[0].token_type, type) << text;
  }
  // RENAME is no command word any more: the rest of its statement is tokenised.
  EXPECT_EQ(dialect.tokenize("RENAME TABLE a TO b").size(), 5u);
}

TEST(CustomGaussDBTest, FlagPropertiesAndLocal) {
  // All routine options stand in one statement, so each must stop exactly where the next begins.
  // Options without a value get the literal 1, while ROWS and COST keep their own numbers, 10 and
  // 5. SECURITY EXTERNAL INVOKER is stored without its middle word.
  std::string created = dump(
      "CREATE FUNCTION f() RETURNS INT NOT LEAKPROOF AUTHID CURRENT_USER SECURITY EXTERNAL "
      "INVOKER ROWS 10 COST 5 SHIPPABLE FENCED PACKAGE NOT FENCED AS 'x'");
  // The opening quote is part of each fragment, so the entry for FENCED cannot be satisfied by the
  // NOT FENCED property. NOT LEAKPROOF is expected as two neighbouring properties, whereas NOT
  // FENCED is a single one.
  for (const char* property : {"Property(this=\"NOT\", value=Literal(this=\"1\")), "
                               "Property(this=\"LEAKPROOF\", value=Literal(this=\"1\"))",
                               "Property(this=\"AUTHID CURRENT_USER\", value=Literal(this=\"1\"))",
                               "Property(this=\"SECURITY INVOKER\", value=Literal(this=\"1\"))",
                               "Property(this=\"ROWS\", value=Literal(this=\"10\"))",
                               "Property(this=\"COST\", value=Literal(this=\"5\"))",
                               "Property(this=\"SHIPPABLE\", value=Literal(this=\"1\"))",
                               "Property(this=\"FENCED\", value=Literal(this=\"1\"))",
                               "Property(this=\"PACKAGE\", value=Literal(this=\"1\"))",
                               "Property(this=\"NOT FENCED\", value=Literal(this=\"1\"))"}) {
    EXPECT_NE(created.find(property), std::string::npos) << property << "\n" << created;
  }
  // LOCAL becomes a property of its own ahead of TEMPORARY. As the fragment spans the whole list,
  // any further property would fail the check.
  EXPECT_NE(dump("CREATE LOCAL TEMPORARY TABLE t (a INT)")
                .find("properties=Properties(expressions=[LocalProperty(), TemporaryProperty()])"),
            std::string::npos);
}

// Covers both outcomes of the keyword conversion. HOST(INET) yields a string in the case as
// written, and ip_addr stays a column because it is no keyword. 'Asia/Shanghai' is already a
// literal and passes through untouched. TIMESTAMP_DIFF and TIMESTAMPDIFF reach the same builder,
// so the three-argument form prints one name for both spellings. A call with no arguments prints
// no expressions entry at all.
TEST(CustomGaussDBTest, FunctionBuilders) {
  const Cases cases = {
      {"SELECT HOST(inet), HOST(INET), HOST(t.cidr), HOST(ip_addr)",
       "Select(expressions=[Anonymous(this=\"HOST\", expressions=[Literal(this=\"inet\", "
       "is_string=true)]), Anonymous(this=\"HOST\", expressions=[Literal(this=\"INET\", "
       "is_string=true)]), Anonymous(this=\"HOST\", expressions=[Literal(this=\"cidr\", "
       "is_string=true)]), Anonymous(this=\"HOST\", "
       "expressions=[Column(this=Identifier(this=\"ip_addr\"))])])"},
      {"SELECT SET_MASKLEN(cidr, 24), TRUNC(price, 2), TEXT(amount)",
       "Select(expressions=[Anonymous(this=\"SET_MASKLEN\", expressions=[Literal(this=\"cidr\", "
       "is_string=true), Literal(this=\"24\")]), Anonymous(this=\"TRUNC\", "
       "expressions=[Column(this=Identifier(this=\"price\")), Literal(this=\"2\")]), "
       "Anonymous(this=\"TEXT\", expressions=[Column(this=Identifier(this=\"amount\"))])])"},
      // Three or more arguments: the unit becomes text and a fourth argument is dropped.
      {"SELECT TIMESTAMP_DIFF(DAY, a, b, c), TIMESTAMPDIFF(a, b)",
       "Select(expressions=[Anonymous(this=\"TIMESTAMPDIFF\", expressions=[Literal(this=\"DAY\", "
       "is_string=true), Column(this=Identifier(this=\"a\")), "
       "Column(this=Identifier(this=\"b\"))]), "
       "TimestampDiff(this=Column(this=Identifier(this=\"a\")), "
       "expression=Column(this=Identifier(this=\"b\")))])"},
      {"SELECT TZ_OFFSET(DBTIMEZONE), TZ_OFFSET('Asia/Shanghai'), TZ_OFFSET()",
       "Select(expressions=[Anonymous(this=\"TZ_OFFSET\", expressions=[Literal(this="
       "\"DBTIMEZONE\", is_string=true)]), Anonymous(this=\"TZ_OFFSET\", "
       "expressions=[Literal(this=\"Asia/Shanghai\", is_string=true)]), "
       "Anonymous(this=\"TZ_OFFSET\")])"},
      {"SELECT SYS_CONNECT_BY_PATH(name, '/'), HLL_ADD_AGG(x), HLL_UNION_AGG()",
       "Select(expressions=[Anonymous(this=\"SYS_CONNECT_BY_PATH\", "
       "expressions=[Column(this=Identifier(this=\"name\")), Literal(this=\"/\", "
       "is_string=true)]), AnonymousAggFunc(this=\"HLL_ADD_AGG\", "
       "expressions=[Column(this=Identifier(this=\"x\"))]), "
       "AnonymousAggFunc(this=\"HLL_UNION_AGG\")])"},
      {"SELECT RATIO_TO_REPORT(sal), NTH_VALUE(sal, 2), LISTAGG(name, ','), LISTAGG(name)",
       "Select(expressions=[RatioToReport(this=Column(this=Identifier(this=\"sal\"))), "
       "NthValue(this=Column(this=Identifier(this=\"sal\")), offset=Literal(this=\"2\")), "
       "GroupConcat(this=Column(this=Identifier(this=\"name\")), separator=Literal(this=\",\", "
       "is_string=true)), GroupConcat(this=Column(this=Identifier(this=\"name\")))])"},
  };
  expect_dumps(cases);
}

TEST(CustomGaussDBTest, RatioToReportWithoutArgumentIsAStatementError) {
  // The call is placed under OVER () here, so the missing argument must still be reported when the
  // node sits inside a window.
  std::vector<std::string> diagnostics = problems("SELECT RATIO_TO_REPORT() OVER () FROM emp");
  EXPECT_TRUE(reports(diagnostics, "Required keyword: 'this' missing")) << diagnostics.size();
  // Without OVER, the error can only come from the call itself. The RAISE level must turn it into
  // an exception instead of returning a tree.
  EXPECT_THROW(sqlkit::parse("SELECT RATIO_TO_REPORT() FROM emp", "customgaussdb",
                             sqlkit::ErrorLevel::RAISE),
               sqlkit::ParseError);
}

TEST(CustomGaussDBTest, QueryModifiersAndWindows) {
  // SIBLINGS survives as a flag on the ordinary Order node, so code that handles Order finds the
  // sort columns in their usual place.
  EXPECT_EQ(dump("SELECT a FROM t ORDER SIBLINGS BY a"),
            "Select(expressions=[Column(this=Identifier(this=\"a\"))], "
            "from_=From(this=Table(this=Identifier(this=\"t\"))), "
            "order=Order(expressions=[Ordered(this=Column(this=Identifier(this=\"a\")))], "
            "siblings=true))");
  // Only the start of the window is checked: KEEP must wrap the aggregate in a Window node, and
  // the layout of its ordering is left open.
  EXPECT_NE(dump("SELECT MAX(a) KEEP (DENSE_RANK FIRST ORDER BY b) FROM t")
                .find("Window(this=Max(this=Column(this=Identifier(this=\"a\")))"),
            std::string::npos);
}

// Every spelling of the options must give the same tree, because the options are read and dropped
// and only the explained statement is kept.
TEST(CustomGaussDBTest, ExplainWrapsTheStatement) {
  // The first piece is made a std::string because two C string pointers cannot be joined with +.
  const std::string wrapped = std::string("Explain(this=") + kSelectAFromT + ")";
  // The last case nests parentheses inside the option group. Skipping has to count depth: stopping
  // at the first closing parenthesis, after "1, 2", would leave another one in front of SELECT.
  for (const char* sql : {"EXPLAIN SELECT a FROM t", "explain analyze verbose SELECT a FROM t",
                          "EXPLAIN FORMAT JSON SELECT a FROM t",
                          "EXPLAIN (ANALYZE true, FORMAT json) SELECT a FROM t",
                          "EXPLAIN (COSTS off, x (1, 2)) SELECT a FROM t"}) {
    EXPECT_EQ(dump(sql), wrapped) << sql;
  }
  // With nothing to explain there is no tree. The next case leaves the group open, so skipping
  // options must also end when the tokens run out.
  EXPECT_EQ(dump("EXPLAIN"), "null");
  EXPECT_EQ(dump("EXPLAIN (ANALYZE"), "null");
  // Options after the parenthesised group are the statement's start.
  EXPECT_TRUE(reports(problems("EXPLAIN (FORMAT json) ANALYZE SELECT 1"), "Unexpected token"));
}

// A call without parentheses and one with an empty pair give the same tree. Both => and := build a
// PropertyEQ whose left side is a bare identifier, so a parameter name is not mistaken for a
// column. The right side is a full expression: v + 1 becomes an Add over column v.
TEST(CustomGaussDBTest, CallArguments) {
  const Cases cases = {
      {"CALL p", "Call(this=Table(this=Identifier(this=\"p\")))"},
      {"CALL p()", "Call(this=Table(this=Identifier(this=\"p\")))"},
      {"CALL MyProc(1, b => v + 1)",
       "Call(this=Table(this=Identifier(this=\"MyProc\")), expressions=[Literal(this=\"1\"), "
       "PropertyEQ(this=Identifier(this=\"b\"), expression=Add(this=Column(this=Identifier(this="
       "\"v\")), expression=Literal(this=\"1\")))])"},
      {"CALL p(a := 1)",
       "Call(this=Table(this=Identifier(this=\"p\")), expressions=[PropertyEQ(this="
       "Identifier(this=\"a\"), expression=Literal(this=\"1\"))])"},
      // A qualified procedure name keeps every part.
      {"CALL sch.p(1)",
       "Call(this=Table(this=Identifier(this=\"p\"), db=Identifier(this=\"sch\")), "
       "expressions=[Literal(this=\"1\")])"},
      {"CALL db.pkg.p()",
       "Call(this=Table(this=Identifier(this=\"p\"), db=Identifier(this=\"pkg\"), "
       "catalog=Identifier(this=\"db\")))"},
  };
  expect_dumps(cases);
  // An arrow with no value after it is an error; it surfaces as a missing closing parenthesis
  // because the argument list cannot continue.
  EXPECT_TRUE(reports(problems("CALL p(a => )"), "Expecting )"));
  // A quoted procedure name yields no tree.
  EXPECT_EQ(dump("CALL \"q\"(1)"), "null");
}

// Types without a token type of their own, such as TRIGGER, are stored as USERDEFINED with the
// name in `kind`. BIT VARYING takes the same route under the name VARBIT, with or without a
// length, while BIT(8) remains the built-in type. An interval's precision sits on the DataType,
// not on the Interval inside it. The last case is a literal and not a type: '1 day' is split into
// the value 1 and the unit DAY.
TEST(CustomGaussDBTest, DataTypes) {
  const Cases cases = {
      {"SELECT CAST(x AS TRIGGER)",
       "Select(expressions=[Cast(this=Column(this=Identifier(this=\"x\")), "
       "to=DataType(this=\"USERDEFINED\", kind=Identifier(this=\"TRIGGER\")))])"},
      {"SELECT CAST(x AS INTERVAL YEAR(2))",
       "Select(expressions=[Cast(this=Column(this=Identifier(this=\"x\")), "
       "to=DataType(this=Interval(unit=Var(this=\"YEAR\")), "
       "expressions=[DataTypeParam(this=Literal(this=\"2\"))]))])"},
      // One precision list: the TO field's wins, the leading one stays without it.
      {"SELECT CAST(x AS INTERVAL DAY(3) TO SECOND(6))",
       "Select(expressions=[Cast(this=Column(this=Identifier(this=\"x\")), "
       "to=DataType(this=Interval(unit=IntervalSpan(this=Var(this=\"DAY\"), "
       "expression=Var(this=\"SECOND\"))), "
       "expressions=[DataTypeParam(this=Literal(this=\"6\"))]))])"},
      {"SELECT CAST(x AS INTERVAL DAY(3) TO SECOND)",
       "Select(expressions=[Cast(this=Column(this=Identifier(this=\"x\")), "
       "to=DataType(this=Interval(unit=IntervalSpan(this=Var(this=\"DAY\"), "
       "expression=Var(this=\"SECOND\"))), "
       "expressions=[DataTypeParam(this=Literal(this=\"3\"))]))])"},
      {"SELECT CAST(x AS BIT VARYING(10)), CAST(y AS BIT VARYING), CAST(z AS BIT(8))",
       "Select(expressions=[Cast(this=Column(this=Identifier(this=\"x\")), "
       "to=DataType(this=\"USERDEFINED\", expressions=[DataTypeParam(this=Literal(this=\"10\"))],"
       " kind=Identifier(this=\"VARBIT\"))), Cast(this=Column(this=Identifier(this=\"y\")), "
       "to=DataType(this=\"USERDEFINED\", kind=Identifier(this=\"VARBIT\"))), "
       "Cast(this=Column(this=Identifier(this=\"z\")), to=DataType(this=\"BIT\", "
       "expressions=[DataTypeParam(this=Literal(this=\"8\"))]))])"},
      {"SELECT INTERVAL '1 day'",
       "Select(expressions=[Interval(this=Literal(this=\"1\", is_string=true), "
       "unit=Var(this=\"DAY\"))])"},
  };
  expect_dumps(cases);
}

// The shape of the target tells variables from tables. One variable is a bare Identifier, several
// form a Tuple, and BULK COLLECT lists its targets as columns under `expressions` with a flag.
// After TEMPORARY or UNLOGGED the target is a Table, since the statement then creates one.
TEST(CustomGaussDBTest, SelectInto) {
  const Cases cases = {
      {"SELECT a INTO l_a FROM t",
       "Select(expressions=[Column(this=Identifier(this=\"a\"))], "
       "into=Into(this=Identifier(this=\"l_a\")), "
       "from_=From(this=Table(this=Identifier(this=\"t\"))))"},
      {"SELECT a, b INTO l_a, l_b FROM t",
       "Select(expressions=[Column(this=Identifier(this=\"a\")), "
       "Column(this=Identifier(this=\"b\"))], into=Into(this=Tuple(expressions=[Identifier(this="
       "\"l_a\"), Identifier(this=\"l_b\")])), "
       "from_=From(this=Table(this=Identifier(this=\"t\"))))"},
      {"SELECT a BULK COLLECT INTO l_arr FROM t",
       "Select(expressions=[Column(this=Identifier(this=\"a\"))], into=Into(bulk_collect=true, "
       "expressions=[Column(this=Identifier(this=\"l_arr\"))]), "
       "from_=From(this=Table(this=Identifier(this=\"t\"))))"},
      {"SELECT * INTO TEMPORARY TABLE t2 FROM t",
       "Select(expressions=[Star()], into=Into(this=Table(this=Identifier(this=\"t2\")), "
       "temporary=true), from_=From(this=Table(this=Identifier(this=\"t\"))))"},
      {"SELECT * INTO UNLOGGED t2 FROM t",
       "Select(expressions=[Star()], into=Into(this=Table(this=Identifier(this=\"t2\")), "
       "unlogged=true), from_=From(this=Table(this=Identifier(this=\"t\"))))"},
  };
  expect_dumps(cases);
}

// RENAME TABLE x TO y is turned into an Alter with a rename action. If TABLE or TO is missing, the
// statement falls back to a Command that keeps the remaining text as written, including its
// leading space. After RETURNING, a single INTO target is stored directly, whereas several are
// listed in an Into node, unlike the Tuple that SELECT INTO uses.
TEST(CustomGaussDBTest, ShowRenameAndReturning) {
  const Cases cases = {
      {"SHOW search_path", "Show(this=Var(this=\"search_path\"))"},
      {"RENAME TABLE s.a TO s.b",
       "Alter(this=Table(this=Identifier(this=\"a\"), db=Identifier(this=\"s\")), "
       "kind=\"TABLE\", actions=[AlterRename(this=Table(this=Identifier(this=\"b\"), "
       "db=Identifier(this=\"s\")))])"},
      {"RENAME a TO b", "Command(this=\"RENAME\", expression=\" a TO b\")"},
      {"RENAME TABLE a b", "Command(this=\"RENAME\", expression=\" TABLE a b\")"},
      {"UPDATE t SET a = 1 RETURNING a INTO l_a",
       "Update(this=Table(this=Identifier(this=\"t\")), "
       "expressions=[EQ(this=Column(this=Identifier(this=\"a\")), "
       "expression=Literal(this=\"1\"))], "
       "returning=Returning(expressions=[Column(this=Identifier(this=\"a\"))], "
       "into=Identifier(this=\"l_a\")))"},
      // Several plain INTO targets are all read.
      {"UPDATE t SET a = 1 RETURNING a, b INTO l_a, l_b",
       "Update(this=Table(this=Identifier(this=\"t\")), "
       "expressions=[EQ(this=Column(this=Identifier(this=\"a\")), "
       "expression=Literal(this=\"1\"))], "
       "returning=Returning(expressions=[Column(this=Identifier(this=\"a\")), "
       "Column(this=Identifier(this=\"b\"))], into=Into(expressions=[Identifier(this=\"l_a\"), "
       "Identifier(this=\"l_b\")])))"},
      {"DELETE FROM t RETURNING id BULK COLLECT INTO l_ids, l_names",
       "Delete(this=Table(this=Identifier(this=\"t\")), "
       "returning=Returning(expressions=[Column(this=Identifier(this=\"id\"))], "
       "into=Into(bulk_collect=true, expressions=[Identifier(this=\"l_ids\"), "
       "Identifier(this=\"l_names\")])))"},
  };
  expect_dumps(cases);
}

TEST(CustomGaussDBTest, Forall) {
  struct Case {
    std::string sql;
    std::string lo;
    std::string hi;
  };
  // The first two cases differ only in the spaces around the dots. In "1..10" the tokenizer may
  // read "1." as a number followed by one dot, so both spellings must be shown to give the bounds
  // 1 and 10. In l_arr.FIRST..l_arr.LAST the single dots belong to the names and only the double
  // dot separates the bounds.
  const std::vector<Case> cases = {
      {"FORALL i IN 1..10 INSERT INTO t VALUES (a(i))", "1", "10"},
      {"FORALL i IN 1 .. 10 INSERT INTO t VALUES (a(i))", "1", "10"},
      {"FORALL i IN 1..l_arr.COUNT DELETE FROM t WHERE id = l_arr(i)", "1", "l_arr.COUNT"},
      // Collection bounds: names, not only numbers.
      {"FORALL i IN l_arr.FIRST..l_arr.LAST INSERT INTO t VALUES (l_arr(i))", "l_arr.FIRST",
       "l_arr.LAST"},
      {"FORALL i IN v_lo .. v_hi UPDATE t SET a = 1", "v_lo", "v_hi"},
  };
  for (const Case& c : cases) {
    sqlkit::ParseResult parsed = gaussdb_test::parse(c.sql);
    // Must stop on failure, since the first statement is read next.
    ASSERT_EQ(parsed.statements.size(), 1u) << c.sql;
    const sqlkit::Expr* forall = parsed.statements[0];
    // Also fatal: a FORALL that fell back to a Command has no bounds, and the lines below use them
    // without a null check.
    ASSERT_TRUE(forall->is(sqlkit::exp::ForIn)) << forall->dump();
    // Bounds are written back to SQL before comparing, so a name such as l_arr.COUNT is checked in
    // its source form, however its tree is nested.
    EXPECT_EQ(forall->find_arg(gaussdb_keys::kForallLo).node()->sql("customgaussdb"), c.lo)
        << c.sql;
    EXPECT_EQ(forall->find_arg(gaussdb_keys::kForallHi).node()->sql("customgaussdb"), c.hi)
        << c.sql;
    EXPECT_EQ(forall->this_()->name(), "i");
  }
  // INDICES OF has no pair of bounds, so the whole statement is kept as a Command and the INSERT
  // inside it is not parsed. The next case, which lacks IN, ends the same way.
  EXPECT_EQ(dump("FORALL i IN INDICES OF l_arr INSERT INTO t VALUES (1)"),
            "Command(this=\"FORALL\", expression=\" i IN INDICES OF l_arr INSERT INTO t VALUES "
            "(1)\")");
  EXPECT_EQ(dump("FORALL i INSERT INTO t VALUES (1)"),
            "Command(this=\"FORALL\", expression=\" i INSERT INTO t VALUES (1)\")");
}

// The position of a parameter mode shows in the tree: INOUT after the name is wrapped in a
// ColumnConstraint, INOUT before it is attached directly. SETOF leaves no trace in the return
// type, while RETURNS SETOF TABLE produces a Schema of columns marked `is_table`. CREATE TABLE t2
// AS TABLE t1 must keep t1 as a Table, so that it still counts as the source.
TEST(CustomGaussDBTest, RoutineHeaders) {
  const Cases cases = {
      {"CREATE FUNCTION f(x INOUT INT, y VARIADIC INT) RETURNS SETOF INT AS 'x'",
       "Create(this=UserDefinedFunction(this=Table(this=Identifier(this=\"f\")), "
       "expressions=[ColumnDef(this=Identifier(this=\"x\"), kind=DataType(this=\"INT\"), "
       "constraints=[ColumnConstraint(kind=InOutColumnConstraint(input_=true, output=true))]), "
       "ColumnDef(this=Identifier(this=\"y\"), kind=DataType(this=\"INT\"), "
       "constraints=[ColumnConstraint(kind=Var(this=\"VARIADIC\"))])], wrapped=true), "
       "kind=\"FUNCTION\", expression=Literal(this=\"x\", is_string=true), "
       "properties=Properties(expressions=[ReturnsProperty(this=DataType(this=\"INT\"))]))"},
      {"CREATE FUNCTION f(INOUT x INT) RETURNS SETOF TABLE (a INT) AS 'x'",
       "Create(this=UserDefinedFunction(this=Table(this=Identifier(this=\"f\")), "
       "expressions=[ColumnDef(this=Identifier(this=\"x\"), kind=DataType(this=\"INT\"), "
       "constraints=[InOutColumnConstraint(input_=true, output=true)])], wrapped=true), "
       "kind=\"FUNCTION\", expression=Literal(this=\"x\", is_string=true), "
       "properties=Properties(expressions=[ReturnsProperty(this=Schema(this=Var(this="
       "\"TABLE\"), expressions=[ColumnDef(this=Identifier(this=\"a\"), "
       "kind=DataType(this=\"INT\"))]), is_table=true)]))"},
      {"CREATE TABLE t2 AS TABLE t1",
       "Create(this=Table(this=Identifier(this=\"t2\")), kind=\"TABLE\", "
       "expression=Table(this=Identifier(this=\"t1\")))"},
  };
  expect_dumps(cases);
}

TEST(CustomGaussDBTest, InsertWithImplicitAll) {
  // No ALL is written here, yet the kind must read ALL. The ELSE branch carries a flag and no
  // condition, and the SELECT is attached once, as the source shared by both inserts.
  EXPECT_EQ(dump("INSERT WHEN c1 < 4 THEN INTO t1 ELSE INTO t2 SELECT * FROM src"),
            "MultitableInserts(expressions=[ConditionalInsert(this=Insert(this=Table(this="
            "Identifier(this=\"t1\"))), expression=LT(this=Column(this=Identifier(this=\"c1\")), "
            "expression=Literal(this=\"4\"))), ConditionalInsert(this=Insert(this=Table(this="
            "Identifier(this=\"t2\"))), else_=true)], kind=\"ALL\", "
            "source=Select(expressions=[Star()], "
            "from_=From(this=Table(this=Identifier(this=\"src\")))))");
  // An explicit FIRST must not be overwritten by that default.
  EXPECT_NE(dump("INSERT FIRST WHEN c1 < 4 THEN INTO t1 SELECT * FROM src").find("kind=\"FIRST\""),
            std::string::npos);
  // TABLE s stands in for a query, so s appears as the insert's expression and not as a second
  // target.
  EXPECT_EQ(dump("INSERT INTO t TABLE s"),
            "Insert(this=Table(this=Identifier(this=\"t\")), "
            "expression=Table(this=Identifier(this=\"s\")))");
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
