/*
 * Checks the registered Hive dialect by comparing dumps of the parsed trees with expected text.
 * The fixture saves the dialect found under "hive" and then registers the system's one, so the
 * tests that parse by name use the new grammar. Small helpers build the repeated parts of the
 * expected dumps for SET items, Commands and casts. Most cases run from tables of SQL and dump
 * pairs, and the error tests also look at the collected diagnostics.
 */
#include "ostrel/lineage/parser/dialects/hive/grammar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using test_support::parse_dump;

class HiveTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. The lookup has to come before the registration, or
  // before_ would point at the replacement.
  static void SetUpTestSuite() {
    before_ = &sqlkit::Dialect::get_or_raise("hive");
    register_hive_dialect();
  }
  // The instance under "hive" before this suite registered the system's Hive (sqlkit's own,
  // unless an earlier test of the binary registered it already).
  static inline const sqlkit::Dialect* before_ = nullptr;
};

// The key goes in as it appears in a dump, so quotes in it must already be escaped; value is the
// dump of a whole node.
std::string set_item(const std::string& key, const std::string& value) {
  return "Set(expressions=[SetItem(this=Literal(this=\"" + key +
         "\", is_string=true), expressions=[" + value + "])])";
}

// rest is the source text after SET with its leading space, hence " x" for SET x.
std::string command(const std::string& rest) {
  return "Command(this=\"SET\", expression=\"" + rest + "\")";
}

// Covers both sides of the replacement: the "hive" key changes type, while the library class and
// "spark2" still convert a formatted cast.
TEST_F(HiveTest, RegistrationReplacesTheHiveKeyOnly) {
  EXPECT_EQ(typeid(sqlkit::Dialect::get_or_raise("hive")), typeid(Hive));
  // A second registration must leave the same type under the key.
  register_hive_dialect();
  EXPECT_EQ(typeid(sqlkit::Dialect::get_or_raise("hive")), typeid(Hive));
  // sqlkit's Hive and the Spark family built on it keep sqlkit's CAST rule.
  const char* sql = "SELECT CAST(s AS DATE FORMAT 'DD')";
  const std::string str_to_date =
      "Select(expressions=[StrToDate(this=Column(this=Identifier(this=\"s\")), "
      "format=Literal(this=\"%j\", is_string=true))])";
  // Built directly, so the registry has no part in this check.
  sqlkit::Hive library_hive;
  EXPECT_EQ(sqlkit::parse(sql, library_hive).statements.front()->dump(), str_to_date);
  EXPECT_EQ(parse_dump(sql, "spark2"), str_to_date);
  // An instance handed out before the registration stays usable.
  if (typeid(*before_) == typeid(sqlkit::Hive)) {
    // Parses through the saved reference to show that replacing the registry entry did not destroy
    // the old instance. The check is skipped when the key already held the system's Hive.
    EXPECT_EQ(sqlkit::parse(sql, *before_).statements.front()->dump(), str_to_date);
  }
}

// Any prefix is accepted before the colon, not just hivevar or hiveconf. The pairs also cover a
// doubled SET, a bare name as value and a colon with nothing after it.
TEST_F(HiveTest, SetItemsKeyedByPlainText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SET hivevar:dt = '2024-01-01'",
       set_item("hivevar:dt", "Literal(this=\"2024-01-01\", is_string=true)")},
      {"SET hiveconf:x=1", set_item("hiveconf:x", "Literal(this=\"1\")")},
      {"SET system:x=1", set_item("system:x", "Literal(this=\"1\")")},
      {"SET env:x=1", set_item("env:x", "Literal(this=\"1\")")},
      {"SET anything:x=1", set_item("anything:x", "Literal(this=\"1\")")},
      {"SET x = 5", set_item("x", "Literal(this=\"5\")")},
      {"SET SET x = 5", set_item("x", "Literal(this=\"5\")")},
      {"SET x = y", set_item("x", "Identifier(this=\"y\")")},
      {"SET a: = 1", set_item("a", "Literal(this=\"1\")")},
      // Each name as sqlkit renders it with no dialect.
      {"SET `a`:b = 1", set_item("\\\"a\\\":b", "Literal(this=\"1\")")},
  };
  for (const auto& [sql, expected] : cases) {
    std::vector<std::string> diagnostics;
    EXPECT_EQ(parse_dump(sql, "hive", &diagnostics), expected) << sql;
    // An empty list shows that the whole statement was consumed, since leftover tokens would be
    // reported.
    EXPECT_TRUE(diagnostics.empty()) << sql;
  }
}

// Each input fails to give a name followed by an equals sign and one field. In
// hiveconf:hive.exec.parallel=true the key stops at hiveconf:hive, because a dot comes next.
TEST_F(HiveTest, OtherSetStatementsAreCommands) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SET hive.exec.dynamic.partition=true", command(" hive.exec.dynamic.partition=true")},
      {"SET hiveconf:hive.exec.parallel=true", command(" hiveconf:hive.exec.parallel=true")},
      {"SET mapreduce.job.queuename=etl", command(" mapreduce.job.queuename=etl")},
      {"SET x", command(" x")},
      // The value is one field: a signed number is not one.
      {"SET x = -1", command(" x = -1")},
      {"SET", command("")},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(parse_dump(sql, "hive"), expected) << sql;
}

// The Command in the middle must end at its semicolon and leave the SELECT as a statement of its
// own.
TEST_F(HiveTest, SetStatementsOfAScript) {
  EXPECT_EQ(test_support::parse_dumps("SET hivevar:a=1; SET mapred.x=2; SELECT 1", "hive"),
            (std::vector<std::string>{set_item("hivevar:a", "Literal(this=\"1\")"),
                                      command(" mapred.x=2"),
                                      "Select(expressions=[Literal(this=\"1\")])"}));
}

// The field rule takes 1 and stops, so the item is built and the plus sign at column 11 is
// reported as unexpected.
TEST_F(HiveTest, SetValueIsOneFieldAndTheRestIsLeftToTheParser) {
  std::vector<std::string> diagnostics;
  EXPECT_EQ(parse_dump("SET x = 1 + 2", "hive", &diagnostics),
            set_item("x", "Literal(this=\"1\")"));
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_NE(diagnostics.front().find("Invalid expression / Unexpected token. Line 1, Col: 11."),
            std::string::npos)
      << diagnostics.front();
}

// A plain Hive CAST is dumped as TryCast; safe=true is expected just for the TRY_CAST and
// SAFE_CAST spellings.
std::string try_cast(const std::string& args) {
  return "Select(expressions=[TryCast(this=Column(this=Identifier(this=\"s\")), " + args + ")])";
}

TEST_F(HiveTest, CastWithFormatStaysACastWithTheFormatAsWritten) {
  const std::string yyyy =
      "to=DataType(this=\"DATE\"), format=Literal(this=\"yyyy\", is_string=true)";
  // FORMAT 'yyyy', the parenthesised string and the comma form must all give the same tree. The
  // two DEFAULT cases agree as well, because ON CONVERSION ERROR is optional and not recorded.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT CAST(s AS DATE FORMAT 'DD-MM-YYYY')",
       try_cast("to=DataType(this=\"DATE\"), format=Literal(this=\"DD-MM-YYYY\", is_string=true)")},
      {"SELECT CAST(s AS TIMESTAMP FORMAT 'yyyy-MM-dd HH:mm:ss')",
       try_cast("to=DataType(this=\"TIMESTAMP\"), format=Literal(this=\"yyyy-MM-dd HH:mm:ss\", "
                "is_string=true)")},
      {"SELECT CAST(s AS DATE FORMAT 'yyyy')", try_cast(yyyy)},
      {"SELECT CAST(s AS DATE FORMAT ('yyyy'))", try_cast(yyyy)},
      {"SELECT CAST(s AS DATE, 'yyyy')", try_cast(yyyy)},
      {"SELECT CAST(s AS DATE FORMAT 'yyyy' AT TIME ZONE 'UTC')",
       try_cast("to=DataType(this=\"DATE\"), format=AtTimeZone(this=Literal(this=\"yyyy\", "
                "is_string=true), zone=Literal(this=\"UTC\", is_string=true))")},
      {"SELECT TRY_CAST(s AS DATE FORMAT 'yyyy')", try_cast(yyyy + ", safe=true")},
      {"SELECT SAFE_CAST(s AS DATE FORMAT 'yyyy')", try_cast(yyyy + ", safe=true")},
      {"SELECT CAST(s, 'INT')",
       "Select(expressions=[CastToStrType(this=Column(this=Identifier(this=\"s\")), "
       "to=Literal(this=\"INT\", is_string=true))])"},
      {"SELECT CAST(s AS INT DEFAULT 0 ON CONVERSION ERROR)",
       try_cast("to=DataType(this=\"INT\"), default=Literal(this=\"0\")")},
      {"SELECT CAST(s AS INT DEFAULT 0)",
       try_cast("to=DataType(this=\"INT\"), default=Literal(this=\"0\")")},
  };
  for (const auto& [sql, expected] : cases) {
    std::vector<std::string> diagnostics;
    EXPECT_EQ(parse_dump(sql, "hive", &diagnostics), expected) << sql;
    EXPECT_TRUE(diagnostics.empty()) << sql;
  }
  // Writes the tree back as SQL to confirm that the format text survives generation as well as
  // parsing.
  EXPECT_EQ(sqlkit::transpile("SELECT CAST(s AS DATE FORMAT 'DD-MM-YYYY')", "hive", "hive"),
            std::vector<std::string>{"SELECT CAST(s AS DATE FORMAT 'DD-MM-YYYY')"});
}

// Shows both error modes: parse_dump collects the message and returns the tree, whereas
// sqlkit::parse at its default level throws.
TEST_F(HiveTest, CastWithoutAsIsReportedAndStillBuilt) {
  std::vector<std::string> diagnostics;
  EXPECT_EQ(parse_dump("SELECT CAST(s INT)", "hive", &diagnostics),
            try_cast("to=DataType(this=\"INT\")"));
  ASSERT_FALSE(diagnostics.empty());
  // Column 17 is the last character of INT, the token at which AS was expected.
  EXPECT_EQ(diagnostics.front(), "Expected AS after CAST. Line 1, Col: 17.");
  EXPECT_THROW(sqlkit::parse("SELECT CAST(s INT)", "hive"), sqlkit::ParseError);
}

// foo is not a known type, so the type rule leaves it unread. The cast is closed without a type,
// and foo is then picked up as the alias of the column.
TEST_F(HiveTest, CastWithoutTypeIsReportedAndBuiltWithoutOne) {
  std::vector<std::string> diagnostics;
  EXPECT_EQ(parse_dump("SELECT CAST(s AS foo)", "hive", &diagnostics),
            "Select(expressions=[Alias(this=TryCast(this=Column(this=Identifier(this=\"s\"))), "
            "alias=Identifier(this=\"foo\"))])");
  // Stops the test before indexing if too few messages came back. Only the first is compared in
  // full.
  ASSERT_GE(diagnostics.size(), 3u);
  EXPECT_EQ(diagnostics[0], "Expected TYPE after CAST. Line 1, Col: 20.");
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
