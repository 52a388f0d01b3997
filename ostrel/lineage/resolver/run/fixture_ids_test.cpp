// Every script of the fixture sets through the engine and the analysis response: no response
// holds two nodes of one id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/exporters/analyze_response.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::resolver {
namespace {

namespace fs = std::filesystem;

struct Fixture {
  fs::path path;
  std::string dialect;
};

// A file that cannot be opened yields an empty string, not an error.
std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lists the .sql files directly in the folder, without going into subfolders. The iterator's order
// is unspecified, so sorting keeps the order of a folder's files the same from run to run.
std::vector<fs::path> sql_files(const fs::path& folder) {
  std::vector<fs::path> found;
  // Iterating over a folder that does not exist would throw; here it counts as empty.
  if (!fs::is_directory(folder)) return found;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".sql") found.push_back(entry);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// testdata/output_set/<dialect>/*.sql; examples/*.sql by their "-- dialect:" line, else auto;
// examples/routines/<dialect>_*.sql.
std::vector<Fixture> fixtures(const fs::path& root) {
  std::vector<Fixture> all;
  const fs::path output_set = root / "testdata" / "output_set";
  if (fs::is_directory(output_set)) {
    for (const fs::directory_entry& folder : fs::directory_iterator(output_set)) {
      for (const fs::path& path : sql_files(folder)) {
        all.push_back({path, folder.path().filename().string()});
      }
    }
  }
  for (const fs::path& path : sql_files(root / "examples")) {
    std::string dialect = "auto";
    std::istringstream lines(read_text(path));
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("-- dialect:")) continue;
      // Drops the 11 characters of "-- dialect:" and reads one word, skipping blanks: "-- dialect:
      // mysql" gives mysql. With nothing after the colon, dialect stays auto.
      std::istringstream(line.substr(11)) >> dialect;
      break;
    }
    all.push_back({path, dialect});
  }
  for (const fs::path& path : sql_files(root / "examples" / "routines")) {
    std::string name = path.filename().string();
    // Takes the name up to its first underscore, so mysql_totals.sql gives mysql.
    all.push_back({path, name.substr(0, name.find('_'))});
  }
  return all;
}

TEST(FixtureIds, NoResponseHoldsTwoNodesOfOneId) {
  const char* source = std::getenv("OSTREL_SOURCE_DIR");
  if (source == nullptr) GTEST_SKIP() << "OSTREL_SOURCE_DIR is not set";
  std::vector<Fixture> all = fixtures(source);
  // Keeps the test from passing on an empty or wrong folder, where the loop would have nothing to
  // check.
  ASSERT_GT(all.size(), 100u);
  for (const Fixture& fixture : all) {
    parser::NormalizedAST ast;
    try {
      ast = parser::get_default_registry()->parse(read_text(fixture.path), fixture.dialect);
    } catch (const std::exception&) {
      // Only parsing is covered by the try: a script that does not parse is passed over, while an
      // exception from the resolver or the response builder fails the test.
      continue;  // the front end's business
    }
    exporters::AnalyzeResponse response =
        exporters::build_analyze_response(LineageResolver().resolve(ast));
    std::set<std::string> ids;
    for (const exporters::NodeOut& node : response.nodes) {
      // insert reports false for an id already in the set. EXPECT lets the loop go on, so one run
      // lists the duplicates of all scripts.
      EXPECT_TRUE(ids.insert(node.id).second)
          << fixture.path.string() << " (" << fixture.dialect << "): two nodes of id " << node.id;
    }
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
