/*
 * Pins the exact text json_dumps gives, on one line and indented, with and without ASCII escapes.
 * One sample value serves both layouts, so they differ only in their blanks and line breaks.
 */
#include "ostrel/util/json.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "ostrel/util/errors.hpp"

namespace ostrel {
namespace {

// The keys start with b before a, so a writer that sorted them would fail; 1e16 is where repr
// turns to an exponent.
Json sample() {
  Json value = Json::object();
  value["b"] = 1;
  value["a"] =
      Json::array({1, 2.5, nullptr, true, false, "\u00E9\U0001F600\n\"\\\x01\x7f", Json::object()});
  value["c"] = Json::object();
  value["d"] = Json::array();
  value["e"] = {{"x", std::numeric_limits<double>::quiet_NaN()},
                {"y", std::numeric_limits<double>::infinity()},
                {"z", -std::numeric_limits<double>::infinity()}};
  value["f"] = -5;
  value["g"] = std::numeric_limits<std::uint64_t>::max();
  value["h"] = 1e16;
  return value;
}

TEST(JsonDumps, CompactAsPython) {
  EXPECT_EQ(
      json_dumps(sample()),
      R"({"b": 1, "a": [1, 2.5, null, true, false, "\u00e9\ud83d\ude00\n\"\\\u0001\u007f", {}], )"
      R"("c": {}, "d": [], "e": {"x": NaN, "y": Infinity, "z": -Infinity}, "f": -5, )"
      R"("g": 18446744073709551615, "h": 1e+16})");
}

// The control byte 0x01 is still escaped, while 0x7F and the code points above it stand as they
// are.
TEST(JsonDumps, WithoutEnsureAscii) {
  EXPECT_EQ(json_dumps(Json::array({"\u00E9\U0001F600\n\x01\x7f"}), -1, false),
            "[\"\u00E9\U0001F600\\n\\u0001\x7f\"]");
}

TEST(JsonDumps, IndentedAsPython) {
  EXPECT_EQ(json_dumps(sample(), 2), R"({
  "b": 1,
  "a": [
    1,
    2.5,
    null,
    true,
    false,
    "\u00e9\ud83d\ude00\n\"\\\u0001\u007f",
    {}
  ],
  "c": {},
  "d": [],
  "e": {
    "x": NaN,
    "y": Infinity,
    "z": -Infinity
  },
  "f": -5,
  "g": 18446744073709551615,
  "h": 1e+16
})");
  Json nested = {{"a", Json::array({1, {{"b", Json::array()}}})}};
  // An indent of 0 still breaks lines, only without blanks; just a negative one keeps everything
  // on one line.
  EXPECT_EQ(json_dumps(nested, 0), "{\n\"a\": [\n1,\n{\n\"b\": []\n}\n]\n}");
}

TEST(JsonDumps, ScalarsAndEscapes) {
  EXPECT_EQ(json_dumps(Json("\u2028\b\f\r\t")), R"("\u2028\b\f\r\t")");
  EXPECT_EQ(json_dumps(Json(0.1)), "0.1");
  EXPECT_EQ(json_dumps(Json(3.0)), "3.0");
  EXPECT_EQ(json_dumps(Json(nullptr)), "null");
  // 0xFF never occurs in UTF-8, so it is replaced by U+FFFD, which is then escaped as ASCII.
  EXPECT_EQ(json_dumps(Json("bad \xFF byte")), R"("bad \ufffd byte")");
}

TEST(JsonDumps, BinaryIsNotSerializable) {
  EXPECT_THROW(json_dumps(Json::binary({1, 2})), WrongType);
}

}  // namespace
}  // namespace ostrel
