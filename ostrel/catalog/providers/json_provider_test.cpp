/*
 * Exercises the provider from end to end: each test writes its documents to real files, loads them
 * through the constructor and looks at the answers or at the exception. The fixture gives a test
 * its own directory and removes it afterwards. Two tests cover the accepted shapes, one covers
 * documents without tables, and two cover refusals, grouped by exception type because callers can
 * tell the failing layer from it.
 */
#include "ostrel/catalog/providers/json_provider.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ostrel/util/errors.hpp"

namespace ostrel::catalog::providers {
namespace {

using lineage::ObjectType;

// A test body goes through load, which writes the bytes to a new file and builds a provider from
// it.
class JsonFileMetadataProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time in separate processes
    // out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("ostrel_json_provider_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path write(std::string_view bytes) {
    // The counter gives m1.json, m2.json and so on, so several loads in one test do not overwrite
    // each other.
    auto path = dir_ / ("m" + std::to_string(++count_) + ".json");
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before the path is handed on.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  JsonFileMetadataProvider load(std::string_view bytes) {
    return JsonFileMetadataProvider(write(bytes));
  }

  std::filesystem::path dir_;
  int count_ = 0;
};

// Expects a list that is not null; an absent table has to be tested against nullptr instead.
std::vector<std::string> names(const ColumnList& columns) {
  std::vector<std::string> out;
  for (const auto& column : *columns) out.push_back(column.name);
  return out;
}

TEST_F(JsonFileMetadataProviderTest, FullFormat) {
  auto provider = load(R"({"version": 1, "tables": [
    {"database": "shop", "schema": "public", "schema_name": "ignored", "table": "Orders",
     "columns": [{"name": "id", "data_type": "INT", "is_nullable": false, "is_primary_key": true},
                 {"name": "note"}, {"name": ""}]},
    {"schema_name": "sales", "table": "orders", "columns": [{"name": "x", "ordinal": 7}]},
    {"table": "v1", "object_type": "view", "view_definition": ""},
    {"table": "v2", "object_type": "MATERIALIZED_VIEW", "view_definition": "SELECT 1"},
    {"table": "t3", "object_type": "materialized view", "tags": ["a"]}]})");
  // Found although the case differs from "Orders" and "public". "schema" won over "schema_name",
  // and the column with an empty name is kept.
  EXPECT_EQ(names(provider.get_columns("ORDERS", "PUBLIC")),
            (std::vector<std::string>{"id", "note", ""}));
  // Taken by value, since the list pointer returned by get_columns is a temporary.
  const auto id = provider.get_columns("orders", "public")->at(0);
  EXPECT_EQ(id.data_type, "INT");
  EXPECT_FALSE(id.is_nullable);
  EXPECT_TRUE(id.is_primary_key);
  const auto note = provider.get_columns("orders", "public")->at(1);
  EXPECT_EQ(note.data_type, "");
  EXPECT_TRUE(note.is_nullable);
  // The ordinal stays 0 when it is not written: it is not filled in from the position, which would
  // give this second column another number.
  EXPECT_EQ(note.ordinal, 0);
  // The later of two same-named tables wins the bare name.
  EXPECT_EQ(names(provider.get_columns("orders")), std::vector<std::string>{"x"});
  EXPECT_EQ(provider.get_columns("orders", "sales")->at(0).ordinal, 7);
  EXPECT_EQ(provider.get_object_type("v1"), ObjectType::VIEW);
  // An empty definition in the file is answered as absent, although the object is known as a view.
  EXPECT_EQ(provider.get_view_definition("v1"), std::nullopt);
  EXPECT_EQ(provider.get_object_type("v2"), ObjectType::MATERIALIZED_VIEW);
  EXPECT_EQ(provider.get_view_definition("v2"), "SELECT 1");
  // A blank in place of the underscore is not the member's name, so the type falls back to table.
  EXPECT_EQ(provider.get_object_type("t3"), ObjectType::TABLE);
  // A known table without columns has an empty list, an unknown one has nullptr. The ASSERT stops
  // the test before the next line would dereference null.
  ASSERT_NE(provider.get_columns("t3"), nullptr);
  EXPECT_TRUE(provider.get_columns("t3")->empty());
  EXPECT_EQ(provider.get_columns("missing"), nullptr);
}

TEST_F(JsonFileMetadataProviderTest, SimplifiedFormat) {
  auto provider = load(R"({
    "shop.public.orders": ["id", "amount", "status", "", null, 0],
    "sales.items": {"columns": ["a", {"name": "b", "data_type": "INT"}, {"data_type": "X"}],
                    "object_type": "View", "view_definition": "SELECT a, b FROM t"},
    "solo": [],
    "a.b.c.d": ["x"],
    "skipped_string": "id", "skipped_number": 3, "skipped_null": null,
    "tables": {"columns": ["t"]}})");
  // The "", null and 0 entries of the array are blank and leave no column.
  EXPECT_EQ(names(provider.get_columns("orders", "public", "shop")),
            (std::vector<std::string>{"id", "amount", "status"}));
  EXPECT_EQ(provider.get_object_type("orders"), ObjectType::TABLE);
  EXPECT_EQ(names(provider.get_columns("items", "sales")), (std::vector<std::string>{"a", "b"}));
  // The document gives "b" the type INT, but this shape reads names only.
  EXPECT_EQ(provider.get_columns("items")->at(1).data_type, "");
  EXPECT_EQ(provider.get_object_type("items"), ObjectType::VIEW);
  EXPECT_EQ(provider.get_view_definition("items"), "SELECT a, b FROM t");
  EXPECT_TRUE(provider.get_columns("solo")->empty());
  // Four parts: the first one names the table, so the last one, "d", finds nothing below.
  EXPECT_EQ(names(provider.get_columns("a")), std::vector<std::string>{"x"});
  EXPECT_EQ(provider.get_columns("d"), nullptr);
  for (const char* skipped : {"skipped_string", "skipped_number", "skipped_null"}) {
    EXPECT_EQ(provider.get_columns(skipped), nullptr) << skipped;
  }
  // "tables" holds an object here, not an array, so it is an ordinary table name.
  EXPECT_EQ(names(provider.get_columns("tables")), std::vector<std::string>{"t"});
}

TEST_F(JsonFileMetadataProviderTest, EmptyDocumentsKnowNoTable) {
  EXPECT_EQ(load("{}").get_columns("t"), nullptr);
  // An empty array is enough to choose the full shape, so the "t" beside it is not read as a
  // table.
  EXPECT_EQ(load(R"({"tables": [], "t": ["a"]})").get_columns("t"), nullptr);
}

// Each construction failure comes from the layer that met it and names the key or field.
TEST_F(JsonFileMetadataProviderTest, RejectsBadFilesWithTheOffendingKey) {
  struct Case {
    const char* bytes;
    // Text the message must contain, or, for the field errors, the exact name of the field.
    const char* needle;
  };
  const Case type_errors[] = {
      {"[1]", "object"},
      {R"({"tables": [1]})", "tables[0]"},
      {R"({"tables": [{"table": "t", "columns": [1]}]})", "tables[0].columns[0]"},
      {R"({"tables": [{"table": "t", "columns": null}]})", "columns"},
      {R"({"tables": [{"table": "t", "object_type": 1}]})", "object_type"},
      {R"({"t": {"columns": [1]}})", "'t'"},
      {R"({"t": {"columns": 5}})", "columns"},
  };
  // load must throw, so ADD_FAILURE is reached only when a bad document was accepted. An exception
  // of another type is not caught here and fails the test as well.
  for (const Case& c : type_errors) {
    try {
      load(c.bytes);
      ADD_FAILURE() << c.bytes;
    } catch (const WrongType& error) {
      EXPECT_NE(std::string(error.what()).find(c.needle), std::string::npos) << error.what();
    }
  }
  // Absent keys only. A "table" that is present but null belongs to the field errors below,
  // because the key was found and its value has the wrong type.
  const Case key_errors[] = {{R"({"tables": [{"schema": "s"}]})", "'table'"},
                             {R"({"tables": [{"table": "t", "columns": [{}]}]})", "'name'"}};
  for (const Case& c : key_errors) {
    try {
      load(c.bytes);
      ADD_FAILURE() << c.bytes;
    } catch (const MissingKey& error) {
      EXPECT_NE(std::string(error.what()).find(c.needle), std::string::npos) << error.what();
    }
  }
  const Case field_errors[] = {
      {R"({"tables": [{"table": null}]})", "table"},
      {R"({"tables": [{"table": "t", "comment": 3}]})", "comment"},
      {R"({"tables": [{"table": "t", "tags": ["a", 1]}]})", "tags.1"},
      {R"({"tables": [{"table": "t", "columns": [{"name": "a", "is_nullable": "no"}]}]})",
       "is_nullable"},
      {R"({"tables": [{"table": "t", "columns": [{"name": "a", "ordinal": 1.5}]}]})", "ordinal"},
      {R"({"tables": [{"table": "t", "columns": [{"name": "a", "data_type": null}]}]})",
       "data_type"},
      {R"({"t": [7]})", "name"},
  };
  for (const Case& c : field_errors) {
    try {
      load(c.bytes);
      ADD_FAILURE() << c.bytes;
    } catch (const ValidationError& error) {
      // Asserted and not merely expected, because the next line reads the first error.
      ASSERT_EQ(error.errors().size(), 1u);
      EXPECT_EQ(error.errors()[0].field, c.needle) << c.bytes;
    }
  }
}

TEST_F(JsonFileMetadataProviderTest, RejectsWhatIsNotUtf8JsonOrNotThere) {
  // "{}" alone would load, so the byte-order mark is the only reason for the refusal.
  EXPECT_THROW(load("\xEF\xBB\xBF{}"), InvalidValue);
  // C3 announces one following byte, and 28 is a plain "(".
  EXPECT_THROW(load("{\"t\": [\"\xC3\x28\"]}"), InvalidValue);
  EXPECT_THROW(load("{\"t\": [\"\xED\xA0\x80\"]}"), InvalidValue);  // a surrogate
  EXPECT_THROW(load("{\"t\": [\"\xC0\xAF\"]}"), InvalidValue);      // overlong
  EXPECT_THROW(load("{\"t\": [\"\xE2\x82\"]}"), InvalidValue);      // cut short
  EXPECT_THROW(load("{\"t\": "), InvalidValue);
  EXPECT_THROW(JsonFileMetadataProvider(dir_ / "absent.json"), IoError);
  // Braces are needed: with parentheses the statement would declare a variable called dir_ instead
  // of building a provider from the directory.
  EXPECT_THROW(JsonFileMetadataProvider{dir_}, IoError);
  // Well-formed sequences of two and three bytes pass and come back unchanged. The lookup uses the
  // upper-case letter C3 89 for the C3 A9 of the file, so names are folded beyond ASCII.
  EXPECT_EQ(names(load("{\"caf\xC3\xA9\": [\"\xE2\x82\xAC\"]}").get_columns("CAF\xC3\x89")),
            std::vector<std::string>{"\xE2\x82\xAC"});
}

}  // namespace
}  // namespace ostrel::catalog::providers
