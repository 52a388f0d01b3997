/*
 * Compares the text JsonWriter produces with what dump() of the Json library gives for the same
 * value. Two helpers make the two sides, and the tests run them over plain values, over records
 * described by field tables, and over a list fed item by item into a sink. For records the
 * library's side starts from json_value, so that conversion is itself checked against literal text
 * first.
 */
#include "ostrel/util/json_writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// The replace handler turns invalid UTF-8 into U+FFFD. The library's default handler would throw
// on the broken strings below, leaving nothing to compare with.
std::string library_dump(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::string written(const Json& value, int indent) {
  JsonWriter writer({.format = {.indent = indent}});
  writer.write(value);
  return writer.text();
}

TEST(JsonWriter, LibrarySpellingIsTheLibrarysDump) {
  // The strings cover quotes, control bytes, DEL, two- to four-byte UTF-8, stray bytes, sequences
  // cut short and an encoded surrogate. The library dumps NaN and infinity as null.
  const Json values[] = {
      Json::object(),
      Json::array(),
      Json::object(
          {{"a", Json::object()}, {"b", Json::array()}, {"c", Json::array({Json::object()})}}),
      Json::array({1, -7, std::numeric_limits<std::int64_t>::min(),
                   std::numeric_limits<std::uint64_t>::max(), true, false, nullptr}),
      Json::array({0.1, 1.0, -0.0, 1e15, 1e16, 1e-5, 5e-324, 123456.789, 2.5e-300,
                   std::numeric_limits<double>::quiet_NaN(),
                   -std::numeric_limits<double>::infinity()}),
      Json::array({"", "plain", "q\"b\\n\nt\tc\x01\x1f", "\x7f",
                   "stra\xc3\x9f"
                   "e",
                   "\xe2\x82\xac", "\xf0\x9f\x98\x80", "bad \xff byte", "cut \xe2\x82",
                   "\xed\xa0\x80", "\xc3\xa9\xff\xc3"}),
      Json::object(
          {{"\xc3\xa9", {{"k\"ey", Json::array({Json::array({1, 2}), "x"})}}}, {"bad\xff", 1}}),
  };
  for (const Json& value : values) {
    // In the library's dump -1 means one compact line, while 0 still breaks lines but indents them
    // by nothing, so the two are separate cases.
    for (int indent : {-1, 0, 2, 4}) {
      EXPECT_EQ(written(value, indent), library_dump(value, indent)) << library_dump(value, -1);
    }
  }
}

struct Leaf {
  std::string name{};
  std::optional<std::int64_t> size{};
};

struct Tree {
  std::string name{};
  std::optional<std::string> note{};
  std::vector<int> marks{};
  Json extra = Json::object();
  std::vector<Leaf> leaves{};
  std::vector<Tree> children{};
  double weight = 1.0;
};

}  // namespace

// The unnamed namespace is closed around the specialisations because a template can only be
// specialised in a namespace that encloses it.
template <>
struct JsonFields<Leaf> {
  // The parentheses around the member matter: with decltype(auto) they make the getter return a
  // const reference, where a bare l.name would return a copy.
  static constexpr std::tuple fields{
      JsonField{"name", [](const Leaf& l) -> decltype(auto) { return (l.name); }},
      JsonField{"size", [](const Leaf& l) -> decltype(auto) { return (l.size); }},
  };
};

template <>
struct JsonFields<Tree> {
  static constexpr std::tuple fields{
      JsonField{"name", [](const Tree& t) -> decltype(auto) { return (t.name); }},
      JsonField{"note", [](const Tree& t) -> decltype(auto) { return (t.note); }},
      JsonField{"marks", [](const Tree& t) -> decltype(auto) { return (t.marks); }},
      JsonField{"extra", [](const Tree& t) -> decltype(auto) { return (t.extra); }},
      JsonField{"leaves", [](const Tree& t) -> decltype(auto) { return (t.leaves); }},
      JsonField{"children", [](const Tree& t) -> decltype(auto) { return (t.children); }},
      JsonField{"weight", [](const Tree& t) -> decltype(auto) { return (t.weight); }},
  };
};

namespace {

// Mixes set and absent values: the root has no note, "child" has one, and "empty" keeps each
// default but its name. The grandchild makes the records nest two levels deep.
Tree sample_tree() {
  Tree tree{.name = "root", .marks = {3, 1}, .extra = {{"k", {1, "v"}}}, .weight = 0.25};
  tree.leaves = {{.name = "a", .size = 4}, {.name = "b\n"}};
  tree.children.push_back({.name = "child", .note = "n\xc3\xa9", .leaves = {{.name = "c"}}});
  tree.children.push_back({.name = "empty"});
  tree.children[0].children.push_back({.name = "grandchild", .marks = {7}});
  return tree;
}

TEST(JsonWriter, RecordIsItsTableInOrderWithNullsForAbsentValues) {
  const Json value = json_value(sample_tree());
  // Spelled out by hand, so a mistake shared by json_value and the writer cannot pass unseen in
  // the comparison below.
  EXPECT_EQ(library_dump(value["children"][1], -1),
            R"({"name":"empty","note":null,"marks":[],"extra":{},"leaves":[],"children":[],)"
            R"("weight":1.0})");
  EXPECT_EQ(library_dump(value["leaves"], -1),
            R"([{"name":"a","size":4},{"name":"b\n","size":null}])");
  for (int indent : {-1, 2}) {
    JsonWriter writer({.format = {.indent = indent}});
    writer.write(sample_tree());
    EXPECT_EQ(writer.text(), library_dump(value, indent)) << indent;
  }
}

TEST(JsonWriter, PythonSpellingOfARecord) {
  JsonWriter writer({.format = {.spelling = JsonSpelling::PYTHON, .ensure_ascii = true}});
  writer.write(Leaf{.name = "\xc3\xa9", .size = 2});
  EXPECT_EQ(writer.text(), R"({"name": "\u00e9", "size": 2})");
}

// Items written one at a time, through a sink, make the list's text.
TEST(JsonWriter, ListWrittenItemByItemThroughASink) {
  // No item, a single item without a separator, and several items with separators between them.
  for (std::size_t count : {0u, 1u, 3u}) {
    std::string text;
    const json_text::Sink sink = [&text](std::string_view piece) { text += piece; };
    // The writer gets only the sink's address, so the sink and the string it appends to are
    // declared first and outlive it.
    JsonWriter writer({.format = {.indent = 2}, .sink = &sink});
    writer.open_list();
    Json whole = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
      writer.item(sample_tree());
      whole.push_back(json_value(sample_tree()));
    }
    writer.close_list();
    writer.finish();
    EXPECT_EQ(text, library_dump(whole, 2)) << count;
  }
}

}  // namespace
}  // namespace ostrel
