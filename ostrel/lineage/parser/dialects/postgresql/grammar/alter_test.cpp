/*
 * Checks the trees that ALTER statements turn into. Most tests pair SQL with an expected dump, put
 * together from ident, alter and the shared table helper, and compare the two as text. Action
 * kinds, rename targets and partition bounds do not show in the dump, so those tests keep a Parsed
 * and read the nodes under its actions argument. Malformed actions are covered as well: some are
 * expected to leave no action at all, others an action with a null argument.
 */
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql_test_util.hpp"

namespace ostrel::lineage::parser::dialects::postgresql_test {
namespace {

namespace key = sqlkit::key;
using sqlkit::Expr;

// The name is pasted between quotes without escaping: ident("a") gives Identifier(this="a").
std::string ident(std::string_view name) {
  return "Identifier(this=\"" + std::string(name) + "\")";
}

// Only kind is quoted here; name, actions and rest must already be dump text. Empty actions drop
// the whole argument instead of printing actions=[], and rest has to bring its own leading comma,
// as in ", exists=true".
std::string alter(std::string_view kind, const std::string& name, const std::string& actions,
                  const std::string& rest = "") {
  return "Alter(this=" + name + ", kind=\"" + std::string(kind) + "\"" +
         (actions.empty() ? "" : ", actions=[" + actions + "]") + rest + ")";
}

// An added column stands in the actions list as a ColumnDef that holds the identifier directly.
const std::string kAddA = "ColumnDef(this=" + ident("a") + ", kind=DataType(this=\"INT\"))";
// A dropped column, unlike an added one, wraps its identifier in a Column.
const std::string kDropB = "Drop(this=Column(this=" + ident("b") + "), kind=\"COLUMN\")";

// The kinds and names of an Alter's actions: the arguments the dump does not show.
std::vector<std::string> action_kinds(const Expr* statement) {
  std::vector<std::string> kinds;
  // One entry per action, in list order. An action without a textual kind still adds an empty
  // string, as ADD COLUMN does in the ATTACH PARTITION test, so positions match the actions list.
  for (const Expr* action : statement->arg(key::actions).list()) {
    kinds.emplace_back(action->text(key::kind));
  }
  return kinds;
}

// Commas at the top level separate actions, and each action adds at most one node here: OWNER TO
// bob adds none, so with ADD COLUMN after it only kAddA is expected.
TEST_F(CustomPostgresTest, MultiActionAlterTable) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ALTER TABLE t ADD COLUMN a INT, DROP COLUMN b",
       alter("TABLE", table("t"), kAddA + ", " + kDropB)},
      {"ALTER TABLE t OWNER TO bob, ADD COLUMN a INT", alter("TABLE", table("t"), kAddA)},
      {"ALTER TABLE IF EXISTS ONLY t ADD COLUMN a INT, DROP COLUMN b",
       alter("TABLE", table("t"), kAddA + ", " + kDropB, ", exists=true, only=true")},
      // A ")" without its "(" does not swallow the actions after it.
      {"ALTER TABLE t ADD COLUMN a INT), DROP COLUMN b",
       alter("TABLE", table("t"), kAddA + ", " + kDropB)},
      // A comma inside parentheses does not end the action.
      {"ALTER TABLE t ADD COLUMN a INT CHECK (a IN (1, 2)), DROP COLUMN b",
       alter("TABLE", table("t"),
             "ColumnDef(this=" + ident("a") +
                 ", kind=DataType(this=\"INT\"), constraints=[ColumnConstraint(kind="
                 "CheckColumnConstraint(this=In(this=Column(this=" +
                 ident("a") + "), expressions=[Literal(this=\"1\"), Literal(this=\"2\")])))]), " +
                 kDropB)},
  };
  // All cases share this line, so the SQL is streamed to tell which one failed.
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;
  // With OWNER TO as the sole action the argument is missing from the dump, not printed as an
  // empty list.
  EXPECT_EQ(dump("ALTER TABLE t OWNER TO bob"), "Alter(this=" + table("t") + ", kind=\"TABLE\")");
}

// The same action rules apply to kinds other than TABLE. Forms such as RESTART WITH, OWNED BY and
// ATTACH PARTITION on an index still give an Alter, just without actions, while LANGUAGE stays a
// Command that carries the rest of the statement as raw text, leading space included.
TEST_F(CustomPostgresTest, AlterOfOtherKinds) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ALTER MATERIALIZED VIEW mv RENAME TO mv2",
       alter("MATERIALIZED VIEW", table("mv"), "AlterRename(this=" + table("mv2") + ")")},
      {"ALTER SEQUENCE s RESTART WITH 10", alter("SEQUENCE", table("s"), "")},
      {"ALTER SEQUENCE IF EXISTS s OWNED BY t.id",
       alter("SEQUENCE", table("s"), "", ", exists=true")},
      {"ALTER TEXT SEARCH CONFIGURATION cfg RENAME TO cfg2",
       alter("TEXT SEARCH", table("CONFIGURATION"), "AlterRename(this=" + table("cfg2") + ")")},
      {"ALTER INDEX i ATTACH PARTITION p", alter("INDEX", table("i"), "")},
      {"ALTER SCHEMA s OWNER TO bob", alter("SCHEMA", table("s"), "")},
      {"ALTER LANGUAGE plpgsql OWNER TO bob",
       "Command(this=\"ALTER\", expression=\" LANGUAGE plpgsql OWNER TO bob\")"},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;

  // The dump of this rename shows only the old name c1; the kind and the new name have to be read
  // from the node.
  Parsed domain = parse("ALTER DOMAIN d RENAME CONSTRAINT c1 TO c2");
  EXPECT_EQ(domain.first()->dump(),
            alter("DOMAIN", table("d"), "AlterRename(this=" + ident("c1") + ")"));
  const Expr* rename = domain.first()->arg(key::actions).list()[0];
  EXPECT_EQ(rename->text(key::kind), "CONSTRAINT");
  EXPECT_EQ(rename->arg("to").node()->name(), "c2");
}

// Column changes keep only some of their detail: SET STORAGE leaves an AlterColumn with nothing
// but the column, whereas SET DATA TYPE keeps both the type and the USING expression. RENAME
// COLUMN is compared with the dump from the plain postgres dialect, so the custom parser must not
// change it.
TEST_F(CustomPostgresTest, AlterTableActionForms) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ALTER TABLE t ALTER COLUMN c SET STORAGE EXTERNAL",
       alter("TABLE", table("t"), "AlterColumn(this=" + ident("c") + ")")},
      {"ALTER TABLE t ALTER c DROP NOT NULL",
       alter("TABLE", table("t"),
             "AlterColumn(this=" + ident("c") + ", drop=true, allow_null=true)")},
      {"ALTER TABLE t ALTER COLUMN c SET DATA TYPE numeric(10, 2) USING c::numeric",
       alter(
           "TABLE", table("t"),
           "AlterColumn(this=" + ident("c") +
               ", dtype=DataType(this=\"DECIMAL\", expressions=[DataTypeParam(this=Literal(this="
               "\"10\")), DataTypeParam(this=Literal(this=\"2\"))]), using=Cast(this=Column(this=" +
               ident("c") + "), to=DataType(this=\"DECIMAL\")))")},
      {"ALTER TABLE t RENAME COLUMN a TO b",
       test_support::parse_dump("ALTER TABLE t RENAME COLUMN a TO b", "postgres")},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;

  // The new schema is held in the action's schema argument, which is read from the node here.
  Parsed schema = parse("ALTER TABLE t SET SCHEMA archive");
  const Expr* set = schema.first()->arg(key::actions).list()[0];
  EXPECT_EQ(set->arg("schema").node()->name(), "archive");
  // A missing schema name still makes an action, with a null argument. This differs from RENAME
  // CONSTRAINT without TO, which makes none.
  Parsed no_schema = parse("ALTER TABLE t SET SCHEMA");
  EXPECT_TRUE(no_schema.first()->arg(key::actions).list()[0]->arg("schema").is_null());

  Parsed constraint = parse("ALTER TABLE t RENAME CONSTRAINT c1 TO c2");
  EXPECT_EQ(action_kinds(constraint.first()), std::vector<std::string>{"CONSTRAINT"});
  // Without TO: no action.
  EXPECT_EQ(dump("ALTER TABLE t RENAME CONSTRAINT c1 c2"),
            "Alter(this=" + table("t") + ", kind=\"TABLE\")");
}

// Partition actions are checked through their nodes: the kind, the partition named by this, and
// the bound or partition list under the dialect's own keys.
TEST_F(CustomPostgresTest, PartitionActions) {
  Parsed split = parse(
      "ALTER TABLE sales SPLIT PARTITION sales_2024 INTO (PARTITION sales_h1 FOR VALUES FROM "
      "('2024-01-01') TO ('2024-07-01'), PARTITION sales_h2 FOR VALUES FROM ('2024-07-01') TO "
      "('2025-01-01'))");
  // ASSERT stops the test here if the action is missing, before the next line indexes the list.
  ASSERT_EQ(action_kinds(split.first()), std::vector<std::string>{"SPLIT PARTITION"});
  const Expr* split_action = split.first()->arg(key::actions).list()[0];
  // In a split, this is the partition being divided and the new ones are listed apart.
  EXPECT_EQ(split_action->this_()->name(), "sales_2024");
  auto definitions = split_action->find_arg(postgresql_keys::kNewPartitions).list();
  ASSERT_EQ(definitions.size(), 2u);
  EXPECT_EQ(definitions[0]->this_()->name(), "sales_h1");
  // A bound is kept as token texts joined by single spaces, so the quotes around the dates are
  // gone and each parenthesis stands alone.
  EXPECT_EQ(definitions[0]->text(postgresql_keys::kBound),
            "FOR VALUES FROM ( 2024-01-01 ) TO ( 2024-07-01 )");
  EXPECT_EQ(definitions[1]->this_()->name(), "sales_h2");

  Parsed merge = parse("ALTER TABLE sales MERGE PARTITIONS (sales_q1, sales_q2) INTO sales_h1");
  const Expr* merge_action = merge.first()->arg(key::actions).list()[0];
  EXPECT_EQ(merge_action->text(key::kind), "MERGE PARTITIONS");
  // A merge is the other way round from a split: this is the resulting partition, and the ones
  // merged are in the list.
  EXPECT_EQ(merge_action->this_()->name(), "sales_h1");
  auto sources = merge_action->find_arg(postgresql_keys::kSourcePartitions).list();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[1]->dump(), table("sales_q2"));

  // The comma between MODULUS 4 and REMAINDER 0 belongs to the bound; the one after the closing
  // parenthesis starts ADD COLUMN, whose kind reads as an empty string.
  Parsed attach = parse(
      "ALTER TABLE t ATTACH PARTITION m FOR VALUES WITH (MODULUS 4, REMAINDER 0), ADD COLUMN a "
      "INT");
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(action_kinds(attach.first()), (std::vector<std::string>{"ATTACH PARTITION", ""}));
  EXPECT_EQ(attach.first()->arg(key::actions).list()[0]->text(postgresql_keys::kBound),
            "FOR VALUES WITH ( MODULUS 4 , REMAINDER 0 )");

  // No comma stands between these two actions, so the bound has to end after DEFAULT for DETACH to
  // be seen as an action of its own.
  Parsed chained =
      parse("ALTER TABLE t ATTACH PARTITION m DEFAULT DETACH PARTITION n CONCURRENTLY");
  EXPECT_EQ(action_kinds(chained.first()),
            (std::vector<std::string>{"ATTACH PARTITION", "DETACH PARTITION"}));
  EXPECT_EQ(chained.first()->arg(key::actions).list()[0]->text(postgresql_keys::kBound), "DEFAULT");
  EXPECT_EQ(chained.first()->arg(key::actions).list()[1]->this_()->name(), "n");

  // Without a bound clause the argument is null, not an empty text.
  Parsed attach_bare = parse("ALTER TABLE t ATTACH PARTITION m");
  EXPECT_TRUE(attach_bare.first()
                  ->arg(key::actions)
                  .list()[0]
                  ->find_arg(postgresql_keys::kBound)
                  .is_null());

  // Three actions are written but two are expected: NO FORCE ROW LEVEL SECURITY leaves no node.
  Parsed mixed =
      parse("ALTER TABLE t VALIDATE CONSTRAINT c, NO INHERIT p, NO FORCE ROW LEVEL SECURITY");
  EXPECT_EQ(action_kinds(mixed.first()),
            (std::vector<std::string>{"VALIDATE CONSTRAINT", "NO INHERIT"}));

  // Each statement lacks a needed piece: partitions inside INTO, the INTO part, the word
  // CONSTRAINT, or INTO before the merge result. None may leave a half-filled action.
  for (const char* sql :
       {"ALTER TABLE t SPLIT PARTITION p INTO ()", "ALTER TABLE t SPLIT PARTITION p",
        "ALTER TABLE t VALIDATE c", "ALTER TABLE t MERGE PARTITIONS (a) b"}) {
    EXPECT_TRUE(action_kinds(parse(sql).first()).empty()) << sql;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects::postgresql_test
