/*
 * Holds float_repr and py_round to Python's own results, by tables of values and by separate
 * checks for what == cannot tell.
 */
#include "ostrel/util/pyfloat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ostrel {
namespace {

TEST(FloatRepr, MatchesPythonRepr) {
  // Pairs on either side of the layout limits (1e15 and 1e16, 0.0001 and 1e-05) stand beside the
  // smallest and largest doubles. Since text is compared, 0.0 and -0.0 count as different.
  const std::pair<double, std::string> cases[] = {
      {1.0, "1.0"},
      {0.1, "0.1"},
      {1e16, "1e+16"},
      {1e-05, "1e-05"},
      {5e-05, "5e-05"},
      {123456789012345680.0, "1.2345678901234568e+17"},
      {0.0001, "0.0001"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {1e22, "1e+22"},
      {1.5e-7, "1.5e-07"},
      {2.5, "2.5"},
      {100.0, "100.0"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {0.30000000000000004, "0.30000000000000004"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {-123.456, "-123.456"},
      {0.001234, "0.001234"},
      {12345678.9, "12345678.9"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(float_repr(value), expected);
}

TEST(PyRound, MatchesPythonRoundToOneAndTwoPlaces) {
  struct Case {
    double value;
    int ndigits;
    double expected;
  };
  // Expected values from CPython's round().
  const Case cases[] = {
      {93.75, 1, 93.8},  {0.25, 1, 0.2},      {0.35, 1, 0.3},    {2.675, 2, 2.67},
      {1.05, 1, 1.1},    {1.15, 1, 1.1},      {-0.04, 1, -0.0},  {100.0, 1, 100.0},
      {99.95, 1, 100.0}, {2.0000001, 1, 2.0}, {1e300, 1, 1e300}, {66.66666666666667, 1, 66.7},
  };
  // 0.25 and 93.75 are exact in binary, so they are true ties and go to the even digit: 0.2 and
  // 93.8. 0.35, 1.15 and 2.675 are stored slightly below their decimal text and round down, while
  // 1.05 is stored slightly above and rounds up.
  for (const Case& c : cases) {
    EXPECT_EQ(py_round(c.value, c.ndigits), c.expected) << c.value;
  }
  // -0.0 equals 0.0, so the table cannot show that the sign survives.
  EXPECT_TRUE(std::signbit(py_round(-0.04, 1)));
  EXPECT_TRUE(std::isinf(py_round(INFINITY, 1)));
  // NaN is unequal even to itself, so it needs isnan.
  EXPECT_TRUE(std::isnan(py_round(NAN, 1)));
}

}  // namespace
}  // namespace ostrel
