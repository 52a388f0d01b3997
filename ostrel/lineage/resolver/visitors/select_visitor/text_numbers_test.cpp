#include "ostrel/lineage/resolver/visitors/select_visitor/text_numbers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::lineage::resolver {
namespace {

// Texts keep the number they were first given through the table's growths, near-equal texts
// (case, a trailing byte, a prefix) are told apart, and a text never numbered has none.
TEST(TextNumbers, KeepsFirstNumbersAndTellsNearTextsApart) {
  TextNumbers numbers;
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) {
    std::string table = "db.schema.table_" + std::to_string(i);
    texts.push_back(table);
    texts.push_back(table + "x");
    texts.push_back("DB" + table.substr(2));
  }
  texts.push_back("");
  for (std::uint32_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(numbers.number_of(texts[i], i), i) << texts[i];
  }
  for (std::uint32_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(numbers.number_of(texts[i], 999999), i) << texts[i];
    EXPECT_EQ(numbers.find(texts[i]), i) << texts[i];
  }
  EXPECT_EQ(numbers.size(), texts.size());
  EXPECT_EQ(numbers.find("db.schema.table_3000"), std::nullopt);
  EXPECT_EQ(numbers.find("db.schema.table_"), std::nullopt);
  EXPECT_EQ(TextNumbers().find("db"), std::nullopt);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
