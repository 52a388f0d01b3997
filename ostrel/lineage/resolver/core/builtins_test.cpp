/*
 * Runs a table of name and dialect pairs through is_builtin_identifier and checks each answer,
 * covering case folding and near misses.
 */
#include "ostrel/lineage/resolver/core/builtins.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::resolver {
namespace {

TEST(BuiltinIdentifiers, MatchNamesInAnyCaseUnderExactDialectKeys) {
  struct Case {
    const char* name;
    const char* dialect;
    bool expected;
  };
  // The false rows pin exactness: "customoracle" must not match by containing "oracle", and a
  // leading space or surrounding quotes count as part of the name.
  const Case cases[] = {
      {"grouping__id", "HIVE", true},      {"GROUPING__ID", "spark", true},
      {"Grouping__Id", "presto", true},    {"GROUPING_ID", "hive", false},
      {"rownum", "oracle", true},          {"RowNum", "gaussdb", true},
      {"ROWNUM", "postgresql", false},     {"ROWNUM", "hive", false},
      {"ROWNUM", "mysql", false},          {"SYSDATE", "gaussdb", true},
      {"SYSDATE", "oracle", false},        {"ROWNUM", "customoracle", false},
      {"CURRENT_DATE", "postgres", false}, {" ROWNUM", "oracle", false},
      {"\"ROWNUM\"", "oracle", false},     {"", "oracle", false},
  };
  for (const Case& c : cases) {
    // The streamed pair identifies the failing row, since EXPECT_EQ lets the loop continue.
    EXPECT_EQ(is_builtin_identifier(c.name, c.dialect), c.expected) << c.name << " / " << c.dialect;
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
