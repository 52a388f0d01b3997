// The MySQL family's grammars: each case's tree is the reference's.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "sqlkit/parser/dialects/doris.hpp"
#include "sqlkit/parser/dialects/mysql.hpp"
#include "sqlkit/parser/dialects/starrocks.hpp"
#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

// One row of the table below. Rows are brace-initialized by position, so the order dialect,
// statement, expected tree is part of the contract; all three fields are const char*, and swapping
// two would still compile. The pointers refer to string literals, which live for the whole
// program, so nothing here owns or frees memory.
struct Case {
  // Used twice by dump: it selects the tokenizer and then the parser class. In make_parser only
  // "doris" and "starrocks" are compared, so any other name ends up with MySQLParser.
  const char* dialect;
  const char* sql;
  // The exact dump text, compared character by character. Arguments that are empty or false do not
  // appear in it: ALTER INDEX i INVISIBLE prints AlterIndex with no visible entry, and a SHOW
  // without JSON prints no json entry. A row therefore cannot tell an argument set to false from
  // one that was never set; only true values and real nodes show up.
  const char* tree;
};

// Generic settings with the family's `||` (OR) derived with the dialect's tokenizer: the trees
// below depend on the grammar tables and the tokens, not on the dialect's other settings.
const DialectSettings& settings_for(const Tokenizer& tokenizer) {
  // Settings are built once per tokenizer and kept for the whole run. The key is the tokenizer's
  // address, so callers must pass a long-lived object and not a temporary copy. The function
  // returns a reference into the map, which stays valid when later dialects are added, because
  // std::map does not move its elements on insertion.
  static std::map<const Tokenizer*, DialectSettings> settings;
  auto it = settings.find(&tokenizer);
  if (it == settings.end()) {
    DialectSettings s = base_settings();
    // This makes || a logical operator: SELECT a || b is expected as Or(a, b) and not as a string
    // concatenation. It is set before derive_settings is called, so that the derivation works on
    // settings that already hold the family's value; changing it afterwards could leave derived
    // entries that disagree with the flag.
    s.dpipe_is_string_concat = false;
    derive_settings(s, tokenizer, false);
    // emplace returns an iterator and a flag. Only the iterator is kept, so the final return
    // serves both the freshly built and the cached case. The local settings object is moved into
    // the map and must not be used after this line.
    it = settings.emplace(&tokenizer, std::move(s)).first;
  }
  return it->second;
}

// Builds the parser class that matches the dialect name, with the same error level and context
// length for all three, so that differences between trees come from the grammar class and the
// tokenizer. The tokenizer is passed by address and the settings by reference; both have to
// outlive the returned parser, which holds here because the settings sit in a static map.
std::unique_ptr<Parser> make_parser(std::string_view dialect, const Tokenizer& tokenizer) {
  const DialectSettings& s = settings_for(tokenizer);
  if (dialect == "doris") {
    // IMMEDIATE makes the parser throw ParseError at the first problem instead of collecting
    // errors. The DATE_ADD test depends on this, since it expects dump itself to throw.
    return std::make_unique<DorisParser>(s, ErrorLevel::IMMEDIATE, kErrorMessageContextDefault, 3,
                                         &tokenizer);
  }
  if (dialect == "starrocks") {
    return std::make_unique<StarRocksParser>(s, ErrorLevel::IMMEDIATE, kErrorMessageContextDefault,
                                             3, &tokenizer);
  }
  // The fallback for every name not matched above, including a misspelled one. A typo in a row's
  // dialect would thus not be reported here; the row would be parsed with the MySQL grammar.
  return std::make_unique<MySQLParser>(s, ErrorLevel::IMMEDIATE, kErrorMessageContextDefault, 3,
                                       &tokenizer);
}

// The path each check takes: dialect name to tokenizer, statement to tokens, tokens to trees,
// trees to one string. Returning text lets the tests compare with plain string equality and shows
// the whole tree when a row fails. Errors are not caught, so a ParseError reaches the calling
// test.
std::string dump(std::string_view dialect, std::string_view sql) {
  const Tokenizer& tokenizer = Tokenizer::for_dialect(dialect);
  // The tokens sit in a named local, so they outlive both the parse and the dump. The statement
  // text is handed to parse as well, and the caller's string must stay alive for the length of
  // this call.
  std::vector<Token> tokens = tokenizer.tokenize(sql);
  // The parser is a temporary that lives until the end of this full expression. joined_dumps
  // therefore finishes writing its string before the parser is destroyed, together with whatever
  // it holds for the trees. Splitting the line so that the trees are kept but the parser is not
  // could leave them dangling.
  return testing_util::joined_dumps(make_parser(dialect, tokenizer)->parse(tokens, sql));
}

// Some rows pin down details that are easy to break. TIMESTAMPDIFF(month, b, a) swaps its
// operands, giving this=a and expression=b. STR_TO_DATE becomes StrToTime when the format has a
// time part ('%Y-%m-%d %H') and StrToDate when it has none ('%Y'). Formats are translated, so '%M
// %i' turns into '%B %M', while in '%Y%%%m %i' the escaped percent sign survives and only %i
// changes. SHOW SLAVE STATUS is stored as REPLICA STATUS, and an unknown form such as SHOW RANDOM
// THING falls back to a Command holding the remaining text.
const Case kCases[] =
    {
        {"mysql", R"sql(SHOW FULL COLUMNS FROM t FROM db LIKE '%a%')sql",
         R"sql(Show(this="COLUMNS", target=Identifier(this="t"), like=Literal(this="%a%", is_string=true), db=Identifier(this="db"), full=true))sql"},
        {"mysql", R"sql(SHOW PROFILE CPU, BLOCK IO FOR QUERY 2 LIMIT 3)sql",
         R"sql(Show(this="PROFILE", limit=Literal(this="3"), query=Literal(this="2"), types=[Var(this="CPU"), Var(this="BLOCK IO")]))sql"},
        {"mysql", R"sql(SHOW INDEX FROM foo.bar)sql",
         R"sql(Show(this="INDEX", target=Identifier(this="bar"), db=Identifier(this="foo")))sql"},
        {"mysql", R"sql(SHOW GLOBAL VARIABLES WHERE Variable_name = 'x')sql",
         R"sql(Show(this="VARIABLES", where=Where(this=EQ(this=Column(this=Identifier(this="Variable_name")), expression=Literal(this="x", is_string=true))), global_=true))sql"},
        {"mysql", R"sql(SHOW BINLOG EVENTS IN 'log.1' FROM 4 LIMIT 2, 5)sql",
         R"sql(Show(this="BINLOG EVENTS", offset=Literal(this="2"), limit=Literal(this="5"), log=Literal(this="log.1", is_string=true), position=Literal(this="4")))sql"},
        {"mysql", R"sql(SHOW ENGINE innodb MUTEX)sql",
         R"sql(Show(this="ENGINE", target=Identifier(this="innodb"), mutex=true))sql"},
        {"mysql", R"sql(SET NAMES utf8mb4 COLLATE utf8mb4_bin, CHARSET 'latin1')sql",
         R"sql(Set(expressions=[SetItem(this=Var(this="utf8mb4"), kind="NAMES", collate=Var(this="utf8mb4_bin")), SetItem(this=Literal(this="latin1", is_string=true), kind="CHARACTER SET")]))sql"},
        {"mysql", R"sql(SET PERSIST max_connections = 10)sql",
         R"sql(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="max_connections")), expression=Literal(this="10")), kind="PERSIST")]))sql"},
        {"mysql", R"sql(SELECT a SOUNDS LIKE b, 3 MEMBER OF('[1,3]'))sql",
         R"sql(Select(expressions=[EQ(this=Soundex(this=Column(this=Identifier(this="a"))), expression=Soundex(this=Column(this=Identifier(this="b")))), JSONArrayContains(this=Literal(this="3"), expression=Literal(this="[1,3]", is_string=true))]))sql"},
        {"mysql", R"sql(SELECT a && b, a XOR b, a || b)sql",
         R"sql(Select(expressions=[And(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b"))), Xor(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b"))), Or(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b")))]))sql"},
        {"mysql", R"sql(ALTER TABLE t CHANGE COLUMN a b INT FIRST)sql",
         R"sql(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[ModifyColumn(this=ColumnDef(this=Identifier(this="b"), kind=DataType(this="INT"), position=ColumnPosition(position="FIRST")), rename_from=Identifier(this="a"))]))sql"},
        {"mysql", R"sql(ALTER TABLE t MODIFY a TEXT NOT NULL)sql",
         R"sql(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[ModifyColumn(this=ColumnDef(this=Identifier(this="a"), kind=DataType(this="TEXT"), constraints=[ColumnConstraint(kind=NotNullColumnConstraint())]))]))sql"},
        {"mysql", R"sql(ALTER TABLE t ALTER INDEX i INVISIBLE)sql",
         R"sql(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterIndex(this=Identifier(this="i"))]))sql"},
        {"mysql", R"sql(ALTER TABLE t RENAME INDEX a TO b)sql",
         R"sql(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[RenameIndex(this=Identifier(this="a"), to=Identifier(this="b"))]))sql"},
        {"mysql", R"sql(ALTER TABLE t DROP PRIMARY KEY)sql",
         R"sql(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[DropPrimaryKey()]))sql"},
        {"mysql", R"sql(ALTER TABLE t AUTO_INCREMENT = 5)sql",
         R"sql(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AutoIncrementProperty(this=Literal(this="5"))]))sql"},
        {"mysql",
         R"sql(CREATE TABLE t (a INT, KEY k USING BTREE (a(10) DESC) COMMENT 'c' INVISIBLE, FULLTEXT INDEX (b)))sql",
         R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT")), IndexColumnConstraint(this=Identifier(this="k"), expressions=[Ordered(this=Anonymous(this="a", expressions=[Literal(this="10")]), desc=true)], index_type="BTREE", options=[IndexConstraintOption(comment=Literal(this="c", is_string=true)), IndexConstraintOption()]), IndexColumnConstraint(expressions=[Ordered(this=Column(this=Identifier(this="b")), nulls_first=true)], kind="FULLTEXT")]), kind="TABLE"))sql"},
        {"mysql",
         R"sql(CREATE TABLE t (a INT ZEROFILL INVISIBLE, b INT GENERATED ALWAYS AS (a + 1) STORED, PRIMARY KEY (a(5))))sql",
         R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=ZeroFillColumnConstraint()), ColumnConstraint(kind=InvisibleColumnConstraint())]), ColumnDef(this=Identifier(this="b"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=ComputedColumnConstraint(this=Add(this=Column(this=Identifier(this="a")), expression=Literal(this="1")), persisted=true))]), PrimaryKey(expressions=[ColumnPrefix(this=Identifier(this="a"), expression=Literal(this="5"))], include=IndexParameters())]), kind="TABLE"))sql"},
        {"mysql",
         R"sql(CREATE TABLE t (a INT) PARTITION BY RANGE (a) (PARTITION p0 VALUES LESS THAN (10), PARTITION p1 VALUES LESS THAN (MAXVALUE)))sql",
         R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[PartitionByRangeProperty(partition_expressions=[Column(this=Identifier(this="a"))], create_expressions=[Partition(expressions=[PartitionRange(this=Identifier(this="p0"), expressions=[Literal(this="10")])]), Partition(expressions=[PartitionRange(this=Identifier(this="p1"), expressions=[Var(this="MAXVALUE")])])])])))sql"},
        {"mysql",
         R"sql(CREATE TABLE t (a INT) PARTITION BY LIST (a) (PARTITION p0 VALUES IN (1, 2)))sql", R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[PartitionByListProperty(partition_expressions=[Column(this=Identifier(this="a"))], create_expressions=[Partition(expressions=[PartitionList(this=Identifier(this="p0"), expressions=[Literal(this="1"), Literal(this="2")])])])])))sql"},
        {"mysql",
         R"sql(SELECT STR_TO_DATE(x, '%Y-%m-%d %H'), STR_TO_DATE(x, '%Y'), DATE_ADD(d, INTERVAL 2 HOUR), TIMESTAMPDIFF(month, b, a))sql",
         R"sql(Select(expressions=[StrToTime(this=Column(this=Identifier(this="x")), format=Literal(this="%Y-%m-%d %H", is_string=true)), StrToDate(this=Column(this=Identifier(this="x")), format=Literal(this="%Y", is_string=true)), DateAdd(this=Column(this=Identifier(this="d")), expression=Literal(this="2", is_string=true), unit=Var(this="HOUR")), TimestampDiff(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b")), unit=Var(this="MONTH"))]))sql"},
        {"mysql",
         R"sql(SELECT BINARY x, TO_DAYS(d), ISNULL(a), LENGTH(s), DATE_FORMAT(d, '%M %i'))sql",
         R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="x")), to=DataType(this="BINARY")), Paren(this=Add(this=DateDiff(this=TsOrDsToDate(this=Column(this=Identifier(this="d"))), expression=TsOrDsToDate(this=Literal(this="0000-01-01", is_string=true)), unit=Var(this="DAY")), expression=Literal(this="1"))), Paren(this=Is(this=Column(this=Identifier(this="a")), expression=Null())), Length(this=Column(this=Identifier(this="s")), binary=true), TimeToStr(this=TsOrDsToTimestamp(this=Column(this=Identifier(this="d"))), format=Literal(this="%B %M", is_string=true))]))sql"},
        {"mysql",
         R"sql(SELECT VALUES(a), GROUP_CONCAT(DISTINCT x ORDER BY y SEPARATOR '-'), CHAR(77 USING utf8mb4))sql", R"sql(Select(expressions=[Anonymous(this="VALUES", expressions=[Identifier(this="a")]), GroupConcat(this=Order(this=Distinct(expressions=[Column(this=Identifier(this="x"))]), expressions=[Ordered(this=Column(this=Identifier(this="y")), nulls_first=true)]), separator=Literal(this="-", is_string=true)), Chr(expressions=[Literal(this="77")], charset=Var(this="utf8mb4"))]))sql"},
        {"mysql", R"sql(SELECT * FROM t USE INDEX (i) STRAIGHT_JOIN u)sql",
         R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), hints=[IndexTableHint(this="USE", expressions=[Identifier(this="i")])])), joins=[Join(this=Table(this=Identifier(this="u")), kind="STRAIGHT_JOIN")]))sql"},
        {"mysql", R"sql(SELECT * FROM t PARTITION (p0, p1))sql",
         R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), partition=Partition(expressions=[Column(this=Identifier(this="p0")), Column(this=Identifier(this="p1"))])))))sql"},
        {"doris",
         R"sql(SELECT DATE_TRUNC(d, 'month'), DATE_TRUNC('day', d), ADDDATE(d, 3), COLLECT_SET(x))sql",
         R"sql(Select(expressions=[TimestampTrunc(this=Column(this=Identifier(this="d")), unit=Var(this="MONTH")), TimestampTrunc(this=Column(this=Identifier(this="d")), unit=Var(this="DAY")), DateAdd(this=Column(this=Identifier(this="d")), expression=Literal(this="3"), unit=Var(this="DAY")), ArrayUniqueAgg(this=Column(this=Identifier(this="x")))]))sql"},
        {"doris",
         R"sql(CREATE TABLE t (a INT) UNIQUE KEY (a) PARTITION BY RANGE (a) (PARTITION p0 VALUES [('1'), ('5'))) PROPERTIES ('replication_num'='1'))sql",
         R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[UniqueKeyProperty(expressions=[Identifier(this="a")]), PartitionByRangeProperty(partition_expressions=[Column(this=Identifier(this="a"))], create_expressions=[Partition(expressions=[PartitionRange(this=Identifier(this="p0"), expressions=[[Literal(this="1", is_string=true)], [Literal(this="5", is_string=true)]])])]), Property(this=Literal(this="replication_num", is_string=true), value=Literal(this="1", is_string=true))])))sql"},
        {"doris",
         R"sql(CREATE TABLE t (d DATE) PARTITION BY RANGE (d) (FROM ('2000-01-01') TO ('2000-02-01') INTERVAL 1 DAY))sql", R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="d"), kind=DataType(this="DATE"))]), kind="TABLE", properties=Properties(expressions=[PartitionByRangeProperty(partition_expressions=[Column(this=Identifier(this="d"))], create_expressions=[PartitionByRangePropertyDynamic(start=Literal(this="2000-01-01", is_string=true), end=Literal(this="2000-02-01", is_string=true), every=Interval(this=Literal(this="1"), unit=Var(this="DAY")))])])))sql"},
        {"doris",
         R"sql(CREATE MATERIALIZED VIEW mv BUILD IMMEDIATE REFRESH AUTO ON SCHEDULE EVERY 1 DAY STARTS '2024-01-01' AS SELECT 1)sql",
         R"sql(Create(this=Table(this=Identifier(this="mv")), kind="VIEW", expression=Select(expressions=[Literal(this="1")]), properties=Properties(expressions=[MaterializedProperty(), BuildProperty(this=Var(this="IMMEDIATE")), RefreshTriggerProperty(method=Var(this="AUTO"), kind="SCHEDULE", every=Literal(this="1"), unit=Var(this="DAY"), starts=Literal(this="2024-01-01", is_string=true))])))sql"},
        {"starrocks",
         R"sql(SELECT DATE_TRUNC('day', d), DATEDIFF(a, b), DATE_DIFF('hour', a, b), SUBDATE(d, 2))sql",
         R"sql(Select(expressions=[TimestampTrunc(this=Column(this=Identifier(this="d")), unit=Var(this="DAY")), DateDiff(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b")), unit=Var(this="DAY")), DateDiff(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b")), unit=Var(this="HOUR")), DateSub(this=Column(this=Identifier(this="d")), expression=Literal(this="2"), unit=Var(this="DAY"))]))sql"},
        {"starrocks", R"sql(SELECT * FROM t, UNNEST(arr), UNNEST(arr) AS u)sql",
         R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"))), joins=[Join(this=Unnest(expressions=[Column(this=Identifier(this="arr"))], alias=TableAlias(this=Identifier(this="unnest"), columns=[Identifier(this="unnest")]))), Join(this=Unnest(expressions=[Column(this=Identifier(this="arr"))], alias=TableAlias(this=Identifier(this="u"), columns=[Identifier(this="unnest")])))]))sql"},
        {"starrocks",
         R"sql(CREATE TABLE t (a INT) PRIMARY KEY (a) DISTRIBUTED BY HASH (a) BUCKETS 4)sql", R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT")), PrimaryKey(expressions=[Identifier(this="a")], include=IndexParameters())]), kind="TABLE", properties=Properties(expressions=[DistributedByProperty(expressions=[Identifier(this="a")], kind="HASH", buckets=Literal(this="4"))])))sql"},
        {"starrocks",
         R"sql(CREATE TABLE t (d DATE) PARTITION BY RANGE (d) (START ('2000-01-01') END ('2000-02-01') EVERY (INTERVAL 1 DAY)))sql",
         R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="d"), kind=DataType(this="DATE"))]), kind="TABLE", properties=Properties(expressions=[PartitionByRangeProperty(partition_expressions=[Column(this=Identifier(this="d"))], create_expressions=[PartitionByRangePropertyDynamic(start=Literal(this="2000-01-01", is_string=true), end=Literal(this="2000-02-01", is_string=true), every=Interval(this=Literal(this="1", is_string=true), unit=Var(this="DAY")))])])))sql"},
        {"starrocks",
         R"sql(CREATE TABLE t (a INT) ROLLUP (r1 (a) FROM base PROPERTIES ('k'='v')))sql",
         R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[RollupProperty(expressions=[RollupIndex(this=Identifier(this="r1"), expressions=[Identifier(this="a")], from_index=Identifier(this="base"), properties=Properties(expressions=[Property(this=Literal(this="k", is_string=true), value=Literal(this="v", is_string=true))]))])])))sql"},
        {"starrocks",
         R"sql(CREATE MATERIALIZED VIEW mv REFRESH DEFERRED ASYNC START ('2024-01-01') EVERY (INTERVAL 1 DAY) AS SELECT 1)sql",
         R"sql(Create(this=Table(this=Identifier(this="mv")), kind="VIEW", expression=Select(expressions=[Literal(this="1")]), properties=Properties(expressions=[MaterializedProperty(), RefreshTriggerProperty(method="DEFERRED", kind="ASYNC", every=Literal(this="1"), unit=Var(this="DAY"), starts=Literal(this="2024-01-01", is_string=true))])))sql"},
        {"starrocks",
         R"sql(SELECT * FROM a LEFT SEMI JOIN b ON a.x = b.x)sql", R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="a"))), joins=[Join(this=Table(this=Identifier(this="b")), on=EQ(this=Column(this=Identifier(this="x"), table=Identifier(this="a")), expression=Column(this=Identifier(this="x"), table=Identifier(this="b"))), side="LEFT", kind="SEMI")]))sql"},
        {"mysql", R"sql(LOCK TABLES t READ)sql",
         R"sql(Command(this="LOCK TABLES", expression=Literal(this="t READ", is_string=true)))sql"},
        {"mysql", R"sql(UNLOCK TABLES)sql", R"sql(Command(this="UNLOCK TABLES"))sql"},
        {"mysql",
         R"sql(SET @@GLOBAL.sort_buffer_size = 1000000, @@LOCAL.sort_buffer_size = 1000000)sql",
         R"sql(Set(expressions=[SetItem(this=EQ(this=SessionParameter(this=Var(this="sort_buffer_size"), kind="GLOBAL"), expression=Literal(this="1000000"))), SetItem(this=EQ(this=SessionParameter(this=Var(this="sort_buffer_size"), kind="LOCAL"), expression=Literal(this="1000000")))]))sql"},
        {"mysql", R"sql(SET GLOBAL TRANSACTION ISOLATION LEVEL READ COMMITTED)sql",
         R"sql(Set(expressions=[SetItem(expressions=[Var(this="ISOLATION LEVEL READ COMMITTED")], kind="TRANSACTION", global_=true)]))sql"},
        {"mysql", R"sql(SET CHARACTER SET DEFAULT)sql",
         R"sql(Set(expressions=[SetItem(this=Var(this="DEFAULT"), kind="CHARACTER SET")]))sql"},
        {"mysql",
         R"sql(SELECT * FROM t1 FORCE INDEX FOR JOIN (i1) IGNORE KEY FOR ORDER BY (i2))sql",
         R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t1"), hints=[IndexTableHint(this="FORCE", expressions=[Identifier(this="i1")], target="JOIN"), IndexTableHint(this="IGNORE", expressions=[Identifier(this="i2")], target="ORDER BY")]))))sql"},
        {"mysql", R"sql(SELECT MATCH(a, b) AGAINST('x' IN BOOLEAN MODE) FROM t)sql",
         R"sql(Select(expressions=[MatchAgainst(this=Literal(this="x", is_string=true), expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))], modifier="IN BOOLEAN MODE")], from_=From(this=Table(this=Identifier(this="t")))))sql"},
        {"mysql", R"sql(SELECT a->'$.b', a->>'$.c' FROM t)sql",
         R"sql(Select(expressions=[JSONExtract(this=Column(this=Identifier(this="a")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="b")])), JSONExtractScalar(this=Column(this=Identifier(this="a")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="c")]))], from_=From(this=Table(this=Identifier(this="t")))))sql"},
        {"mysql", R"sql(SELECT CHAR(65, 66 USING latin1), CONVERT('a' USING utf8mb4))sql",
         R"sql(Select(expressions=[Chr(expressions=[Literal(this="65"), Literal(this="66")], charset=Var(this="latin1")), Cast(this=Literal(this="a", is_string=true), to=DataType(this="CHARACTER_SET", kind=Var(this="utf8mb4")))]))sql"},
        {"mysql", R"sql(SELECT SQL_CALC_FOUND_ROWS HIGH_PRIORITY a FROM t)sql",
         R"sql(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t"))), operation_modifiers=[Var(this="SQL_CALC_FOUND_ROWS"), Var(this="HIGH_PRIORITY")]))sql"},
        {"mysql", R"sql(SHOW SLAVE STATUS FOR CHANNEL c)sql",
         R"sql(Show(this="REPLICA STATUS", channel=Identifier(this="c")))sql"},
        {"mysql", R"sql(SHOW WARNINGS LIMIT 1, 2)sql",
         R"sql(Show(this="WARNINGS", offset=Literal(this="1"), limit=Literal(this="2")))sql"},
        {"mysql", R"sql(SHOW RANDOM THING)sql",
         R"sql(Command(this="SHOW", expression=" RANDOM THING"))sql"},
        {"mysql", R"sql(KILL QUERY 5)sql",
         R"sql(Kill(this=Literal(this="5"), kind=Var(this="QUERY")))sql"},
        // An empty format maps to nothing, which the reference writes as "None".
        {"mysql", R"sql(SELECT STR_TO_DATE(x, ''))sql",
         R"sql(Select(expressions=[StrToDate(this=Column(this=Identifier(this="x")), format=Literal(this="None", is_string=true))]))sql"},
        {"mysql", R"sql(SELECT DATE_FORMAT(x, '%Y%%%m %i'))sql",
         R"sql(Select(expressions=[TimeToStr(this=TsOrDsToTimestamp(this=Column(this=Identifier(this="x"))), format=Literal(this="%Y%%%m %M", is_string=true))]))sql"},
};

// Runs every row through the full path from text to tree. A new grammar case needs only a new row
// above; no code changes here.
TEST(MySQLFamilyParserTest, TreesMatchTheReference) {
  for (const Case& c : kCases) {
    // EXPECT_EQ records a mismatch and lets the loop go on, so one run reports all differing rows.
    // The dialect and statement are added to the message because every failure comes from this
    // same line. The left side is a std::string, so the comparison with the char pointer is by
    // content. An exception from dump is different: it leaves the loop and the later rows are not
    // checked.
    EXPECT_EQ(dump(c.dialect, c.sql), c.tree) << c.dialect << ": " << c.sql;
  }
}

// Covers both sides of one rule: the same call, DATE_ADD(d, 3), must fail for MySQL and succeed
// for Doris. The failing side also fixes the wording of the error, since the argument is turned
// back into SQL for it. The string 'a''b' holds the text a'b and must appear with its quote
// doubled again, inside the message's own pair of quotes; the column t.c must appear with its
// table name.
TEST(MySQLFamilyParserTest, DateAddWithoutIntervalNeedsADefaultUnit) {
  // MySQL requires INTERVAL; Doris and StarRocks read a bare number as days.
  EXPECT_THROW(dump("mysql", "SELECT DATE_ADD(d, 3)"), ParseError);
  // The message quotes the argument as SQL.
  for (auto [sql, message] :
       {std::pair{"SELECT DATE_ADD(x, 'a''b')", "INTERVAL expression expected but got ''a''b''"},
        std::pair{"SELECT DATE_ADD(x, t.c)", "INTERVAL expression expected but got 't.c'"}}) {
    // A try block is used in place of EXPECT_THROW because the message has to be inspected too.
    // Only ParseError is caught; any other exception type ends the test as a failure.
    try {
      dump("mysql", sql);
      // Reached only when dump did not throw. Without this line a statement that parsed
      // successfully would pass unnoticed, because the check of the message sits in the catch
      // block.
      ADD_FAILURE() << sql;
    } catch (const ParseError& e) {
      // The conversion to std::string matters: what() and message are both char pointers, and
      // EXPECT_EQ on two pointers would compare addresses instead of text. The whole message must
      // match, so extra context added to it would fail here.
      EXPECT_EQ(std::string(e.what()), message) << sql;
    }
  }
  // With no INTERVAL, Doris takes the number as it stands and supplies the unit: 3 becomes
  // expression 3 with unit DAY. The literal remains a number, whereas the MySQL row with INTERVAL
  // 2 HOUR expects its amount as a string. The two raw literals are joined by the compiler into
  // one expected string.
  EXPECT_EQ(dump("doris", "SELECT DATE_ADD(d, 3)"),
            R"(Select(expressions=[DateAdd(this=Column(this=Identifier(this="d")), )"
            R"(expression=Literal(this="3"), unit=Var(this="DAY"))]))");
}

// Checks the tables directly and not through parsed statements. Each dialect's tables should start
// from its parent's entries and then add or remove its own, without changing the parent. The
// checks therefore go in both directions: entries that must be there in MySQL, entries that must
// be gone in a derived dialect, and a base table that must have stayed empty.
TEST(MySQLFamilyParserTest, TablesKeepTheirParentsEntries) {
  // References and not copies: class_tables returns the shared tables of each class, and the test
  // reads them without modifying anything.
  const ParserTables& base = Parser::class_tables();
  const ParserTables& mysql = MySQLParser::class_tables();
  EXPECT_TRUE(mysql.functions.contains("SUBSTRING"));
  // This entry gives MySQL its special reading of GROUP_CONCAT with ORDER BY and SEPARATOR, as in
  // the row that ends in separator '-'. Its presence here also gives the Doris check below its
  // meaning: the entry is missing there because it was removed, not because the family never had
  // it.
  EXPECT_TRUE(mysql.function_parsers.contains("GROUP_CONCAT"));
  // Doris drops GROUP_CONCAT's SEPARATOR form and the CURRENT_DATE keyword function.
  EXPECT_FALSE(DorisParser::class_tables().function_parsers.contains("GROUP_CONCAT"));
  // no_paren_functions is keyed by token type and not by name, so the lookup uses the token. It
  // covers functions that may be written without parentheses.
  EXPECT_FALSE(DorisParser::class_tables().no_paren_functions.contains(TokenType::CURRENT_DATE));
  EXPECT_TRUE(mysql.table_alias_tokens.contains(TokenType::SEMI));
  // The pair of checks on SEMI shows a removal by a derived dialect. While SEMI is allowed as a
  // table alias, the word after a table name could be taken as its alias instead of as the start
  // of a SEMI JOIN. StarRocks has to exclude it, and MySQL's own set must still contain it
  // afterwards.
  EXPECT_FALSE(StarRocksParser::class_tables().table_alias_tokens.contains(TokenType::SEMI));
  // The base grammar has no SHOW forms of its own, so its table must be empty even after the
  // MySQL, Doris and StarRocks tables have been built. This comes last on purpose for that reason:
  // an entry written into the base by a derived class would be visible by now.
  EXPECT_EQ(base.show_parsers.size(), 0u);
}

}  // namespace
}  // namespace sqlkit
