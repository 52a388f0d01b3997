#include "ostrel/util/huge_page_allocator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ostrel {
namespace {

using Table = std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>>;

TEST(HugePageAllocator, LargeTablesStartOnAPageAndGrowWithTheirValues) {
  // Just under, at and over one page, and several pages with a part page at the end.
  for (std::size_t count : {std::size_t{1000}, huge_pages::kPageBytes / 8 - 1,
                            huge_pages::kPageBytes / 8, 3 * huge_pages::kPageBytes / 8 + 5}) {
    Table table(count);
    ASSERT_TRUE(std::all_of(table.begin(), table.end(), [](std::uint64_t v) { return v == 0; }))
        << count;
    if (count * 8 >= huge_pages::kPageBytes) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.data()) % huge_pages::kPageBytes, 0u)
          << count;
    }
    for (std::size_t i = 0; i < count; ++i) table[i] = i * 7;
    table.resize(count * 2 + 1, 9);
    EXPECT_EQ(table[count - 1], (count - 1) * 7) << count;
    EXPECT_EQ(table.back(), 9u) << count;
  }
}

}  // namespace
}  // namespace ostrel
