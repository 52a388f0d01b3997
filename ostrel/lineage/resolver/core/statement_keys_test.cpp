/*
 * Checks that one StatementKeys object keeps separate texts per dialect for a single parsed tree,
 * and that the free normalisers give exact keys, including the blank left before removed
 * semicolons.
 */
#include "ostrel/lineage/resolver/core/statement_keys.hpp"

#include <gtest/gtest.h>

#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::resolver {
namespace {

TEST(StatementKeys, EachDialectKeepsItsOwnRenderingAndKey) {
  sqlkit::ParseResult parsed = sqlkit::parse_one(R"(UPDATE T SET "Odd Name" = 1)", "postgres");
  StatementKeys keys(*parsed.statements[0]);
  // Parsed as postgres and rendered as mysql, so the double quotes turn into backticks.
  EXPECT_EQ(keys.rendered("mysql"), "UPDATE T SET `Odd Name` = 1");
  EXPECT_EQ(keys.dml_key("postgres"), R"(update t set "odd name" = 1)");
  EXPECT_EQ(keys.dml_key("mysql"), "update t set `odd name` = 1");
  // Asked again, a key is the one kept.
  EXPECT_EQ(&keys.dml_key("mysql"), &keys.dml_key("mysql"));
  EXPECT_EQ(&keys.tree(), parsed.statements[0]);
}

TEST(StatementKeys, TextNormalisers) {
  // In the last case the strip leaves ";;", and dropping the semicolons leaves an empty key.
  const std::pair<std::string_view, std::string_view> dml_cases[] = {
      {"  UPDATE t\n\tSET a = 1 ;;", "update t set a = 1 "},
      {"DELETE FROM T", "delete from t"},
      {" ;; ", ""},
  };
  for (const auto& [text, key] : dml_cases) EXPECT_EQ(normalize_dml_text(text), key) << text;
  EXPECT_EQ(upper_statement_key(" insert into t (a)\n values (1);"), "INSERT INTO T(A) VALUES(1)");
}

}  // namespace
}  // namespace ostrel::lineage::resolver
