/*
 * Checks json_loads mainly by writing values with json_dumps, reading them back and comparing the
 * two texts. The rest covers repeated keys, text that must be refused and the type each number
 * takes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/json_loads.hpp"

namespace ostrel {
namespace {

TEST(JsonLoadsTest, ReadsWhatJsonDumpsWritesNonFiniteIncluded) {
  Json value = Json::object();
  value["z"] = std::numeric_limits<double>::infinity();
  value["a"] = -std::numeric_limits<double>::infinity();
  value["n"] = std::numeric_limits<double>::quiet_NaN();
  value["s"] = "caf\u00e9 \U0001F465 \"q\"\n";
  value["list"] = Json::array({1, -2, 2.5, true, nullptr, Json::object()});
  value["big"] = std::uint64_t{18446744073709551615ULL};
  const Json back = json_loads(json_dumps(value));
  // Compared as text, because a NaN is unequal even to itself and would make equal values look
  // different.
  EXPECT_EQ(json_dumps(back), json_dumps(value));
  EXPECT_TRUE(std::isnan(back["n"].get<double>()));
  EXPECT_EQ(back.begin().key(), "z");  // insertion order kept
}

TEST(JsonLoadsTest, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  const Json value = json_loads(R"({"a": 1, "b": 2, "a": 3})");
  EXPECT_EQ(json_dumps(value), R"({"a": 3, "b": 2})");
  // The same in an object wide enough to be indexed: keys repeated from both sides of where
  // the index starts.
  std::string text = "{";
  Json expected = Json::object();
  for (int i = 0; i < 40; ++i) {
    text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    expected["k" + std::to_string(i)] = i;
  }
  // Steps of 3 repeat k0 to k15 and k18 to k39, on both sides of the 16 members at which
  // ObjectMembers starts its index; k3, for one, goes from 3 to -3.
  for (int i = 0; i < 40; i += 3) {
    text += "\"k" + std::to_string(i) + "\": " + std::to_string(-i) + ", ";
    expected["k" + std::to_string(i)] = -i;
  }
  text += "\"last\": true}";
  expected["last"] = true;
  EXPECT_EQ(json_dumps(json_loads(text)), json_dumps(expected));
}

TEST(JsonLoadsTest, RefusesMalformedText) {
  for (const char* text :
       {"", "{", "[1,]", "{\"a\" 1}", "01", "nan", "\"a\nb\"", "[1] x", "\"\\q\"", "{1: 2}"}) {
    EXPECT_THROW(json_loads(text), InvalidValue) << text;
  }
}

TEST(JsonLoadsTest, NumbersTakeThePythonTypes) {
  // A fraction or an exponent makes a float even of a whole value. 1e400 is beyond a double and
  // reads as infinity, and 1e-400 falls to zero; neither throws.
  const Json value = json_loads("[1, 1.0, 1e2, -0, 1e400, 1e-400]");
  EXPECT_TRUE(value[0].is_number_integer());
  EXPECT_TRUE(value[1].is_number_float());
  EXPECT_TRUE(value[2].is_number_float());
  EXPECT_TRUE(std::isinf(value[4].get<double>()));
  EXPECT_EQ(value[5].get<double>(), 0.0);
}

}  // namespace
}  // namespace ostrel
