/*
 * Drives the cache with a provider that counts its calls and a clock the tests move by hand, so
 * hits, misses and expiry show up as exact call counts without sleeping. The last test adds a
 * provider that blocks inside a lookup, to prove that a hit on another key gets through meanwhile.
 */
#include "ostrel/catalog/providers/cached_provider.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <type_traits>

#include "ostrel/catalog/providers.hpp"
#include "ostrel/lineage/metadata/registry_provider.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::catalog::providers {
namespace {

using lineage::ColumnMeta;
using lineage::MetadataRegistry;
using lineage::ObjectType;
using lineage::TableMeta;

// Fails the build if the name re-exported by providers.hpp stops being the engine's own type.
static_assert(std::is_same_v<CaseFolding, lineage::CaseFolding>);

// A registry-backed provider that counts the lookups reaching it and can be made to fail.
class CountingProvider : public MetadataProvider {
 public:
  // The registry knows one table, public.orders with a column id, so any other name gives an
  // absent answer.
  CountingProvider() {
    TableMeta orders;
    orders.schema_name = "public";
    orders.table = "orders";
    orders.columns = {ColumnMeta{.name = "id"}};
    inner_ = std::make_unique<RegistryMetadataProvider>(
        std::make_shared<MetadataRegistry>(std::vector<TableMeta>{orders}));
  }
  ColumnList get_columns(std::string_view t, std::string_view s, std::string_view d,
                         std::string_view ds) const override {
    // Counted before the throw, so a failed lookup shows in the total too.
    ++calls;
    if (fail) throw InternalError("catalog down");
    return inner_->get_columns(t, s, d, ds);
  }
  std::optional<ObjectType> get_object_type(std::string_view t, std::string_view s,
                                            std::string_view d,
                                            std::string_view ds) const override {
    ++calls;
    return inner_->get_object_type(t, s, d, ds);
  }
  std::optional<std::string> get_view_definition(std::string_view t, std::string_view s,
                                                 std::string_view d,
                                                 std::string_view ds) const override {
    ++calls;
    return inner_->get_view_definition(t, s, d, ds);
  }

  // Mutable because the overrides are const, atomic because the locking test calls in from two
  // threads.
  mutable std::atomic<int> calls = 0;
  // Only get_columns looks at this flag.
  bool fail = false;

 private:
  std::unique_ptr<RegistryMetadataProvider> inner_;
};

class CachedMetadataProviderTest : public ::testing::Test {
 protected:
  std::shared_ptr<CountingProvider> inner = std::make_shared<CountingProvider>();
  double now = 1000.0;
  // Reads now through the fixture at each call, so changing now moves the time of caches already
  // built with this clock.
  CachedMetadataProvider::Clock clock = [this] { return now; };
};

TEST_F(CachedMetadataProviderTest, HitsShareOneListAndAbsentAnswersAreKept) {
  CachedMetadataProvider cache(inner, 300.0, clock);
  ColumnList first = cache.get_columns("orders");
  ColumnList second = cache.get_columns("orders", "", "", "");
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(cache.get_columns("missing"), nullptr);
  EXPECT_EQ(cache.get_columns("missing"), nullptr);
  // One call for orders and one for missing: the null list was stored and served the second time.
  EXPECT_EQ(inner->calls, 2);
  cache.get_columns("ORDERS");  // keys are not folded
  EXPECT_EQ(inner->calls, 3);
}

TEST_F(CachedMetadataProviderTest, EntriesExpireOnlyWhenStrictlyOlderThanTheTtl) {
  CachedMetadataProvider cache(inner, 10.0, clock);
  cache.get_columns("orders");
  // The age is now 1010 - 1000 = 10, equal to the ttl and so still a hit; the extra 0.001 below
  // makes it a miss.
  now += 10.0;
  cache.get_columns("orders");
  EXPECT_EQ(inner->calls, 1);
  now += 0.001;
  cache.get_columns("orders");
  EXPECT_EQ(inner->calls, 2);

  // A second cache over the same provider starts empty, so its first lookup raises the shared
  // count from 2 to 3, and the one after the long jump adds nothing.
  CachedMetadataProvider forever(inner, 0.0, clock);
  forever.get_object_type("orders");
  now += 1e9;
  forever.get_object_type("orders");
  EXPECT_EQ(inner->calls, 3);
}

TEST_F(CachedMetadataProviderTest, InvalidateMatchesAddressPartsExactly) {
  CachedMetadataProvider cache(inner, 300.0, clock);
  EXPECT_EQ(cache.invalidate(), 0);
  cache.get_columns("orders");
  cache.get_object_type("orders");
  cache.get_columns("public.orders");
  cache.get_columns("items", "public");
  cache.get_view_definition("other", "public");
  // Removes the column and object type entries of orders; the key public.orders is a different
  // table text and stays.
  EXPECT_EQ(cache.invalidate("orders"), 2);
  // Matches items and other by schema alone, across two operations.
  EXPECT_EQ(cache.invalidate("", "public"), 2);
  EXPECT_EQ(cache.invalidate(), 1);  // public.orders, matched only by its own dotted text
  const int before = inner->calls;
  cache.get_columns("orders");
  EXPECT_EQ(inner->calls, before + 1);
}

TEST_F(CachedMetadataProviderTest, AFailureIsNotCached) {
  CachedMetadataProvider cache(inner, 300.0, clock);
  inner->fail = true;
  EXPECT_THROW(cache.get_columns("orders"), InternalError);
  inner->fail = false;
  EXPECT_NE(cache.get_columns("orders"), nullptr);
  // One call threw and one succeeded, so the failure left no entry behind.
  EXPECT_EQ(inner->calls, 2);
}

// A provider that blocks until released: a hit of another key must not wait for it.
class BlockingProvider : public CountingProvider {
 public:
  std::optional<ObjectType> get_object_type(std::string_view t, std::string_view s,
                                            std::string_view d,
                                            std::string_view ds) const override {
    // Set before the spin, so the test knows the lookup is inside the provider before it tries the
    // hit.
    entered = true;
    while (!released) std::this_thread::yield();
    return CountingProvider::get_object_type(t, s, d, ds);
  }
  mutable std::atomic<bool> entered = false;
  std::atomic<bool> released = false;
};

TEST_F(CachedMetadataProviderTest, TheWrappedCallRunsWithoutTheLock) {
  auto blocking = std::make_shared<BlockingProvider>();
  CachedMetadataProvider cache(blocking, 300.0, clock);
  // Stores the columns first, as the later request must be a hit and never reach the provider.
  cache.get_columns("orders");
  std::thread slow([&] { cache.get_object_type("orders"); });
  while (!blocking->entered) std::this_thread::yield();
  EXPECT_NE(cache.get_columns("orders"), nullptr);  // would deadlock under the lock
  blocking->released = true;
  // After the join the slow thread has stored its answer, so the lookup below is served from the
  // cache.
  slow.join();
  EXPECT_EQ(cache.get_object_type("orders"), ObjectType::TABLE);
}

}  // namespace
}  // namespace ostrel::catalog::providers
