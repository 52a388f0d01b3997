/*
 * Checks the path replacement against a table of texts and expected results: bare, quoted and
 * bracketed paths, and slashes that must stay.
 */
#include "ostrel/server/api/routers/without_paths.hpp"

#include <gtest/gtest.h>

namespace ostrel::server::api::routers {
namespace {

TEST(WithoutPathsTest, AbsolutePathsGoAndOtherSlashesStay) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"IO exception: Cannot open file /srv/data/ostrel_kuzu.db: No such file",
       "IO exception: Cannot open file <path>: No such file"},
      {"unable to open '/tmp/x y/z.db'", "unable to open '<path>'"},
      {"path=/var/lib/ostrel/uploads/a.sqlite, code 14", "path=<path>, code 14"},
      {"(/a/b) and /c", "(<path>) and <path>"},
      {"ratio 1/2 of http://host/x and a / b", "ratio 1/2 of http://host/x and a / b"},
  };
  // Printing the input on failure shows which row broke, since the rows share one line of code.
  for (const Case& c : cases) EXPECT_EQ(without_paths(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace ostrel::server::api::routers
