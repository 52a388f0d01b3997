/*
 * Pins down how the parser turns INSERT, UPDATE, DELETE, MERGE, LOAD DATA and COPY statements into
 * syntax trees, and what it reports when it can't. Most tests are tables handed to a shared
 * helper, pairing a SQL string with the exact text dump of the tree, or with a line starting
 * "error:" when parsing must fail. The dump leaves out arguments stored as false and does not
 * follow insertion order, so a separate helper parses a statement directly and lists its argument
 * keys. One further test drives a parser by hand because it needs a different error level, and
 * another checks statements that degrade to a plain Command node along with the warning they log.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

using testing_util::DumpCase;
using testing_util::expect_dumps;
using testing_util::expect_fallbacks;
using testing_util::FallbackCase;
using testing_util::parse_to_dump;

// Several rows differ only in what follows the table name, and that decides where the parsed piece
// lands. A column list wraps the target in Schema, a parenthesised SELECT becomes a Subquery in
// expression, and TABLE s fills source while expression stays absent. After an alias, as in t AS x
// (a), the list belongs to the alias as columns and no Schema is built.
TEST(Insert, ValuesSelectAndTargets) {
  // Clauses hang on the node they qualify, not always on Insert: PARTITION(ds = '1') sits inside
  // the target Table and ROW FORMAT inside Directory, whereas a leading WITH is attached to the
  // Insert and not to the SELECT that reads from x. The condition of REPLACE WHERE is stored as a
  // bare EQ, without the Where node that an ordinary WHERE clause gets. A quoted '1' and a plain 1
  // differ in the dump just by is_string=true.
  expect_dumps(
      {
          {"INSERT INTO t VALUES (1, 2)",
           R"~(Insert(this=Table(this=Identifier(this="t")), expression=Values(expressions=[Tuple(expressions=[Literal(this="1"), Literal(this="2")])])))~"},
          {"INSERT INTO t (a, b) VALUES (1, 'x'), (2, 'y')",
           R"~(Insert(this=Schema(this=Table(this=Identifier(this="t")), expressions=[Identifier(this="a"), Identifier(this="b")]), expression=Values(expressions=[Tuple(expressions=[Literal(this="1"), Literal(this="x", is_string=true)]), Tuple(expressions=[Literal(this="2"), Literal(this="y", is_string=true)])])))~"},
          {"INSERT OVERWRITE TABLE t SELECT * FROM s",
           R"~(Insert(this=Table(this=Identifier(this="t")), expression=Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="s")))), overwrite=true))~"},
          {"INSERT INTO t SELECT a FROM s WHERE a > 1",
           R"~(Insert(this=Table(this=Identifier(this="t")), expression=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="s"))), where=Where(this=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))))))~"},
          {"INSERT INTO TABLE t PARTITION(ds = '1') SELECT * FROM s",
           R"~(Insert(this=Table(this=Identifier(this="t"), partition=Partition(expressions=[EQ(this=Column(this=Identifier(this="ds")), expression=Literal(this="1", is_string=true))])), expression=Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="s"))))))~"},
          {"INSERT OR REPLACE INTO t VALUES (1)",
           R"~(Insert(this=Table(this=Identifier(this="t")), expression=Values(expressions=[Tuple(expressions=[Literal(this="1")])]), alternative="REPLACE"))~"},
          {"INSERT INTO t DEFAULT VALUES",
           R"~(Insert(this=Table(this=Identifier(this="t")), default=true))~"},
          {"INSERT INTO t BY NAME SELECT * FROM s",
           R"~(Insert(this=Table(this=Identifier(this="t")), expression=Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="s")))), by_name=true))~"},
          {"INSERT INTO t AS x (a) VALUES (1)",
           R"~(Insert(this=Table(this=Identifier(this="t"), alias=TableAlias(this=Identifier(this="x"), columns=[Identifier(this="a")])), expression=Values(expressions=[Tuple(expressions=[Literal(this="1")])])))~"},
          {"INSERT OVERWRITE LOCAL DIRECTORY 'x' ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' "
           "SELECT 1",
           R"~(Insert(this=Directory(this=Literal(this="x", is_string=true), local=true, row_format=RowFormatDelimitedProperty(fields=Literal(this=",", is_string=true))), expression=Select(expressions=[Literal(this="1")]), overwrite=true))~"},
          {"INSERT INTO FUNCTION s3('a', 'b') VALUES (1)",
           R"~(Insert(is_function=true, this=Anonymous(this="s3", expressions=[Literal(this="a", is_string=true), Literal(this="b", is_string=true)]), expression=Values(expressions=[Tuple(expressions=[Literal(this="1")])])))~"},
          {"INSERT INTO t REPLACE WHERE a = 1 SELECT * FROM s",
           R"~(Insert(this=Table(this=Identifier(this="t")), expression=Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="s")))), where=EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))))~"},
          {"INSERT INTO t IF EXISTS SELECT 1",
           R"~(Insert(this=Table(this=Identifier(this="t")), expression=Select(expressions=[Literal(this="1")]), exists=true))~"},
          {"WITH x AS (SELECT 1) INSERT INTO t SELECT * FROM x",
           R"~(Insert(with_=With(expressions=[CTE(this=Select(expressions=[Literal(this="1")]), alias=TableAlias(this=Identifier(this="x")))]), this=Table(this=Identifier(this="t")), expression=Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="x"))))))~"},
          {"INSERT INTO t (SELECT 1)",
           R"~(Insert(this=Table(this=Identifier(this="t")), expression=Subquery(this=Select(expressions=[Literal(this="1")]))))~"},
          {"INSERT INTO t TABLE s",
           R"~(Insert(this=Table(this=Identifier(this="t")), source=Table(this=Identifier(this="s"))))~"},
      });
}

// ON CONFLICT and ON DUPLICATE KEY share the OnConflict node, so code that consumes the tree has
// to look at duplicate and at the action text to tell them apart: "DO UPDATE" for the first,
// "UPDATE" for the second.
TEST(Insert, ConflictAndReturning) {
  // In the ON CONFLICT (a) DO UPDATE SET b = 2 row, the key a is a bare Identifier in
  // conflict_keys, while the assigned b is a Column inside an EQ in expressions. The trailing
  // WHERE belongs to the OnConflict and not to the Insert. ON CONSTRAINT pk fills constraint
  // instead, and conflict_keys is then missing from the dump.
  expect_dumps({
      {"INSERT INTO t (a) VALUES (1) ON CONFLICT DO NOTHING",
       R"~(Insert(this=Schema(this=Table(this=Identifier(this="t")), expressions=[Identifier(this="a")]), expression=Values(expressions=[Tuple(expressions=[Literal(this="1")])]), conflict=OnConflict(action=Var(this="DO NOTHING"))))~"},
      {"INSERT INTO t (a) VALUES (1) ON CONFLICT (a) DO UPDATE SET b = 2 WHERE t.c > 1",
       R"~(Insert(this=Schema(this=Table(this=Identifier(this="t")), expressions=[Identifier(this="a")]), expression=Values(expressions=[Tuple(expressions=[Literal(this="1")])]), conflict=OnConflict(expressions=[EQ(this=Column(this=Identifier(this="b")), expression=Literal(this="2"))], action=Var(this="DO UPDATE"), conflict_keys=[Identifier(this="a")], where=Where(this=GT(this=Column(this=Identifier(this="c"), table=Identifier(this="t")), expression=Literal(this="1"))))))~"},
      {"INSERT INTO t (a) VALUES (1) ON CONFLICT ON CONSTRAINT pk DO NOTHING",
       R"~(Insert(this=Schema(this=Table(this=Identifier(this="t")), expressions=[Identifier(this="a")]), expression=Values(expressions=[Tuple(expressions=[Literal(this="1")])]), conflict=OnConflict(action=Var(this="DO NOTHING"), constraint=Identifier(this="pk"))))~"},
      {"INSERT INTO t (a) VALUES (1) ON DUPLICATE KEY UPDATE a = 1, b = 2",
       R"~(Insert(this=Schema(this=Table(this=Identifier(this="t")), expressions=[Identifier(this="a")]), expression=Values(expressions=[Tuple(expressions=[Literal(this="1")])]), conflict=OnConflict(duplicate=true, expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1")), EQ(this=Column(this=Identifier(this="b")), expression=Literal(this="2"))], action=Var(this="UPDATE"))))~"},
      {"INSERT INTO t (a) VALUES (1) RETURNING a, b",
       R"~(Insert(this=Schema(this=Table(this=Identifier(this="t")), expressions=[Identifier(this="a")]), expression=Values(expressions=[Tuple(expressions=[Literal(this="1")])]), returning=Returning(expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))])))~"},
      {"INSERT INTO t (a) VALUES (1) RETURNING * INTO x",
       R"~(Insert(this=Schema(this=Table(this=Identifier(this="t")), expressions=[Identifier(this="a")]), expression=Values(expressions=[Tuple(expressions=[Literal(this="1")])]), returning=Returning(expressions=[Star()], into=Identifier(this="x"))))~"},
  });
}

// The closing SELECT is stored once, as source of the outer node, so the inner Insert nodes never
// carry the query themselves. An inner Insert has an expression just where its own INTO was
// followed by VALUES.
TEST(Insert, MultitableInserts) {
  // Each INTO becomes a ConditionalInsert, whose expression is the WHEN condition. In the FIRST
  // row, t1 gets a > 1, t2 gets a > 2, and t3 gets no condition but else_=true. In the ALL row
  // there is no WHEN, so neither expression nor else_ appears; that is how an unconditional branch
  // is told from an ELSE branch.
  expect_dumps({
      {"INSERT ALL INTO t1 VALUES (1) INTO t2 (a) VALUES (2) SELECT * FROM s",
       R"~(MultitableInserts(expressions=[ConditionalInsert(this=Insert(this=Table(this=Identifier(this="t1")), expression=Values(expressions=[Tuple(expressions=[Literal(this="1")])]))), ConditionalInsert(this=Insert(this=Schema(this=Table(this=Identifier(this="t2")), expressions=[Identifier(this="a")]), expression=Values(expressions=[Tuple(expressions=[Literal(this="2")])])))], kind="ALL", source=Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="s"))))))~"},
      {"INSERT FIRST WHEN a > 1 THEN INTO t1 WHEN a > 2 THEN INTO t2 ELSE INTO t3 SELECT a FROM s",
       R"~(MultitableInserts(expressions=[ConditionalInsert(this=Insert(this=Table(this=Identifier(this="t1"))), expression=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))), ConditionalInsert(this=Insert(this=Table(this=Identifier(this="t2"))), expression=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="2"))), ConditionalInsert(this=Insert(this=Table(this=Identifier(this="t3"))), else_=true)], kind="FIRST", source=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="s"))))))~"},
  });
}

// The place of a JOIN decides its parent. Written before SET, as in UPDATE t1 JOIN t2, it goes
// into joins of the target Table; written after FROM, it goes into joins of the FROM source, here
// the Subquery aliased s. Update has no joins of its own in either row.
TEST(Update, Forms) {
  // Assignments are ordinary EQ nodes, so SET a = 1 and the condition b = 2 have the same shape
  // and differ just by the argument that holds them. ORDER BY b yields nulls_first=true although
  // the SQL names no null ordering; that value comes from the settings the parser runs with.
  expect_dumps(
      {
          {"UPDATE t SET a = 1",
           R"~(Update(this=Table(this=Identifier(this="t")), expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))]))~"},
          {"UPDATE t AS x SET a = 1, b = 2 WHERE x.c = 3",
           R"~(Update(this=Table(this=Identifier(this="t"), alias=TableAlias(this=Identifier(this="x"))), expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1")), EQ(this=Column(this=Identifier(this="b")), expression=Literal(this="2"))], where=Where(this=EQ(this=Column(this=Identifier(this="c"), table=Identifier(this="x")), expression=Literal(this="3")))))~"},
          {"UPDATE t SET a = s.a FROM s WHERE t.id = s.id",
           R"~(Update(this=Table(this=Identifier(this="t")), expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="a"), table=Identifier(this="s")))], from_=From(this=Table(this=Identifier(this="s"))), where=Where(this=EQ(this=Column(this=Identifier(this="id"), table=Identifier(this="t")), expression=Column(this=Identifier(this="id"), table=Identifier(this="s"))))))~"},
          {"UPDATE t SET a = 1 WHERE b = 2 RETURNING a",
           R"~(Update(this=Table(this=Identifier(this="t")), expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))], where=Where(this=EQ(this=Column(this=Identifier(this="b")), expression=Literal(this="2"))), returning=Returning(expressions=[Column(this=Identifier(this="a"))])))~"},
          {"UPDATE t SET a = 1 ORDER BY b LIMIT 10",
           R"~(Update(this=Table(this=Identifier(this="t")), expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))], order=Order(expressions=[Ordered(this=Column(this=Identifier(this="b")), nulls_first=true)]), limit=Limit(expression=Literal(this="10"))))~"},
          {"UPDATE t1 JOIN t2 ON t1.id = t2.id SET t1.a = t2.a", R"~(Update(this=Table(this=Identifier(this="t1"), joins=[Join(this=Table(this=Identifier(this="t2")), on=EQ(this=Column(this=Identifier(this="id"), table=Identifier(this="t1")), expression=Column(this=Identifier(this="id"), table=Identifier(this="t2"))))]), expressions=[EQ(this=Column(this=Identifier(this="a"), table=Identifier(this="t1")), expression=Column(this=Identifier(this="a"), table=Identifier(this="t2")))]))~"},
          {"UPDATE t SET a = 1 FROM (SELECT 1 AS a) AS s JOIN u ON s.a = u.a",
           R"~(Update(this=Table(this=Identifier(this="t")), expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))], from_=From(this=Subquery(this=Select(expressions=[Alias(this=Literal(this="1"), alias=Identifier(this="a"))]), alias=TableAlias(this=Identifier(this="s")), joins=[Join(this=Table(this=Identifier(this="u")), on=EQ(this=Column(this=Identifier(this="a"), table=Identifier(this="s")), expression=Column(this=Identifier(this="a"), table=Identifier(this="u"))))]))))~"},
      });
}

// In the form DELETE t1, t2 FROM t1 JOIN t2, the names before FROM go to tables, while this holds
// the table after FROM together with its join. In the single-table form, this is itself the table
// to delete from and tables is absent, so the meaning of this depends on whether tables is set.
TEST(Delete, Forms) {
  // USING produces a list even for a single source, unlike the using argument of Merge, which
  // holds one Table directly.
  expect_dumps({
      {"DELETE FROM t", R"~(Delete(this=Table(this=Identifier(this="t"))))~"},
      {"DELETE FROM t WHERE a = 1",
       R"~(Delete(this=Table(this=Identifier(this="t")), where=Where(this=EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1")))))~"},
      {"DELETE FROM t USING s WHERE t.id = s.id",
       R"~(Delete(this=Table(this=Identifier(this="t")), using=[Table(this=Identifier(this="s"))], where=Where(this=EQ(this=Column(this=Identifier(this="id"), table=Identifier(this="t")), expression=Column(this=Identifier(this="id"), table=Identifier(this="s"))))))~"},
      {"DELETE FROM t WHERE a = 1 RETURNING *",
       R"~(Delete(this=Table(this=Identifier(this="t")), where=Where(this=EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))), returning=Returning(expressions=[Star()])))~"},
      {"DELETE t1, t2 FROM t1 JOIN t2 ON t1.id = t2.id",
       R"~(Delete(this=Table(this=Identifier(this="t1"), joins=[Join(this=Table(this=Identifier(this="t2")), on=EQ(this=Column(this=Identifier(this="id"), table=Identifier(this="t1")), expression=Column(this=Identifier(this="id"), table=Identifier(this="t2"))))]), tables=[Table(this=Identifier(this="t1")), Table(this=Identifier(this="t2"))]))~"},
      {"DELETE FROM t ORDER BY a LIMIT 1",
       R"~(Delete(this=Table(this=Identifier(this="t")), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="a")), nulls_first=true)]), limit=Limit(expression=Literal(this="1"))))~"},
  });
}

// A WHEN clause is described by flags, and false ones are not dumped. MATCHED gives matched=true,
// NOT MATCHED BY SOURCE gives source=true, and both NOT MATCHED and NOT MATCHED BY TARGET show
// neither flag, so the last two can't be told apart in the dump.
TEST(Merge, WhenClauses) {
  // The type of then varies with the action: Update or Insert nodes for those verbs, but a plain
  // Var for DELETE and DO NOTHING. The star forms change the inner shape as well, since UPDATE *
  // sets expressions to a single Star and not to a list, and INSERT * puts the Star in this.
  // INSERT (id, a) uses a Tuple of Columns, unlike the Schema of Identifiers in a standalone
  // INSERT. A join condition written USING (id) is kept in using_cond, with on left out.
  expect_dumps({
      {"MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.a = s.a WHEN NOT "
       "MATCHED THEN INSERT (id, a) VALUES (s.id, s.a)",
       R"~(Merge(this=Table(this=Identifier(this="t")), using=Table(this=Identifier(this="s")), on=EQ(this=Column(this=Identifier(this="id"), table=Identifier(this="t")), expression=Column(this=Identifier(this="id"), table=Identifier(this="s"))), whens=Whens(expressions=[When(matched=true, then=Update(expressions=[EQ(this=Column(this=Identifier(this="a"), table=Identifier(this="t")), expression=Column(this=Identifier(this="a"), table=Identifier(this="s")))])), When(then=Insert(this=Tuple(expressions=[Column(this=Identifier(this="id")), Column(this=Identifier(this="a"))]), expression=Tuple(expressions=[Column(this=Identifier(this="id"), table=Identifier(this="s")), Column(this=Identifier(this="a"), table=Identifier(this="s"))])))])))~"},
      {"MERGE INTO t AS x USING s AS y ON x.id = y.id WHEN MATCHED AND y.d = 1 THEN DELETE",
       R"~(Merge(this=Table(this=Identifier(this="t"), alias=TableAlias(this=Identifier(this="x"))), using=Table(this=Identifier(this="s"), alias=TableAlias(this=Identifier(this="y"))), on=EQ(this=Column(this=Identifier(this="id"), table=Identifier(this="x")), expression=Column(this=Identifier(this="id"), table=Identifier(this="y"))), whens=Whens(expressions=[When(matched=true, condition=EQ(this=Column(this=Identifier(this="d"), table=Identifier(this="y")), expression=Literal(this="1")), then=Var(this="DELETE"))])))~"},
      {"MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED BY SOURCE THEN DELETE WHEN NOT "
       "MATCHED BY TARGET THEN INSERT *",
       R"~(Merge(this=Table(this=Identifier(this="t")), using=Table(this=Identifier(this="s")), on=EQ(this=Column(this=Identifier(this="id"), table=Identifier(this="t")), expression=Column(this=Identifier(this="id"), table=Identifier(this="s"))), whens=Whens(expressions=[When(source=true, then=Var(this="DELETE")), When(then=Insert(this=Star()))])))~"},
      {"MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE * WHEN NOT MATCHED THEN "
       "INSERT ROW",
       R"~(Merge(this=Table(this=Identifier(this="t")), using=Table(this=Identifier(this="s")), on=EQ(this=Column(this=Identifier(this="id"), table=Identifier(this="t")), expression=Column(this=Identifier(this="id"), table=Identifier(this="s"))), whens=Whens(expressions=[When(matched=true, then=Update(expressions=Star())), When(then=Insert(this=Var(this="ROW")))])))~"},
      {"MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN DO NOTHING",
       R"~(Merge(this=Table(this=Identifier(this="t")), using=Table(this=Identifier(this="s")), on=EQ(this=Column(this=Identifier(this="id"), table=Identifier(this="t")), expression=Column(this=Identifier(this="id"), table=Identifier(this="s"))), whens=Whens(expressions=[When(matched=true, then=Var(this="DO NOTHING"))])))~"},
      {"MERGE INTO t USING s USING (id) WHEN MATCHED THEN DELETE RETURNING *",
       R"~(Merge(this=Table(this=Identifier(this="t")), using=Table(this=Identifier(this="s")), using_cond=[Identifier(this="id")], whens=Whens(expressions=[When(matched=true, then=Var(this="DELETE"))]), returning=Returning(expressions=[Star()])))~"},
  });
}

// PARTITION is an argument of LoadData here, whereas INSERT places it inside the target Table. The
// second row has neither LOCAL nor OVERWRITE, and both flags vanish from the dump instead of
// showing as false.
TEST(LoadData, Forms) {
  expect_dumps({
      {"LOAD DATA LOCAL INPATH 'x' OVERWRITE INTO TABLE t PARTITION(ds = '1')",
       R"~(LoadData(this=Table(this=Identifier(this="t")), local=true, overwrite=true, inpath=Literal(this="x", is_string=true), partition=Partition(expressions=[EQ(this=Column(this=Identifier(this="ds")), expression=Literal(this="1", is_string=true))])))~"},
      {"LOAD DATA INPATH 'x' INTO TABLE t INPUTFORMAT 'a' SERDE 'b'",
       R"~(LoadData(this=Table(this=Identifier(this="t")), inpath=Literal(this="x", is_string=true), input_format=Literal(this="a", is_string=true), serde=Literal(this="b", is_string=true)))~"},
  });
}

// The direction is held in kind: true for COPY ... FROM, and absent from the dump for COPY ... TO.
// The credentials argument is present in each of these trees, as an empty Credentials() when the
// SQL gives none, so its presence doesn't mean that credentials were written.
TEST(Copy, Forms) {
  // A parameter keeps a single value in expression but a parenthesised group in expressions:
  // HEADER TRUE gives a Boolean in the first, FILE_FORMAT = (TYPE = CSV) gives a list with one
  // Property in the second. Parameter lists in parentheses parse to the same shape with or without
  // WITH. In the last row, CREDENTIALS, IAM_ROLE and REGION are gathered into the Credentials
  // node, and no params remain.
  expect_dumps({
      // Parameters without parentheses, separated by white space.
      {"COPY t FROM 'x' foo bar baz qux",
       R"~(Copy(this=Table(this=Identifier(this="t")), kind=true, files=[Literal(this="x", is_string=true)], credentials=Credentials(), params=[CopyParameter(this=Var(this="foo"), expression=Var(this="bar")), CopyParameter(this=Var(this="baz"), expression=Var(this="qux"))]))~"},
      // "=" after the last file name starts the parameter list instead.
      {"COPY INTO t FROM @s FILE_FORMAT = (TYPE = CSV)",
       R"~(Copy(this=Table(this=Identifier(this="t")), kind=true, files=[Parameter(this=Var(this="s"))], credentials=Credentials(), params=[CopyParameter(this=Var(this="FILE_FORMAT"), expressions=[Property(this=Var(this="TYPE"), value=Var(this="CSV"))])]))~"},
      {"COPY INTO t FROM 's3://x' WITH (FORMAT CSV, HEADER TRUE)",
       R"~(Copy(this=Table(this=Identifier(this="t")), kind=true, files=[Literal(this="s3://x", is_string=true)], credentials=Credentials(), params=[CopyParameter(this=Var(this="FORMAT"), expression=Var(this="CSV")), CopyParameter(this=Var(this="HEADER"), expression=Boolean(this=true))]))~"},
      {"COPY t (a, b) FROM 'file.csv' (DELIMITER ',')",
       R"~(Copy(this=Schema(this=Table(this=Identifier(this="t")), expressions=[Identifier(this="a"), Identifier(this="b")]), kind=true, files=[Literal(this="file.csv", is_string=true)], credentials=Credentials(), params=[CopyParameter(this=Var(this="DELIMITER"), expression=Literal(this=",", is_string=true))]))~"},
      {"COPY (SELECT 1) TO 'out.csv'",
       R"~(Copy(this=Subquery(this=Select(expressions=[Literal(this="1")])), files=[Literal(this="out.csv", is_string=true)], credentials=Credentials()))~"},
      {"COPY t FROM 'x' CREDENTIALS 'y' IAM_ROLE DEFAULT REGION 'us'",
       R"~(Copy(this=Table(this=Identifier(this="t")), kind=true, files=[Literal(this="x", is_string=true)], credentials=Credentials(credentials=Literal(this="y", is_string=true), iam_role=Var(this="DEFAULT"), region=Literal(this="us", is_string=true))))~"},
  });
}

// Error text is compared word for word, including the printed form of the token, so rewording a
// message or changing how tokens are printed breaks these rows.
TEST(DmlErrors, AsTheReferenceReports) {
  expect_dumps({
      {"INSERT IGNORE INTO t VALUES (1)", R"~(error: Invalid expression / Unexpected token)~"},
      {"DELETE FROM t ON CLUSTER c WHERE a = 1",
       R"~(error: Invalid expression / Unexpected token)~"},
      {"INSERT INTO",
       R"~(error: Expected table name but got <Token token_type: TokenType.SENTINEL, text: SENTINEL, line: 1, col: 1, start: 0, end: 0, comments: []>)~"},
      {"UPDATE",
       R"~(error: Expected table name but got <Token token_type: TokenType.SENTINEL, text: SENTINEL, line: 1, col: 1, start: 0, end: 0, comments: []>)~"},
      {"DELETE",
       R"~(error: Expected table name but got <Token token_type: TokenType.SENTINEL, text: SENTINEL, line: 1, col: 1, start: 0, end: 0, comments: []>)~"},
  });
}

// The argument keys of the one statement of `sql` in insertion order, leaving out those set to
// None: a keyword that did not match is stored as False, as the reference stores it.
std::vector<std::string> arg_keys(std::string_view sql) {
  // Being static, the settings are built on the first call and reused by the later ones.
  static const DialectSettings settings = base_settings();
  const Tokenizer& tokenizer = Tokenizer::for_dialect("");
  // With IMMEDIATE, a syntax error throws from parse, so a broken statement fails the calling test
  // instead of producing a misleading key list.
  Parser parser(settings, ErrorLevel::IMMEDIATE, kErrorMessageContextDefault, 3, &tokenizer);
  std::vector<Token> tokens = tokenizer.tokenize(sql);
  ParseResult result = parser.parse(tokens, sql);
  std::vector<std::string> keys;
  // Only the first statement is examined. If the input produced none, at(0) throws
  // std::out_of_range, which is easier to diagnose than undefined behaviour from an unchecked
  // index.
  for (const Arg& arg : result.statements.at(0)->args()) {
    // Null arguments are skipped but false ones stay, which is the difference this helper exists
    // to show: DELETE FROM t yields using and cluster although neither clause was written, and
    // where is missing. Each name is copied into a string, so the returned list doesn't depend on
    // the tree, which is destroyed on return.
    if (!arg.is_null()) keys.emplace_back(arg.key().name());
  }
  return keys;
}

// The dumps can't verify this order. They print expression ahead of where in the REPLACE WHERE
// row, while the keys here have where ahead of expression.
TEST(DmlArgs, KeepTheReferenceInsertionOrder) {
  using Keys = std::vector<std::string>;
  // Of these thirteen keys, a dump of such a statement shows just this and expression. Moving an
  // assignment in the parser, or storing null where false was stored, changes this list while the
  // dump rows still pass.
  EXPECT_EQ(arg_keys("INSERT INTO t VALUES (1)"),
            (Keys{"is_function", "this", "stored", "by_name", "exists", "where", "partition",
                  "settings", "default", "expression", "overwrite", "ignore", "source"}));
  EXPECT_EQ(arg_keys("DELETE FROM t"), (Keys{"this", "using", "cluster"}));
  // Both on and using_cond are listed although the statement has just an ON condition; the unused
  // one is stored as false, not left out. The missing RETURNING clause, by contrast, adds no key.
  EXPECT_EQ(arg_keys("MERGE INTO t USING s ON a = b WHEN MATCHED THEN DELETE"),
            (Keys{"this", "using", "on", "using_cond", "whens"}));
}

// The parser is built by hand because the error level is the point of the test: below IMMEDIATE,
// reporting an error doesn't end the parse by itself, so the loop needs its own way out when it
// makes no progress.
TEST(Copy, UnreadableParameterStopsBelowImmediate) {
  // At RAISE the parameter loop records the error and stops instead of spinning on the token.
  static const DialectSettings settings = base_settings();
  const Tokenizer& tokenizer = Tokenizer::for_dialect("");
  Parser parser(settings, ErrorLevel::RAISE, kErrorMessageContextDefault, 3, &tokenizer);
  std::string_view sql = "COPY INTO t FROM `s3://x` FILEFORMAT = AVRO";
  std::vector<Token> tokens = tokenizer.tokenize(sql);
  try {
    parser.parse(tokens, sql);
    // Reached just when parse returns normally. Without this line, a parser that swallowed the
    // error would let the test pass, since the checks live in the catch block.
    ADD_FAILURE() << "expected a ParseError";
  } catch (const ParseError& e) {
    // One recorded error shows that the loop stopped after its first failure, since another pass
    // over the same token could add a duplicate. ASSERT, not EXPECT, leaves the test here on a
    // mismatch, so errors[0] below is never read from an empty list.
    ASSERT_EQ(e.errors.size(), 1u);
    EXPECT_EQ(
        e.errors[0].description,
        "Required keyword: 'this' missing for <class 'sqlglot.expressions.dml.CopyParameter'>");
  }
}

// These messages come from specific grammar rules, unlike the general "Invalid expression /
// Unexpected token". After THEN, a word that is no known action is named in the message, and an
// opened parameter list must be closed. Neither case falls back to a Command.
TEST(DmlErrors, MessagesOfRules) {
  expect_dumps({
      {"MERGE INTO t USING s ON a = b WHEN MATCHED THEN FOO", "error: Unknown option FOO"},
      {"COPY t FROM 'x' (", "error: Expecting )"},
  });
}

// Here the parser gives up on a structured tree without raising an error. Each row lists the SQL,
// the dump of the resulting Command, and the exact warning that must be logged.
TEST(DmlCommandFallback, LogsTheUnsupportedStatement) {
  // The Command keeps the leading keyword in this and the remaining source text in expression,
  // leading space included, so joining "LOAD" and " foo" gives back the statement. In the COPY row
  // the part up to the closing parenthesis is readable, but the leftover word extra makes the
  // entire statement fall back, and the parsed table, file and parameter are not kept as nodes.
  expect_fallbacks({
      {"LOAD foo", R"~(Command(this="LOAD", expression=" foo"))~",
       "'LOAD foo' contains unsupported syntax. Falling back to parsing as a 'Command'."},
      {"COPY t FROM 'x' (a 1) extra",
       R"~(Command(this="COPY", expression=" t FROM 'x' (a 1) extra"))~",
       "'COPY t FROM 'x' (a 1) extra' contains unsupported syntax. Falling back to parsing as a "
       "'Command'."},
  });
}

}  // namespace
}  // namespace sqlkit
