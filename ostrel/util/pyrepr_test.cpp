/*
 * Compares the Python-style text of JSON values with literal expected strings. Tables of cases run
 * through `py_str`, and separate tests pin down where `py_repr` adds quotes, which code points
 * count as printable, and that appending writes the same text as returning it.
 */
#include "ostrel/util/pyrepr.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace ostrel {
namespace {

struct ReprCase {
  Json value;
  const char* expected_str;
};

TEST(PyStrTest, MatchesPythonStrOfDecodedJson) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Floats keep a mark of their type: 1.0 prints as "1.0", not "1", and exponents have a sign and
  // at least two digits, as in 1e+16 and 1e-05. Strings inside a container are quoted, while the
  // bare "plain" is not.
  const ReprCase cases[] = {
      {"plain", "plain"},
      {nullptr, "None"},
      {true, "True"},
      {false, "False"},
      {-42, "-42"},
      {std::uint64_t{18446744073709551615ULL}, "18446744073709551615"},
      {0.0, "0.0"},
      {1.0, "1.0"},
      {0.25, "0.25"},
      {1e-05, "1e-05"},
      {1e16, "1e+16"},
      {nan, "nan"},
      {-inf, "-inf"},
      {Json::array({"x", "y"}), "['x', 'y']"},
      {Json::array(), "[]"},
      {Json{{"k", nullptr}, {"n", Json::array({1, 2.5, true})}},
       "{'k': None, 'n': [1, 2.5, True]}"},
      {Json::array({"it's"}), "[\"it's\"]"},
      {Json::array({"a'b\"c"}), "['a\\'b\"c']"},
      {Json::array({"back\\slash"}), "['back\\\\slash']"},
      {Json::array({"l\nr\rt\t"}), "['l\\nr\\rt\\t']"},
      {Json::array({"\x01\x7f"}), "['\\x01\\x7f']"},
      {Json::array({"\u00a0 \u00e9"}), "['\\xa0 \u00e9']"},
      {Json::array({"\u200b\u2028"}), "['\\u200b\\u2028']"},
      {Json::array({"\U0001F465\U000E0001"}), "['\U0001F465\\U000e0001']"},
  };
  // The dumped JSON in the failure message tells which row failed, as the rows share one
  // assertion.
  for (const ReprCase& c : cases) {
    EXPECT_EQ(py_str(c.value), c.expected_str) << c.value.dump();
  }
}

TEST(PyStrTest, ReprQuotesStringsButStrDoesNot) {
  EXPECT_EQ(py_repr("x"), "'x'");
  EXPECT_EQ(py_str("x"), "x");
  // The byte 0xff is not valid UTF-8, so it comes out as U+FFFD, which is printable and stays
  // unescaped.
  EXPECT_EQ(py_repr_string("\xff"), "'\uFFFD'");
}

TEST(PyStrTest, PrintableFollowsUnicodeCategories) {
  // The ASCII space is the one separator Python calls printable; U+3000 below is a space too, yet
  // is not.
  EXPECT_TRUE(py_is_printable(' '));
  EXPECT_TRUE(py_is_printable(U'\u00e9'));
  EXPECT_FALSE(py_is_printable(U'\u3000'));  // ideographic space
  EXPECT_FALSE(py_is_printable(U'\ue000'));  // private use
  EXPECT_FALSE(py_is_printable(U'\u00ad'));  // soft hyphen, a format character
}

TEST(PyStr, ValuesReadAsPythonPrintsThem) {
  struct Case {
    Json value;
    const char* text;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {nullptr, "None"},
      {true, "True"},
      {-3, "-3"},
      {1.0, "1.0"},
      {0.1, "0.1"},
      {Json::array({"a", 1, nullptr}), "['a', 1, None]"},
      {Json{{"k", "v"}, {"n", false}}, "{'k': 'v', 'n': False}"},
      {Json::array({"it's"}), "[\"it's\"]"},
      {Json::array({"tab\there"}), "['tab\\there']"},
  };
  for (const Case& c : cases) EXPECT_EQ(py_str(c.value), c.text) << c.value.dump();
}

TEST(PyStr, AppendingWritesTheSameText) {
  std::string key = "k=";
  // The array's "a" is quoted but the top-level "b" is not, and the "k=" already in the buffer
  // must survive.
  append_py_str(key, Json::array({"a", 1.5}));
  append_py_str(key, "b");
  EXPECT_EQ(key, "k=['a', 1.5]b");
}

}  // namespace
}  // namespace ostrel
