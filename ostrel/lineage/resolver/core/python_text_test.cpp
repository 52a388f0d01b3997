/*
 * Checks py_str against a table of JSON values and the exact text expected for each.
 */
#include "ostrel/lineage/resolver/core/python_text.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::resolver {
namespace {

TEST(PythonText, ValuesReadAsPythonPrintsThem) {
  struct Case {
    Json value;
    const char* text;
  };
  // The it's row switches to double quotes; the tab row expects a backslash and a t, since escapes
  // apply inside a list.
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

}  // namespace
}  // namespace ostrel::lineage::resolver
