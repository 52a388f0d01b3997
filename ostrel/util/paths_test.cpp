/*
 * Runs is_below over a table of path and folder pairs and compares each answer with the expected
 * one.
 */
#include "ostrel/util/paths.hpp"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(PathsTest, BelowMeansEveryPartOfTheFolderThenMore) {
  struct Case {
    const char* path;
    const char* folder;
    bool below;
  };
  // "/database" and "/dat" share leading characters with "/data" but no whole part, so a plain
  // prefix comparison would get "/database/x.db" wrong.
  for (const Case& c : {Case{"/data/x.db", "/data", true}, Case{"/data/sub/x.db", "/data/", true},
                        Case{"/data", "/data", false}, Case{"/data/", "/data", false},
                        Case{"/database/x.db", "/data", false}, Case{"/dat", "/data", false},
                        Case{"/other/x.db", "/data", false}, Case{"/", "/data", false}}) {
    EXPECT_EQ(is_below(c.path, c.folder), c.below) << c.path << " in " << c.folder;
  }
}

}  // namespace
}  // namespace ostrel
