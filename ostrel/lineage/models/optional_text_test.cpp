/*
 * Checks OptionalText against std::optional<std::string> and checks who owns the text after a
 * copy, an assignment or a share. The first test runs a table of values against itself; the other
 * two follow a few records through a series of changes, so the order of their statements matters.
 */
#include "ostrel/lineage/models/optional_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace ostrel::lineage {
namespace {

// Every comparison answers as the same comparison of std::optional<std::string> answers.
TEST(OptionalText, ComparesAsTheStandardOptional) {
  // An absent value and an empty string sit side by side because they must not compare equal; "a"
  // and "ab" differ only past a common prefix.
  const std::optional<std::string> values[] = {std::nullopt, "", "a", "ab"};
  for (const auto& left : values) {
    const OptionalText text = left;
    EXPECT_EQ(text.has_value(), left.has_value());
    EXPECT_EQ(std::optional<std::string>(text), left);
    EXPECT_EQ(text == std::nullopt, left == std::nullopt);
    for (const auto& right : values) {
      EXPECT_EQ(text == right, left == right);
      EXPECT_EQ(text == OptionalText(right), left == right);
      // Only a present right side has text to compare with, so the plain string forms run for 12
      // of the 16 pairs.
      if (right) {
        EXPECT_EQ(text == *right, left == *right);
        EXPECT_EQ(text == right->c_str(), left == *right);
        EXPECT_EQ(text == std::string_view(*right), left == *right);
      }
    }
  }
}

TEST(OptionalText, CopiesAndAssignmentsHoldTheirOwnText) {
  OptionalText first = "x";
  OptionalText second = first;
  *second += "y";
  EXPECT_EQ(*first, "x");
  EXPECT_EQ(second.value_or("none"), "xy");
  // A default std::optional holds nothing, so this assignment empties the record rather than
  // setting an empty string.
  second = std::optional<std::string>();
  EXPECT_FALSE(second);
  EXPECT_EQ(second.value_or("none"), "none");
  EXPECT_THROW((void)second.value(), std::bad_optional_access);
  second = first;
  first = std::nullopt;
  EXPECT_EQ(second, "x");
  EXPECT_FALSE(second.view() == std::nullopt);
  EXPECT_EQ(first.view(), std::nullopt);
}

// Records that share one text read it where it lies; a change through any of them, or a copy of
// one, leaves the others' text as it was.
TEST(OptionalText, SharedTextIsCopiedBeforeItChanges) {
  OptionalText first = std::string(100, 'x');
  OptionalText second;
  second.share(first);
  OptionalText third;
  third.share(second);
  // Equal addresses show that one text is read by all; equal contents would not tell sharing from
  // copying.
  EXPECT_EQ(&*std::as_const(second), &*std::as_const(first));
  EXPECT_EQ(&*std::as_const(third), &*std::as_const(first));

  *second += "y";
  EXPECT_EQ(*std::as_const(first), std::string(100, 'x'));
  // The 100 characters shared before plus the one appended.
  EXPECT_EQ(std::as_const(second)->size(), 101u);
  OptionalText copy = third;
  // A plain copy takes its own text even from a record that shares, which is why it outlasts the
  // two assignments below.
  EXPECT_NE(&*std::as_const(copy), &*std::as_const(first));
  third = "z";
  first = std::nullopt;
  EXPECT_EQ(copy, std::string(100, 'x'));
  EXPECT_EQ(third, "z");
  third.share(first);
  EXPECT_FALSE(third);
}

}  // namespace
}  // namespace ostrel::lineage
