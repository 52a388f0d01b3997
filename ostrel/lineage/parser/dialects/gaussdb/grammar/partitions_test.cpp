/*
 * Parses CREATE TABLE statements in the GaussDB dialect and checks the nodes built for
 * distribution, partitioning, subpartitions and storage clauses. Most cases are table driven: a
 * clause is appended to a fixed table, the tree is dumped as text and the property list is cut out
 * for comparison. Arguments that the dump does not show are read from the parsed tree, starting at
 * the first property. Two tests parse at the RAISE level, where a validation error becomes an
 * exception, and one feeds broken lists and expects a reported error.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb_test_util.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using gaussdb_test::dump;
using gaussdb_test::problems;
using gaussdb_test::reports;

// The property list of CREATE TABLE t (a INT) followed by `clauses`.
std::string properties(const std::string& clauses) {
  // The prefix is 23 characters long, which a caller holding a full statement has to strip first.
  std::string tree = dump("CREATE TABLE t (a INT) " + clauses);
  size_t at = tree.find("properties=Properties(expressions=[");
  // Without a property list the whole tree comes back, so a failed comparison shows what was
  // parsed instead.
  if (at == std::string::npos) return tree;
  // 35 is the length of the searched text, so the rest starts at the first property.
  std::string rest = tree.substr(at + 35);
  // Dropping three characters works only while properties is the last argument of the statement's
  // dump: they close the list, Properties and Create.
  return rest.substr(0, rest.size() - 3);  // "]))"
}

const sqlkit::Expr* first_property(const sqlkit::ParseResult& parsed) {
  // Needs a first statement with at least one property, since neither the argument nor the list is
  // checked for being empty.
  return parsed.statements.at(0)->arg(sqlkit::key::properties).node()->expressions()[0];
}

// Covers a lower-case kind stored as HASH, the kinds without columns, whose dump has no
// expressions, and a missing kind word, which counts as HASH.
TEST(GaussDBPartitionsTest, DistributeBy) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"DISTRIBUTE BY HASH (a, b)",
       "DistributedByProperty(expressions=[Identifier(this=\"a\"), Identifier(this=\"b\")], "
       "kind=\"HASH\")"},
      {"DISTRIBUTE BY hash (a)",
       "DistributedByProperty(expressions=[Identifier(this=\"a\")], kind=\"HASH\")"},
      {"DISTRIBUTE BY REPLICATION", "DistributedByProperty(kind=\"REPLICATION\")"},
      {"DISTRIBUTE BY ROUNDROBIN", "DistributedByProperty(kind=\"ROUNDROBIN\")"},
      {"DISTRIBUTE BY MODULO (a)",
       "DistributedByProperty(expressions=[Identifier(this=\"a\")], kind=\"MODULO\")"},
      {"DISTRIBUTE BY (a)",
       "DistributedByProperty(expressions=[Identifier(this=\"a\")], kind=\"HASH\")"},
  };
  for (const auto& [clause, expected] : cases) EXPECT_EQ(properties(clause), expected) << clause;
}

// The bound 10 stays a literal while MAXVALUE must come out as a Var, not as a column.
TEST(GaussDBPartitionsTest, RangeWithIntervalAndMaxvalue) {
  const char* sql =
      "CREATE TABLE t (a INT) PARTITION BY RANGE (a) INTERVAL ('1 month') "
      "(PARTITION p1 VALUES LESS THAN (10), PARTITION p2 VALUES LESS THAN (MAXVALUE))";
  // Cuts off the 23 characters of "CREATE TABLE t (a INT) ", which properties puts in front again.
  EXPECT_EQ(properties(std::string(sql).substr(23)),
            "PartitionByRangeProperty(partition_expressions=[Column(this=Identifier(this=\"a\"))], "
            "create_expressions=[Partition(expressions=[PartitionRange(this=Identifier(this="
            "\"p1\"), expressions=[Literal(this=\"10\")])]), Partition(expressions=[PartitionRange("
            "this=Identifier(this=\"p2\"), expressions=[Var(this=\"MAXVALUE\")])])])");
  sqlkit::ParseResult parsed = gaussdb_test::parse(sql);
  // The interval does not appear in the dump compared above, so it is read from the node by its
  // key.
  EXPECT_EQ(first_property(parsed)->find_arg(gaussdb_keys::kInterval).node()->dump(),
            "Literal(this=\"1 month\", is_string=true)");
}

// One case for each way to write a definition. Those with values or bounds sit inside a Partition,
// a bare RANGE name stands alone, and a HASH name is wrapped in both a Partition and a second
// Identifier.
TEST(GaussDBPartitionsTest, DefinitionForms) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"PARTITION BY RANGE (a) (PARTITION p1 START (1) END (100) EVERY (10))",
       "PartitionByRangeProperty(partition_expressions=[Column(this=Identifier(this=\"a\"))], "
       "create_expressions=[Partition(expressions=[PartitionRangeStartEnd(this=Identifier(this="
       "\"p1\"), start=Literal(this=\"1\"), end=Literal(this=\"100\"), "
       "every=Literal(this=\"10\"))])])"},
      {"PARTITION BY RANGE (a) (PARTITION p1 END (100))",
       "PartitionByRangeProperty(partition_expressions=[Column(this=Identifier(this=\"a\"))], "
       "create_expressions=[Partition(expressions=[PartitionRangeStartEnd(this=Identifier(this="
       "\"p1\"), end=Literal(this=\"100\"))])])"},
      // A bare RANGE definition is the name itself.
      {"PARTITION BY RANGE (a) (PARTITION p1)",
       "PartitionByRangeProperty(partition_expressions=[Column(this=Identifier(this=\"a\"))], "
       "create_expressions=[Identifier(this=\"p1\")])"},
      {"PARTITION BY LIST (k) (PARTITION p1 VALUES ('a', 'b'), PARTITION p2 VALUES IN ('c'))",
       "PartitionByListProperty(partition_expressions=[Column(this=Identifier(this=\"k\"))], "
       "create_expressions=[Partition(expressions=[PartitionList(this=Identifier(this=\"p1\"), "
       "expressions=[Literal(this=\"a\", is_string=true), Literal(this=\"b\", "
       "is_string=true)])]), Partition(expressions=[PartitionList(this=Identifier(this=\"p2\"), "
       "expressions=[Literal(this=\"c\", is_string=true)])])])"},
      {"PARTITION BY HASH (k) (PARTITION p1, PARTITION p2)",
       "PartitionByHashProperty(partition_expressions=[Column(this=Identifier(this=\"k\"))], "
       "create_expressions=[Partition(expressions=[Identifier(this=Identifier(this=\"p1\"))]), "
       "Partition(expressions=[Identifier(this=Identifier(this=\"p2\"))])])"},
      {"PARTITION BY RANGE (a, b) (PARTITION p1 VALUES LESS THAN (1, 2))",
       "PartitionByRangeProperty(partition_expressions=[Column(this=Identifier(this=\"a\")), "
       "Column(this=Identifier(this=\"b\"))], create_expressions=[Partition(expressions=["
       "PartitionRange(this=Identifier(this=\"p1\"), expressions=[Literal(this=\"1\"), "
       "Literal(this=\"2\")])])])"},
  };
  for (const auto& [clause, expected] : cases) EXPECT_EQ(properties(clause), expected) << clause;
  // An unknown kind must yield no partitioning node. The search is case sensitive, so the word
  // PARTITION kept as source text would not match.
  EXPECT_EQ(properties("PARTITION BY SOMETHING (a)").find("Partition"), std::string::npos);
}

TEST(GaussDBPartitionsTest, SubpartitionsAreValidAndHangUnderTheirPartition) {
  struct Case {
    std::string sql;
    std::string key;       // the subpartition key node
    std::string subparts;  // the first partition's subpartitions
  };
  // The outer kinds are LIST, RANGE and RANGE, the inner ones HASH, RANGE and LIST. The first and
  // last cases show that the nested definitions follow the inner kind, not the outer one.
  const std::vector<Case> cases = {
      {"CREATE TABLE t (k INT, d INT) PARTITION BY LIST (k) SUBPARTITION BY HASH (d) "
       "(PARTITION p1 VALUES ('a') (SUBPARTITION s1, SUBPARTITION s2))",
       "PartitionByHashProperty(partition_expressions=[Column(this=Identifier(this=\"d\"))])",
       "Identifier(this=Identifier(this=\"s1\"))|Identifier(this=Identifier(this=\"s2\"))|"},
      {"CREATE TABLE t (a INT, b INT) PARTITION BY RANGE (a) SUBPARTITION BY RANGE (b) "
       "(PARTITION p1 VALUES LESS THAN (10) (SUBPARTITION s1 VALUES LESS THAN (MAXVALUE)))",
       "PartitionByRangeProperty(partition_expressions=[Column(this=Identifier(this=\"b\"))])",
       "PartitionRange(this=Identifier(this=\"s1\"), "
       "expressions=[Column(this=Identifier(this=\"MAXVALUE\"))])|"},
      {"CREATE TABLE t (a INT, b INT) PARTITION BY RANGE (a) SUBPARTITION BY LIST (b) "
       "(PARTITION p1 VALUES LESS THAN (10) (SUBPARTITION s1 VALUES IN (1, 2), "
       "SUBPARTITION s2 VALUES (3)))",
       "PartitionByListProperty(partition_expressions=[Column(this=Identifier(this=\"b\"))])",
       "PartitionList(this=Identifier(this=\"s1\"), expressions=[Literal(this=\"1\"), "
       "Literal(this=\"2\")])|PartitionList(this=Identifier(this=\"s2\"), "
       "expressions=[Literal(this=\"3\")])|"},
  };
  for (const Case& c : cases) {
    // At RAISE a missing required argument would throw: a valid clause reports nothing.
    sqlkit::ParseResult parsed;
    // The subpartition key node is the one at stake: it never holds definitions, though its class
    // is also used for full clauses. ASSERT leaves the test on a throw, because the lines below
    // read the parsed tree.
    ASSERT_NO_THROW(parsed = sqlkit::parse(c.sql, "customgaussdb", sqlkit::ErrorLevel::RAISE))
        << c.sql;
    const sqlkit::Expr* partitioning = first_property(parsed);
    // Comparing the whole dump also shows that the key node carries no definition list.
    EXPECT_EQ(partitioning->arg("subpartition").node()->dump(), c.key) << c.sql;
    const sqlkit::Expr* partition = partitioning->arg("create_expressions").list()[0];
    std::string subparts;
    // The subpartitions hang on the Partition node, not on the definition inside it.
    for (const sqlkit::Expr* sub : partition->find_arg(gaussdb_keys::kSubpartitions).list()) {
      // A bar after each entry makes count and order visible: two subpartitions give
      // "first|second|".
      subparts += sub->dump() + "|";
    }
    EXPECT_EQ(subparts, c.subparts) << c.sql;
  }
  // The empty parentheses are consumed, but no subpartition is collected, so the argument must be
  // missing and not an empty list.
  sqlkit::ParseResult empty = gaussdb_test::parse(
      "CREATE TABLE t (k INT) PARTITION BY LIST (k) SUBPARTITION BY HASH (d) "
      "(PARTITION p1 VALUES ('a') ())");
  EXPECT_TRUE(first_property(empty)
                  ->arg("create_expressions")
                  .list()[0]
                  ->find_arg(gaussdb_keys::kSubpartitions)
                  .is_null());
}

// No parenthesis with PARTITION follows the key, so the node is made without the check for
// definitions. Parsing at RAISE proves that, since a checked node would throw here.
TEST(GaussDBPartitionsTest, PartitionKeyWithoutDefinitionsIsKept) {
  sqlkit::ParseResult parsed;
  ASSERT_NO_THROW(parsed = sqlkit::parse("CREATE TABLE t (a INT) PARTITION BY RANGE (a)",
                                         "customgaussdb", sqlkit::ErrorLevel::RAISE));
  EXPECT_EQ(
      first_property(parsed)->dump(),
      "PartitionByRangeProperty(partition_expressions=[Column(this=Identifier(this=\"a\"))])");
}

// Unexpected tokens and the end of the text end every list: the parse finishes with an error.
TEST(GaussDBPartitionsTest, MalformedListsEndWithAnError) {
  // The inputs stop or go wrong at different depths: right after a nested list opens, at a storage
  // clause or a value form that the nested list does not take, after a complete partition, and
  // inside the distribution columns. That the parse returns at all is part of the test, as a list
  // loop that stopped consuming tokens would hang.
  for (const char* sql :
       {"CREATE TABLE t (a INT) PARTITION BY RANGE (a) (PARTITION p1 VALUES LESS THAN (10) (",
        "CREATE TABLE t (a INT) PARTITION BY RANGE (a) SUBPARTITION BY RANGE (b) (PARTITION p1 "
        "VALUES LESS THAN (10) (SUBPARTITION s1 VALUES LESS THAN (5) TABLESPACE x))",
        "CREATE TABLE t (a INT) PARTITION BY LIST (a) SUBPARTITION BY HASH (b) (PARTITION p1 "
        "VALUES (1) (SUBPARTITION s1 VALUES (2) SUBPARTITION",
        "CREATE TABLE t (a INT) PARTITION BY RANGE (a) (PARTITION p1 VALUES LESS THAN (10) x)",
        "CREATE TABLE t (a INT) DISTRIBUTE BY HASH (a"}) {
    EXPECT_TRUE(reports(problems(sql), "Expecting )")) << sql;
  }
}

TEST(GaussDBPartitionsTest, StorageClauses) {
  // Several clauses yield separate properties in source order, and the lower-case form is
  // accepted. The disabled one prints without an argument, which is why its value is checked on
  // the node below.
  EXPECT_EQ(properties("TABLESPACE ts ENABLE ROW MOVEMENT disable row movement"),
            "TableSpaceProperty(this=Identifier(this=\"ts\")), RowMovementProperty(enable=true), "
            "RowMovementProperty()");
  sqlkit::ParseResult parsed = gaussdb_test::parse("CREATE TABLE t (a INT) DISABLE ROW MOVEMENT");
  EXPECT_FALSE(first_property(parsed)->arg(gaussdb_keys::kEnable).boolean());
  // Shows that false is really stored, as a missing argument would not be a boolean.
  EXPECT_TRUE(first_property(parsed)->arg(gaussdb_keys::kEnable).is_bool());

  // The word partial is used both as a column name and as the start of the constraint, so the
  // parser must tell them apart by what follows.
  EXPECT_EQ(dump("CREATE TABLE t (a INT, partial INT, PARTIAL CLUSTER KEY (a, partial))"),
            "Create(this=Schema(this=Table(this=Identifier(this=\"t\")), "
            "expressions=[ColumnDef(this=Identifier(this=\"a\"), kind=DataType(this=\"INT\")), "
            "ColumnDef(this=Identifier(this=\"partial\"), kind=DataType(this=\"INT\")), "
            "PartialClusterKey(expressions=[Identifier(this=\"a\"), "
            "Identifier(this=\"partial\")])]), kind=\"TABLE\")");
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
