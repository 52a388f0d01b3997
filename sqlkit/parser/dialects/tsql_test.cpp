// T-SQL's grammar: each case's tree is the reference's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/dialects/tsql.hpp"
#include "sqlkit/parser/dialects/tsql.hpp"
#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

// Parses T-SQL text and compares the dump of the resulting tree, as one string, with the expected
// text. Each Case pairs a statement with its dump, and a single test walks the table of them.
// Further tests check that some input is refused with ParseError and that a token set of
// TSQLParser agrees with the base Parser's tables. The last part derives a parser from TSQLParser,
// feeds it tokens from the same dialect's tokenizer, and checks which results change and which
// stay. The tests pass nothing to each other, so their order is free.
struct Case {
  const char* sql;
  // Compared character by character, so spacing, the order of arguments and the spelling of keys
  // such as from_ all count. A flag is written when it is true and is otherwise absent: the CREATE
  // PROCEDURE with a parenthesized parameter list has wrapped=true, while the one without
  // parentheses shows no wrapped at all.
  const char* tree;
};

// Several trees reorder or compute arguments. PARSENAME counts parts from the right, so part 1 of
// the three in 'a.b.c' becomes part_index 3 - 1 + 1 = 3 for SplitPart. CHARINDEX(a, b) looks for a
// in b, so b becomes this and a becomes substr. DATEDIFF(day, 0, y) turns the integer 0 into the
// date '1900-01-01', but 1.5 stays a number. HASHBYTES maps 'SHA2_256' and 'MD5' to nodes of their
// own and leaves 'CRC' an Anonymous call. In a SELECT list `a = 1` is an alias, while `@id = 7`
// after EXEC is an EQ.
const Case
    kCases[] =
        {
            {R"sql(SELECT TOP 5 a = 1, [b] = x FROM #t AS t WITH (NOLOCK) OPTION(MAXDOP 1, LABEL = 'x'))sql",
             R"sql(Select(expressions=[Alias(this=Literal(this="1"), alias=Identifier(this="a")), Alias(this=Column(this=Identifier(this="x")), alias=Identifier(this="b", quoted=true))], from_=From(this=Table(this=Identifier(this="t", temporary=true), alias=TableAlias(this=Identifier(this="t")), hints=[WithTableHint(expressions=[Var(this="NOLOCK")])])), limit=Limit(expression=Literal(this="5")), options=[QueryOption(this=Var(this="MAXDOP"), expression=Literal(this="1")), QueryOption(this=Var(this="LABEL"), expression=Literal(this="x", is_string=true))]))sql"},
            {R"sql(DECLARE @X INT = 1, @Y VARCHAR(10))sql",
             R"sql(Declare(expressions=[DeclareItem(this=[Parameter(this=Var(this="X"))], kind=DataType(this="INT"), default=Literal(this="1")), DeclareItem(this=[Parameter(this=Var(this="Y"))], kind=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="10"))]))]))sql"},
            {R"sql(EXEC sp_executesql @stmt = N'SELECT 1')sql",
             R"sql(ExecuteSql(this=Table(this=Identifier(this="sp_executesql")), expressions=[EQ(this=Parameter(this=Var(this="stmt")), expression=National(this="SELECT 1"))]))sql"},
            {R"sql(EXEC MyProc @id = 7, @name = 'x')sql",
             R"sql(Execute(this=Table(this=Identifier(this="MyProc")), expressions=[EQ(this=Parameter(this=Var(this="id")), expression=Literal(this="7")), EQ(this=Parameter(this=Var(this="name")), expression=Literal(this="x", is_string=true))]))sql"},
            {R"sql(SELECT DATEPART(dw, x), DATEDIFF(day, 0, y), CONVERT(VARCHAR(10), z, 120), TRY_CONVERT(INT, w))sql", R"sql(Select(expressions=[Extract(this=Var(this="DAYOFWEEK"), expression=Column(this=Identifier(this="x"))), DateDiff(this=TimeStrToTime(this=Column(this=Identifier(this="y"))), expression=TimeStrToTime(this=Literal(this="1900-01-01", is_string=true)), unit=Var(this="DAY")), Convert(this=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="10"))]), expression=Column(this=Identifier(this="z")), style=Literal(this="120")), Convert(this=DataType(this="INT"), expression=Column(this=Identifier(this="w")), safe=true)]))sql"},
            {R"sql(SELECT DATEADD(qq, 1, x), DATEDIFF_BIG(HOUR, 1.5, '2021-01-01'), DATENAME(dw, x), DATETRUNC(month, 'foo'))sql",
             R"sql(Select(expressions=[DateAdd(this=Column(this=Identifier(this="x")), expression=Literal(this="1"), unit=Var(this="QUARTER")), DateDiff(this=Literal(this="2021-01-01", is_string=true), expression=Literal(this="1.5"), unit=Var(this="HOUR"), big_int=true), TimeToStr(this=Cast(this=Column(this=Identifier(this="x")), to=DataType(this="DATETIME2")), format=Literal(this="%A", is_string=true)), TimestampTrunc(this=Cast(this=Literal(this="foo", is_string=true), to=DataType(this="DATETIME2")), unit=Var(this="MONTH"))]))sql"},
            {R"sql(IF @x = 1 BEGIN SELECT 1; END)sql",
             R"sql(IfBlock(this=EQ(this=Parameter(this=Var(this="x")), expression=Literal(this="1")), true=Block(expressions=[Select(expressions=[Literal(this="1")]), EndStatement()])))sql"},
            {R"sql(CREATE PROCEDURE dbo.p @a INT = 1 OUTPUT WITH RECOMPILE AS SELECT @a)sql",
             R"sql(Create(this=StoredProcedure(this=Table(this=Identifier(this="p"), db=Identifier(this="dbo")), expressions=[ColumnDef(this=Parameter(this=Var(this="a")), kind=DataType(this="INT"), default=Literal(this="1"), output="OUTPUT")]), kind="PROCEDURE", expression=Block(expressions=[Select(expressions=[Parameter(this=Var(this="a"))])]), properties=Properties(expressions=[WithProcedureOptions(expressions=[Var(this="RECOMPILE")])])))sql"},
            {R"sql(CREATE PROCEDURE test(@v1 INTEGER = 1, @v2 CHAR(1) = 'c'))sql",
             R"sql(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="test")), expressions=[ColumnDef(this=Parameter(this=Var(this="v1")), kind=DataType(this="INT"), default=Literal(this="1")), ColumnDef(this=Parameter(this=Var(this="v2")), kind=DataType(this="CHAR", expressions=[DataTypeParam(this=Literal(this="1"))]), default=Literal(this="c", is_string=true))], wrapped=true), kind="PROCEDURE", expression=Block(expressions=["None"])))sql"},
            {R"sql(CREATE FUNCTION foo() RETURNS @contacts TABLE (first_name VARCHAR(50)) AS SELECT @fname)sql", R"sql(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="foo")), wrapped=true), kind="FUNCTION", expression=Select(expressions=[Parameter(this=Var(this="fname"))]), properties=Properties(expressions=[ReturnsProperty(this=Schema(this=Var(this="TABLE"), expressions=[ColumnDef(this=Identifier(this="first_name"), kind=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="50"))]))]), is_table=true, table=Parameter(this=Var(this="contacts")))])))sql"},
            {R"sql(SELECT * FROM t CROSS APPLY f(t.x) AS a OUTER APPLY (SELECT 1 AS y) AS b)sql",
             R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"))), joins=[Join(this=Lateral(this=Anonymous(this="f", expressions=[Column(this=Identifier(this="x"), table=Identifier(this="t"))]), alias=TableAlias(this=Identifier(this="a")), cross_apply=true)), Join(this=Lateral(this=Subquery(this=Select(expressions=[Alias(this=Literal(this="1"), alias=Identifier(this="y"))])), alias=TableAlias(this=Identifier(this="b"))))]))sql"},
            {R"sql(INSERT INTO t (a) OUTPUT inserted.a INTO @log VALUES (1))sql",
             R"sql(Insert(this=Schema(this=Table(this=Identifier(this="t")), expressions=[Identifier(this="a")]), expression=Values(expressions=[Tuple(expressions=[Literal(this="1")])]), returning=Returning(expressions=[Column(this=Identifier(this="a"), table=Identifier(this="inserted"))], into=Parameter(this=Var(this="log")))))sql"},
            {R"sql(SELECT x::y, a.b::INT FROM t FOR XML PATH('r'), ROOT('x'))sql", R"sql(Select(expressions=[ScopeResolution(this=Column(this=Identifier(this="x")), expression=DataType(this="USERDEFINED", kind="y")), Cast(this=Column(this=Identifier(this="b"), table=Identifier(this="a")), to=DataType(this="INT"))], from_=From(this=Table(this=Identifier(this="t"))), for_=ForClause(kind="XML", expressions=[QueryOption(this=XMLKeyValueOption(this=Var(this="PATH"), expression=Literal(this="r", is_string=true))), QueryOption(this=XMLKeyValueOption(this=Var(this="ROOT"), expression=Literal(this="x", is_string=true)))])))sql"},
            {R"sql(SELECT * FROM t FOR JSON PATH, INCLUDE_NULL_VALUES)sql",
             R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"))), for_=ForClause(kind="JSON", expressions=[QueryOption(this=Var(this="PATH")), QueryOption(this=Var(this="INCLUDE_NULL_VALUES"))])))sql"},
            {R"sql(COMMIT TRAN t1 WITH (DELAYED_DURABILITY = ON))sql",
             R"sql(Commit(this=Identifier(this="t1"), durability=true))sql"},
            {R"sql(BEGIN TRANSACTION @tran WITH MARK 'description')sql",
             R"sql(Transaction(this=Parameter(this=Var(this="tran")), mark=Literal(this="description", is_string=true)))sql"},
            {R"sql(ROLLBACK TRANSACTION t1)sql", R"sql(Rollback(this=Identifier(this="t1")))sql"},
            {R"sql(SELECT * INTO ##g FROM #t)sql",
             R"sql(Select(expressions=[Star()], into=Into(this=Table(this=Identifier(this="g", global_=true))), from_=From(this=Table(this=Identifier(this="t", temporary=true)))))sql"},
            {R"sql(CREATE TABLE #tmp (a INTEGER))sql",
             R"sql(Create(this=Schema(this=Table(this=Identifier(this="tmp", temporary=true)), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[TemporaryProperty()])))sql"},
            {R"sql(SELECT IIF(a > 1, 'x', 'y'), ISNULL(a, 0), LEN(b), FORMAT(c, 'yyyy-MM-dd'), FORMAT(n, 'N'), EOMONTH(d, 1))sql",
             R"sql(Select(expressions=[If(this=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="1")), true=Literal(this="x", is_string=true), false=Literal(this="y", is_string=true)), Coalesce(this=Column(this=Identifier(this="a")), expressions=[Literal(this="0")], is_null=true), Length(this=Cast(this=Column(this=Identifier(this="b")), to=DataType(this="TEXT"))), TimeToStr(this=Column(this=Identifier(this="c")), format=Literal(this="%Y-%m-%d", is_string=true)), NumberToStr(this=Column(this=Identifier(this="n")), format=Literal(this="N", is_string=true)), LastDay(this=DateAdd(this=TsOrDsToDate(this=Column(this=Identifier(this="d"))), expression=Literal(this="1"), unit=Var(this="MONTH")))]))sql"},
            {R"sql(SELECT HASHBYTES('SHA2_256', x), HASHBYTES('MD5', y), HASHBYTES('CRC', z), PARSENAME('a.b.c', 1), CHARINDEX(a, b))sql", R"sql(Select(expressions=[SHA2(this=Column(this=Identifier(this="x")), length=Literal(this="256")), MD5(this=Column(this=Identifier(this="y"))), Anonymous(this="HASHBYTES", expressions=[Literal(this="CRC", is_string=true), Column(this=Identifier(this="z"))]), SplitPart(this=Literal(this="a.b.c", is_string=true), delimiter=Literal(this=".", is_string=true), part_index=Literal(this="3")), StrPosition(this=Column(this=Identifier(this="b")), substr=Column(this=Identifier(this="a")))]))sql"},
            {R"sql(SELECT JSON_QUERY(x), JSON_VALUE(x, '$.a'), COUNT_BIG(*), NEXT VALUE FOR s)sql",
             R"sql(Select(expressions=[JSONExtract(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot()])), JSONExtractScalar(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a")])), Count(this=Star(), big_int=true), NextValueFor(this=Column(this=Identifier(this="s")))]))sql"},
            {R"sql(TRUNCATE TABLE t WITH (PARTITIONS(1, 2 TO 5)))sql",
             R"sql(TruncateTable(expressions=[Table(this=Identifier(this="t"))], partition=Partition(expressions=[Literal(this="1"), PartitionRange(this=Literal(this="2"), expression=Literal(this="5"))])))sql"},
            {R"sql(ALTER TABLE a ALTER COLUMN b CHAR(10) COLLATE abc)sql",
             R"sql(Alter(this=Table(this=Identifier(this="a")), kind="TABLE", actions=[AlterColumn(this=Identifier(this="b"), dtype=DataType(this="CHAR", expressions=[DataTypeParam(this=Literal(this="10"))]), collate=Column(this=Var(this="abc")))]))sql"},
            {R"sql(UPDATE t SET a = 1 OPTION(RECOMPILE))sql",
             R"sql(Update(this=Table(this=Identifier(this="t")), expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))], options=[QueryOption(this=Var(this="RECOMPILE"))]))sql"},
            {R"sql(CREATE TABLE x (CONSTRAINT pk UNIQUE NONCLUSTERED (a DESC)))sql",
             R"sql(Create(this=Schema(this=Table(this=Identifier(this="x")), expressions=[Constraint(this=Identifier(this="pk"), expressions=[UniqueColumnConstraint(this=NonClusteredColumnConstraint(this=[Ordered(this=Column(this=Identifier(this="a")), desc=true)]))])]), kind="TABLE"))sql"},
            {R"sql(SELECT {d '2020-01-01'})sql",
             R"sql(Select(expressions=[Date(this=Literal(this="2020-01-01", is_string=true))]))sql"},
};

TEST(TSQLParser, TreesAreTheReferences) {
  for (const Case& c : kCases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the trees that
    // differ, and the streamed SQL tells which statement each report belongs to. An exception from
    // parse() is different: it leaves the loop, so the cases after it are not run and the
    // statement is not printed.
    EXPECT_EQ(testing_util::joined_dumps(parse(c.sql, "tsql")), c.tree) << c.sql;
  }
}

// In the first statement the word stands where a table alias could. Were it accepted there, a
// query without a semicolon would swallow the BEGIN of a block that follows it. In the second it
// stands where a column is expected. Both must end in ParseError rather than in a tree with an
// identifier called begin.
TEST(TSQLParser, BeginIsNoName) {
  // BEGIN starts a block, so it names no column or table.
  EXPECT_THROW(parse("SELECT * FROM t begin", "tsql"), ParseError);
  EXPECT_THROW(parse("SELECT begin FROM t", "tsql"), ParseError);
}

// The set is worked out from T-SQL's own tables; it must stay the base grammar's.
TEST(TSQLParser, ReturnsTableTokensAreTheBaseIdVarTokensWithoutTableAndTypes) {
  const ParserTables& base = Parser::class_tables();
  // The expected set is computed from the base tables and not listed, so a token added to the base
  // id_var_tokens is expected here as well, unless it is TABLE or also one of type_tokens. A
  // change made to T-SQL's tables alone leaves this side as it was, and the test fails if that
  // change reaches returns_table_tokens().
  EXPECT_EQ(TSQLParser::returns_table_tokens(),
            base.id_var_tokens - TokenSet{TokenType::TABLE} - base.type_tokens);
}

// NOPE has the same shape as RECOMPILE, which the table of cases accepts as a bare option, so the
// refusal must come from the name and not from the syntax. An unknown name is not kept as a
// generic QueryOption.
TEST(TSQLParser, UnknownQueryOptionIsAnError) {
  EXPECT_THROW(parse("SELECT 1 OPTION(NOPE)", "tsql"), ParseError);
}

// A grammar over T-SQL's, as the system's own T-SQL grammar extends it: it keeps T-SQL's tables
// and replaces one rule.
class ProcedureCallParser : public TSQLParser {
 public:
  using TSQLParser::TSQLParser;
  static const ParserTables& class_tables() {
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays valid. The lambda edits a copy of TSQLParser's tables; the erase below therefore has
    // no effect on TSQLParser itself, whose DATEPART case still expects an Extract.
    static const ParserTables tables = [] {
      ParserTables t = TSQLParser::class_tables();
      // With this entry gone, DATEPART is read as an ordinary call: its first argument becomes a
      // Column instead of a date unit, and the whole becomes an Anonymous function. That makes the
      // edit visible in a dump.
      t.function_parsers.erase("DATEPART");
      return t;
    }();
    return tables;
  }
  // class_tables() is static and cannot be overridden, so a caller that holds only a Parser
  // reaches this class's edited copy through this virtual function. Without it such a caller would
  // get the tables of TSQLParser.
  const ParserTables& tables() const override { return class_tables(); }

  // Runs the inherited rule first, so the cursor moves and the arguments are read just as in
  // T-SQL, and then changes the finished node. The result is used without a null check, which
  // relies on the inherited rule returning a node for the statements tested here.
  Expr* parse_execute() override {
    Expr* execute = TSQLParser::parse_execute();
    // Overwrites the procedure's name and nothing else. The key keeps its place ahead of
    // expressions, as the dump expected for EXEC p 1 shows.
    execute->set(key::this_, make(exp::Var, {{key::this_, "CALLED"}}));
    return execute;
  }
};

// parse() picks its parser by dialect name and so has no way to be given ProcedureCallParser; this
// helper does the steps by hand. Settings and tokenizer come from the registered dialect, which
// leaves the parser class as the one thing that differs from a normal T-SQL parse.
std::string dump_with_subclass(std::string_view sql) {
  const Dialect& tsql = Dialect::get_or_raise("tsql");
  std::vector<Token> tokens = tsql.tokenizer().tokenize(sql);
  // ErrorLevel::IMMEDIATE makes a syntax error throw at the place where it is found, so a test
  // cannot pass on a tree that was patched together after a recorded error.
  ProcedureCallParser parser(tsql.settings(), ErrorLevel::IMMEDIATE, kErrorMessageContextDefault, 3,
                             &tsql.tokenizer());
  // The tokens and the parser are locals, so the tree is turned into text while both still exist,
  // and only that string leaves the function.
  return testing_util::joined_dumps(parser.parse(tokens, sql));
}

TEST(TSQLParser, SubclassKeepsTablesAndOverridesRules) {
  // Shows that the override is reached through the normal statement path: the name p is replaced
  // by CALLED, while the argument 1 read by the inherited rule survives.
  EXPECT_EQ(dump_with_subclass("EXEC p 1"),
            R"(Execute(this=Var(this="CALLED"), expressions=[Literal(this="1")]))");
  // DECLARE is not touched by the subclass, so this passes only if the copied tables still carry
  // T-SQL's own statement rules.
  EXPECT_EQ(
      dump_with_subclass("DECLARE @x INT"),
      R"(Declare(expressions=[DeclareItem(this=[Parameter(this=Var(this="x"))], kind=DataType(this="INT"))]))");
  // The counterpart of the DATEPART(dw, x) case, which yields an Extract with the unit DAYOFWEEK.
  // Here x is a plain column, because the special rule was erased from this class's tables.
  EXPECT_EQ(
      dump_with_subclass("SELECT DATEPART(x, y)"),
      R"(Select(expressions=[Anonymous(this="DATEPART", expressions=[Column(this=Identifier(this="x")), Column(this=Identifier(this="y"))])]))");
}

}  // namespace
}  // namespace sqlkit
