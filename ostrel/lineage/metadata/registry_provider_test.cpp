/*
 * Exercises RegistryMetadataProvider over small in-memory registries, then MergedMetadataProvider
 * stacked on two of them. The helpers build tables and wrap them in a provider, and
 * CountingProvider serves as the secondary so that a test can see whether it was asked. The
 * distinction that recurs is between an absent answer, which is a null list or nullopt, and an
 * empty list.
 */
#include "ostrel/lineage/metadata/registry_provider.hpp"

#include <gtest/gtest.h>

#include <type_traits>

#include "ostrel/lineage/metadata/merged_provider.hpp"

namespace ostrel::lineage::metadata {
namespace {

using lineage::ColumnMeta;
using lineage::MetadataRegistry;
using lineage::ObjectType;
using lineage::TableMeta;

// Every table gets the database shop, so a full name reads shop.schema.name; an empty schema is
// accepted as well.
TableMeta table(std::string schema, std::string name, std::vector<std::string> columns,
                ObjectType type = ObjectType::TABLE, std::string view_definition = "") {
  TableMeta meta;
  meta.database = "shop";
  meta.schema_name = std::move(schema);
  meta.table = std::move(name);
  meta.object_type = type;
  meta.view_definition = std::move(view_definition);
  for (auto& column : columns) meta.columns.push_back(ColumnMeta{.name = column});
  return meta;
}

// Needs a non-null list; tests that expect no answer compare the pointer with nullptr instead.
std::vector<std::string> names(const ColumnList& columns) {
  std::vector<std::string> out;
  for (const auto& column : *columns) out.push_back(column.name);
  return out;
}

std::shared_ptr<const RegistryMetadataProvider> over(std::vector<TableMeta> tables) {
  return std::make_shared<RegistryMetadataProvider>(
      std::make_shared<MetadataRegistry>(std::move(tables)));
}

static_assert(std::is_abstract_v<MetadataProvider>);

TEST(RegistryMetadataProviderTest, AnswersFromTheRegistryAndTellsUnknownFromEmpty) {
  auto provider = over({table("public", "orders", {"id", "amount"}), table("public", "empty", {}),
                        table("public", "v", {"x"}, ObjectType::VIEW, ""),
                        table("public", "w", {"x"}, ObjectType::VIEW, "SELECT 1 AS x")});
  EXPECT_EQ(names(provider->get_columns("orders", "public")),
            (std::vector<std::string>{"id", "amount"}));
  // A dotted name passed as the table alone finds the same entry as separate parts do.
  EXPECT_EQ(names(provider->get_columns("shop.public.orders")),
            (std::vector<std::string>{"id", "amount"}));
  EXPECT_EQ(names(provider->get_columns("ORDERS", "PUBLIC")),
            (std::vector<std::string>{"id", "amount"}));

  ColumnList empty = provider->get_columns("empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->empty());

  EXPECT_EQ(provider->get_columns("missing"), nullptr);
  EXPECT_EQ(provider->get_object_type("missing"), std::nullopt);
  EXPECT_EQ(provider->get_view_definition("missing"), std::nullopt);

  EXPECT_EQ(provider->get_object_type("orders"), ObjectType::TABLE);
  EXPECT_EQ(provider->get_view_definition("orders"), std::nullopt);
  EXPECT_EQ(provider->get_object_type("v"), ObjectType::VIEW);
  // The stored text of v is empty, which reads as absent; only w has text to give.
  EXPECT_EQ(provider->get_view_definition("v"), std::nullopt);
  EXPECT_EQ(provider->get_view_definition("w"), "SELECT 1 AS x");
}

TEST(RegistryMetadataProviderTest, SeesTablesAddedToTheSharedRegistryLater) {
  auto registry = std::make_shared<MetadataRegistry>();
  // The provider is made over an empty registry and holds the same object, so the table added
  // afterwards is found without rebuilding it.
  RegistryMetadataProvider provider(registry);
  EXPECT_EQ(provider.get_columns("late"), nullptr);
  registry->add_table(table("", "late", {"a"}));
  EXPECT_EQ(names(provider.get_columns("late")), std::vector<std::string>{"a"});
}

// Counts the lookups that reach it, to show which side a merge asks.
class CountingProvider : public RegistryMetadataProvider {
 public:
  using RegistryMetadataProvider::RegistryMetadataProvider;
  // Only the column lookup is counted: the other two are inherited and leave the counter alone.
  ColumnList get_columns(std::string_view t, std::string_view s = "", std::string_view d = "",
                         std::string_view ds = "") const override {
    ++calls;
    return RegistryMetadataProvider::get_columns(t, s, d, ds);
  }
  mutable int calls = 0;
};

TEST(MergedMetadataProviderTest, OnlyAnAbsentAnswerFallsThroughEachLookupOnItsOwn) {
  auto primary = over({table("public", "orders", {"id"}), table("public", "empty", {}),
                       table("public", "v", {"p"}, ObjectType::VIEW, "")});
  // Kept as a CountingProvider pointer so that calls can still be read once the merge shares it.
  auto secondary = std::make_shared<CountingProvider>(std::make_shared<MetadataRegistry>(
      std::vector<TableMeta>{table("public", "orders", {"other"}), table("public", "empty", {"x"}),
                             table("public", "only2", {"s"}),
                             table("public", "v", {"s"}, ObjectType::VIEW, "SELECT 2")}));
  MergedMetadataProvider merged(primary, secondary);

  EXPECT_EQ(names(merged.get_columns("orders")), std::vector<std::string>{"id"});
  ColumnList empty = merged.get_columns("empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(secondary->calls, 0);

  EXPECT_EQ(names(merged.get_columns("only2")), std::vector<std::string>{"s"});
  EXPECT_EQ(merged.get_columns("nowhere"), nullptr);
  // The primary knows neither only2 nor nowhere, so each adds one call, even though the secondary
  // has no answer for nowhere either.
  EXPECT_EQ(secondary->calls, 2);

  // The columns of v come from the primary and its text from the secondary, since the two lookups
  // fall through separately.
  EXPECT_EQ(names(merged.get_columns("v")), std::vector<std::string>{"p"});
  EXPECT_EQ(merged.get_view_definition("v"), "SELECT 2");
}

}  // namespace
}  // namespace ostrel::lineage::metadata
