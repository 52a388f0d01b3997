/*
 * Checks the shape of 200 generated ids, including the version digit 4 and a variant digit from 8
 * to b, and that none repeats.
 */
#include "ostrel/util/uuid.hpp"

#include <gtest/gtest.h>

#include <set>

#include "ostrel/util/regex.hpp"

namespace ostrel {
namespace {

TEST(Uuid4, CanonicalVersion4TextAndDistinct) {
  const Regex canonical("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = uuid4();
    EXPECT_TRUE(canonical.fullmatch(id)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace ostrel
