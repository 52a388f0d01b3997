/*
 * Builds ValidationError objects directly and checks the text they print, their accessors and the
 * base type that catches them.
 */
#include "ostrel/util/errors.hpp"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(ValidationError, MessageNamesEveryFieldLikePydantic) {
  const ValidationError one("Edge", {{"source", "Field required"}});
  EXPECT_STREQ(one.what(), "1 validation error for Edge\nsource\n  Field required");

  // More than one error switches the count line to the plural, and the next field follows the
  // previous message with no blank line between.
  const ValidationError two(
      "Graph", {{"edges.0.source", "Field required"}, {"name", "Input should be a valid string"}});
  EXPECT_STREQ(two.what(),
               "2 validation errors for Graph\nedges.0.source\n  Field required\nname\n"
               "  Input should be a valid string");
  EXPECT_EQ(two.record(), "Graph");
  ASSERT_EQ(two.errors().size(), 2u);
  EXPECT_EQ(two.errors()[1].field, "name");
}

TEST(ValidationError, IsCaughtAsValueError) {
  try {
    throw ValidationError("Node", {{"id", "bad"}});
  } catch (const InvalidValue& e) {
    // Catching by reference keeps the derived object whole.
    EXPECT_NE(std::string(e.what()).find("for Node"), std::string::npos);
    return;
  }
  FAIL() << "not caught as ValueError";
}

}  // namespace
}  // namespace ostrel
