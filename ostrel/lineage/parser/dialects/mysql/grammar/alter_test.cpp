/*
 * Pins the trees that the MySQL grammar builds for ALTER, RENAME TABLE, partitioning, column
 * constraints and index options by comparing textual dumps of parsed SQL. Small helpers and
 * lambdas assemble the expected dump strings, and expect_dumps takes pairs of input and expected
 * text. Since the expected side is plain text, argument order, quoting and omitted arguments all
 * matter. Clauses that the grammar skips are covered by their absence from the expected dump. A
 * few checks call mysql_dump or sqlkit::parse directly, to look at diagnostics, command fallbacks
 * or a node the dumps do not show.
 */
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql_test_util.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using namespace test_support;  // NOLINT(google-build-using-namespace)

using AlterTest = MySQLGrammarTest;

// Builds the expected dump of an ALTER; rest is pasted in unchanged, so it must hold the actions
// and options lists in dump order, without the closing parenthesis.
std::string alter(const std::string& kind, const std::string& name, const std::string& rest) {
  return "Alter(this=" + table(name) + ", kind=\"" + kind + "\", " + rest + ")";
}

// Shared by cases in several tests, so a change to how ENGINE is dumped is made here once.
const std::string kEngine = "EngineProperty(this=Var(this=\"InnoDB\"))";
const std::string kIntC = "ColumnDef(this=Identifier(this=\"c\"), kind=DataType(this=\"INT\"))";

// The two lists differ by what comes first: ENGINE=InnoDB alone appears in both actions and
// options, but after ADD COLUMN c INT it appears in options only. The cases also cover a comma
// straight after the table name, and CHANGE b c, where c is the column of the ModifyColumn and b
// its rename_from. CHARACTER SET dumps default=true only when DEFAULT was written, since a false
// default is left out of the dump.
TEST_F(AlterTest, ActionsAndTableOptionsWithOrWithoutCommas) {
  const std::string row_format = "RowFormatProperty(this=Var(this=\"DYNAMIC\"))";
  expect_dumps({
      // Options alone are the actions as well, so that the ALTER lineage applies them.
      {"ALTER TABLE t ENGINE=InnoDB",
       alter("TABLE", "t", "actions=[" + kEngine + "], options=[" + kEngine + "]")},
      {"ALTER TABLE t ENGINE=InnoDB ROW_FORMAT=DYNAMIC",
       alter("TABLE", "t",
             "actions=[" + kEngine + ", " + row_format + "], options=[" + kEngine + ", " +
                 row_format + "]")},
      {"ALTER TABLE t ADD COLUMN c INT, ENGINE=InnoDB",
       alter("TABLE", "t", "actions=[" + kIntC + "], options=[" + kEngine + "]")},
      {"ALTER TABLE t , ADD COLUMN c INT", alter("TABLE", "t", "actions=[" + kIntC + "]")},
      {"ALTER TABLE t2 MODIFY a INT, CHANGE b c CHAR(20)",
       alter("TABLE", "t2",
             "actions=[ModifyColumn(this=ColumnDef(this=Identifier(this=\"a\"), "
             "kind=DataType(this=\"INT\"))), ModifyColumn(this=ColumnDef(this=Identifier(this="
             "\"c\"), kind=DataType(this=\"CHAR\", expressions=[DataTypeParam(this=Literal(this="
             "\"20\"))])), rename_from=Identifier(this=\"b\"))]")},
      // Options sqlkit reads after the actions stay options.
      {"ALTER TABLE t1 ADD COLUMN c INT, ALGORITHM=INPLACE, LOCK=EXCLUSIVE",
       alter("TABLE", "t1",
             "actions=[" + kIntC +
                 "], options=[AlgorithmProperty(this=Var(this=\"INPLACE\")), "
                 "LockProperty(this=Var(this=\"EXCLUSIVE\"))]")},
      {"ALTER DATABASE d READ ONLY = 1",
       alter("DATABASE", "d", "actions=[" + ddl("READ ONLY") + "]")},
      {"ALTER SCHEMA d DEFAULT CHARACTER SET = utf8mb4 DEFAULT COLLATE utf8mb4_bin",
       alter("SCHEMA", "d",
             "actions=[CharacterSetProperty(this=Var(this=\"utf8mb4\"), default=true), "
             "CollateProperty(this=Var(this=\"utf8mb4_bin\"))], "
             "options=[CharacterSetProperty(this=Var(this=\"utf8mb4\"), default=true), "
             "CollateProperty(this=Var(this=\"utf8mb4_bin\"))]")},
      {"ALTER DATABASE d CHARACTER SET = utf8mb4",
       alter("DATABASE", "d",
             "actions=[CharacterSetProperty(this=Var(this=\"utf8mb4\"))], "
             "options=[CharacterSetProperty(this=Var(this=\"utf8mb4\"))]")},
      {"ALTER TABLE t CONVERT TO CHARSET latin1",
       alter("TABLE", "t", "actions=[" + ddl("CONVERT TO CHARACTER SET") + "]")},
  });
}

// There are two levels of fallback. FORCE yields no action, so the whole ALTER turns into a
// Command.
TEST_F(AlterTest, AStatementWithoutActionsIsACommand) {
  std::vector<std::string> diagnostics;
  // The expression keeps the text after ALTER, including its leading space.
  EXPECT_EQ(mysql_dump("ALTER TABLE t FORCE", &diagnostics),
            "Command(this=\"ALTER\", expression=\" TABLE t FORCE\")");
  // Here the Alter survives and only its action is a Command, built by the last line of
  // parse_alter_default_option.
  EXPECT_EQ(mysql_dump("ALTER TABLE t DEFAULT x = 1", nullptr),
            alter("TABLE", "t", "actions=[Command(this=\"DEFAULT\", expression=\" x = 1\")]"));
}

// Covers the branches of parse_alter_drop_mysql through comma-separated lists, which also shows
// that each branch stops before the comma that starts the next DROP.
TEST_F(AlterTest, DropsOfColumnsIndexesAndKeys) {
  // Columns dump as column references, while index and foreign key names are Var nodes because
  // they are read with parse_var. No exists argument appears, as none of these drops says IF
  // EXISTS.
  const std::string drops =
      "Drop(this=" + column("c") + ", kind=\"COLUMN\"), Drop(this=" + column("d") +
      ", kind=\"COLUMN\"), Drop(this=Var(this=\"k\"), kind=\"INDEX\"), Drop(this=Var(this=\"i\"), "
      "kind=\"INDEX\"), Drop(kind=\"PRIMARY KEY\"), Drop(this=Var(this=\"fk_1\"), kind=\"FOREIGN "
      "KEY\")";
  // The last two cases show names being skipped: chk_1, c_1, p1 and p2 are absent from the
  // markers. ENGINE after the partition list must still arrive as an option, so the list has to
  // end before it.
  expect_dumps({
      // DROP d is a column drop and DROP KEY k an index drop, as MySQL reads them.
      {"ALTER TABLE t DROP COLUMN c, DROP d, DROP KEY k, DROP INDEX i, DROP PRIMARY KEY, DROP "
       "FOREIGN KEY fk_1",
       alter("TABLE", "t", "actions=[" + drops + "]")},
      {"ALTER TABLE t DROP FOREIGN KEY",
       alter("TABLE", "t", "actions=[Drop(kind=\"FOREIGN KEY\")]")},
      {"ALTER TABLE t DROP CHECK chk_1, DROP CONSTRAINT c_1",
       alter("TABLE", "t", "actions=[" + ddl("DROP CHECK") + ", " + ddl("DROP CONSTRAINT") + "]")},
      {"ALTER TABLE t DROP PARTITION p1, p2, ENGINE=InnoDB",
       alter("TABLE", "t", "actions=[" + ddl("DROP PARTITION") + "], options=[" + kEngine + "]")},
  });
}

// A unique index with an expression among its key parts becomes an IndexColumnConstraint with
// Ordered entries, while one over plain columns stays a UniqueColumnConstraint over a Schema.
TEST_F(AlterTest, AddPartitionAndFunctionalUniqueIndexes) {
  // The marker holds neither the partition name nor its bounds.
  const std::string add_partition = "_PartitionAction(this=\"ADD PARTITION\")";
  // The outer parentheses of ((LOWER(email))) are the key list; the inner pair survives as Paren.
  const std::string lower_email =
      "Ordered(this=Paren(this=Lower(this=" + column("email") + ")), nulls_first=true)";
  // Ascending parts dump nulls_first=true, while the DESC part dumps desc=true instead. USING
  // BTREE, COMMENT and INVISIBLE after the key list are consumed without leaving anything in the
  // tree.
  expect_dumps({
      {"ALTER TABLE t ADD PARTITION (PARTITION p3 VALUES LESS THAN (2000)), ENGINE=InnoDB",
       alter("TABLE", "t", "actions=[" + add_partition + "], options=[" + kEngine + "]")},
      {"ALTER TABLE t ADD UNIQUE INDEX idx ((LOWER(email)))",
       alter("TABLE", "t",
             "actions=[AddConstraint(expressions=[IndexColumnConstraint(this=Identifier(this="
             "\"idx\"), expressions=[" +
                 lower_email + "])])]")},
      // The key part is re-read from its text: 'x' stays a string, not a column.
      {"ALTER TABLE t ADD UNIQUE KEY ((CONCAT(a, 'x')) DESC)",
       alter("TABLE", "t",
             "actions=[AddConstraint(expressions=[IndexColumnConstraint(expressions=[Ordered("
             "this=Paren(this=Concat(expressions=[" +
                 column("a") +
                 ", Literal(this=\"x\", is_string=true)], safe=true)), desc=true)])])]")},
      {"ALTER TABLE t ADD UNIQUE INDEX idx ((a + 1), (b * 2)) USING BTREE COMMENT 'x' INVISIBLE",
       alter("TABLE", "t",
             "actions=[AddConstraint(expressions=[IndexColumnConstraint(this=Identifier(this="
             "\"idx\"), expressions=[Ordered(this=Paren(this=Add(this=" +
                 column("a") +
                 ", expression=Literal(this=\"1\"))), nulls_first=true), "
                 "Ordered(this=Paren(this=Mul(this=" +
                 column("b") + ", expression=Literal(this=\"2\"))), nulls_first=true)])])]")},
      // Not functional: sqlkit's own ADD.
      {"ALTER TABLE t ADD UNIQUE INDEX idx (a)",
       alter("TABLE", "t",
             "actions=[AddConstraint(expressions=[UniqueColumnConstraint(this=Schema(this="
             "Identifier(this=\"idx\"), expressions=[Identifier(this=\"a\")]))])]")},
  });
}

// The same clause gives an _AlterPartitionBy action in ALTER and a _PartitionByProperty in CREATE,
// so each case goes through the matching lambda.
TEST_F(AlterTest, PartitionByInAlterAndCreate) {
  // RANGE and LIST keys are wrapped in Ordered, whereas HASH and KEY keys are bare, as the
  // HASH(YEAR(d)) case shows.
  const std::string year_d =
      "Ordered(this=Year(this=TsOrDsToDate(this=" + column("d") + ")), nulls_first=true)";
  // Appended to the input SQL only: the partition definitions are consumed and do not appear in
  // the expected dump.
  const std::string ranges =
      " (PARTITION p0 VALUES LESS THAN (1990), PARTITION p1 VALUES LESS THAN MAXVALUE)";
  // Empty cols leaves out partition_cols altogether, which is what KEY() expects. LINEAR and the
  // PARTITIONS count are not in the dump either.
  auto alter_by = [](const std::string& type, const std::string& cols) {
    return alter("TABLE", "t",
                 "actions=[_AlterPartitionBy(partition_type=\"" + type + "\"" +
                     (cols.empty() ? "" : ", partition_cols=[" + cols + "]") + ")]");
  };
  // The table is always t with the single column d DATE, so the inputs of the CREATE cases must
  // declare exactly that.
  auto create_by = [](const std::string& type, const std::string& cols) {
    return "Create(this=Schema(this=" + table("t") +
           ", expressions=[ColumnDef(this=Identifier(this=\"d\"), kind=DataType(this=\"DATE\"))]), "
           "kind=\"TABLE\", properties=Properties(expressions=[_PartitionByProperty(partition_"
           "type=\"" +
           type + "\"" + (cols.empty() ? "" : ", partition_cols=[" + cols + "]") + ")]))";
  };
  const std::string ordered_k = "Ordered(this=" + column("k") + ", nulls_first=true)";
  expect_dumps({
      {"ALTER TABLE t PARTITION BY HASH(id) PARTITIONS 4", alter_by("HASH", column("id"))},
      {"ALTER TABLE t PARTITION BY LINEAR KEY() PARTITIONS 2", alter_by("KEY", "")},
      {"ALTER TABLE t PARTITION BY KEY(a, b)", alter_by("KEY", column("a") + ", " + column("b"))},
      // In ALTER, RANGE and LIST always name their COLUMNS form.
      {"ALTER TABLE t PARTITION BY RANGE (YEAR(d))" + ranges, alter_by("RANGE COLUMNS", year_d)},
      {"ALTER TABLE t PARTITION BY LIST (k)", alter_by("LIST COLUMNS", ordered_k)},
      {"CREATE TABLE t (d DATE) PARTITION BY RANGE (YEAR(d))" + ranges, create_by("RANGE", year_d)},
      {"CREATE TABLE t (d DATE) PARTITION BY LIST COLUMNS(k) (PARTITION p VALUES IN ('x'))",
       create_by("LIST COLUMNS", ordered_k)},
      {"CREATE TABLE t (d DATE) PARTITION BY HASH(YEAR(d)) PARTITIONS 4",
       create_by("HASH", "Year(this=TsOrDsToDate(this=" + column("d") + "))")},
  });
  // An unbalanced definition block runs to the end of the statement.
  std::vector<std::string> diagnostics;
  // The block opens two parentheses after (k) and closes one. The result must equal that of a
  // balanced block.
  EXPECT_EQ(mysql_dump("ALTER TABLE t PARTITION BY RANGE (k) (PARTITION p0 VALUES LESS THAN (1)",
                       &diagnostics),
            alter_by("RANGE COLUMNS", ordered_k));
  // Reaching the end of the input inside the block must not be reported as a problem.
  EXPECT_TRUE(diagnostics.empty());
}

// Consecutive maintenance actions merge into one _PartitionAction: ANALYZE p1, CHECK p2, TRUNCATE
// p3 gives the words joined by commas and the three names in one list, in source order. ALL and
// the number after COALESCE land in that same list as Var nodes.
TEST_F(AlterTest, PartitionMaintenance) {
  auto action = [](const std::string& words, const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
      // The std::string wrapper is needed because two character pointers cannot be added. The
      // separator is empty for the first name, so p1 and p2 come out with one comma between them.
      list += (list.empty() ? "" : ", ") + std::string("Var(this=\"") + name + "\")";
    }
    return alter("TABLE", "t",
                 "actions=[_PartitionAction(this=\"" + words + "\", expressions=[" + list + "])]");
  };
  expect_dumps({
      {"ALTER TABLE t TRUNCATE PARTITION p1, p2", action("TRUNCATE", {"p1", "p2"})},
      {"ALTER TABLE t TRUNCATE PARTITION ALL", action("TRUNCATE", {"ALL"})},
      {"ALTER TABLE t ANALYZE PARTITION p1, CHECK PARTITION p2, TRUNCATE PARTITION p3",
       action("ANALYZE,CHECK,TRUNCATE", {"p1", "p2", "p3"})},
      {"ALTER TABLE t DISCARD PARTITION p1 TABLESPACE", action("DISCARD", {"p1"})},
      {"ALTER TABLE t COALESCE PARTITION 2", action("COALESCE", {"2"})},
  });
}

// COLUMN_FORMAT is recorded under the same STORAGE kind as STORAGE itself, hence the two equal
// entries on a. CHECK keeps its kind but not its condition, and TABLESPACE adds no property beside
// the engine.
TEST_F(AlterTest, MySQLColumnConstraints) {
  expect_dumps({
      {"CREATE TABLE t (a INT COMMENT 'x' STORAGE DISK COLUMN_FORMAT FIXED, b INT CHECK ((b > "
       "0))) ENGINE=InnoDB TABLESPACE ts1",
       "Create(this=Schema(this=" + table("t") +
           ", expressions=[ColumnDef(this=Identifier(this=\"a\"), kind=DataType(this=\"INT\"), "
           "constraints=[ColumnConstraint(kind=CommentColumnConstraint(this=Literal(this=\"x\", "
           "is_string=true))), ColumnConstraint(kind=ColumnConstraint(kind=\"STORAGE\")), "
           "ColumnConstraint(kind=ColumnConstraint(kind=\"STORAGE\"))]), "
           "ColumnDef(this=Identifier(this=\"b\"), kind=DataType(this=\"INT\"), "
           "constraints=[ColumnConstraint(kind=ColumnConstraint(kind=\"CHECK\"))])]), "
           "kind=\"TABLE\", properties=Properties(expressions=[" +
           kEngine + "]))"},
  });
}

// Index options may stand before or after the key list, and the later USING wins: USING HASH
// (col1) USING BTREE expects BTREE.
TEST_F(AlterTest, IndexOptionsAfterTheKeyList) {
  // params is the inside of IndexParameters, where using is dumped before columns whatever the
  // order in the SQL.
  auto index = [](const std::string& params) {
    return "Create(this=Index(this=Identifier(this=\"idx\"), table=" + table("t1") +
           ", params=IndexParameters(" + params + ")), kind=\"INDEX\")";
  };
  // Also the full expectation of the last case, because COMMENT and the engine attributes leave
  // nothing in the parameters.
  const std::string col1 = "columns=[Ordered(this=" + column("col1") + ", nulls_first=true)]";
  expect_dumps({
      {"CREATE INDEX idx ON t1 (col1) USING BTREE", index("using=Var(this=\"BTREE\"), " + col1)},
      {"CREATE INDEX idx ON t1 USING HASH (col1) USING BTREE",
       index("using=Var(this=\"BTREE\"), " + col1)},
      {"CREATE INDEX idx ON t1 (col1) COMMENT 'c' ENGINE_ATTRIBUTE = '{}' "
       "SECONDARY_ENGINE_ATTRIBUTE '{}'",
       index(col1)},
  });
}

// One Alter stands for the whole statement: its table is the source of the first pair, and each
// complete pair adds an AlterRename naming its target. In a TO b, c the trailing c has no target
// and adds no action.
TEST_F(AlterTest, RenameTable) {
  auto rename = [](const std::string& first, const std::string& actions) {
    return "Alter(this=" + first + ", kind=\"RENAME\", actions=[" + actions + "])";
  };
  // Takes the names in SQL order, but the dump puts the table name first and db second.
  auto qualified = [](const std::string& db, const std::string& name) {
    return "Table(this=Identifier(this=\"" + name + "\"), db=Identifier(this=\"" + db + "\"))";
  };
  expect_dumps({
      {"RENAME TABLE a TO b", rename(table("a"), "AlterRename(this=" + table("b") + ")")},
      {"rename table db1.a to db2.b,c TO d",
       rename(qualified("db1", "a"), "AlterRename(this=" + qualified("db2", "b") +
                                         "), AlterRename(this=" + table("d") + ")")},
      {"RENAME TABLE a TO b, c", rename(table("a"), "AlterRename(this=" + table("b") + ")")},
      // Quoted names are identifiers, as MySQL reads them.
      {"RENAME TABLE `my a` TO `db`.`my b`",
       rename("Table(this=Identifier(this=\"my a\", quoted=true))",
              "AlterRename(this=Table(this=Identifier(this=\"my b\", quoted=true), "
              "db=Identifier(this=\"db\", quoted=true)))")},
      {"RENAME USER u1 TO u2", ddl("RENAME USER u1 TO u2")},
  });
  // The expected dumps above show no rename_from on AlterRename, so the source table is checked on
  // the parsed tree instead.
  sqlkit::ParseResult parsed = sqlkit::parse("RENAME TABLE a TO b", "custommysql");
  const sqlkit::Expr* action = parsed.statements[0]->arg(sqlkit::key::actions).list()[0];
  // An ASSERT rather than an EXPECT, since the next line dereferences the node.
  ASSERT_TRUE(action->arg("rename_from").is_node());
  EXPECT_EQ(action->arg("rename_from").node()->name(), "a");

  // A missing target, a missing TO and a missing table all fall back to a RENAME command; only the
  // start of the dump is compared, and the SQL is printed to tell which input failed.
  for (const char* sql : {"RENAME TABLE a TO", "RENAME TABLE a b", "RENAME TABLE"}) {
    EXPECT_TRUE(mysql_dump(sql, nullptr).starts_with("Command(this=\"RENAME\"")) << sql;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
