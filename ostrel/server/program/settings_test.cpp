#include "ostrel/server/program/settings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ostrel/server/program/command_line.hpp"

namespace ostrel::server::program {
namespace {

namespace fs = std::filesystem;

fs::path source_dir() {
  const char* root = std::getenv("OSTREL_SOURCE_DIR");
  return root != nullptr ? fs::path(root) : fs::path();
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Tests and their helpers: they set variables for the code under test.
bool is_test_code(const fs::path& path, const std::string& text) {
  const std::string name = path.filename().string();
  return name.ends_with("_test.cpp") || name.ends_with("_test.hpp") ||
         path.string().find("/testing/") != std::string::npos ||
         text.find("#include <gtest/") != std::string::npos ||
         text.find("#include \"ostrel/util/testing/") != std::string::npos;
}

// The environment variables the code below ostrel/ names, apart from the command line's and the
// tests': every "OSTREL_..." text, and the other names passed to getenv or read_variable.
std::set<std::string> variables_in_code() {
  static const std::regex named(
      R"re("(OSTREL_[A-Z0-9_]+)"|(?:getenv|read_variable)\("([A-Z_]+)"\))re");
  std::set<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(source_dir() / "ostrel")) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".hpp")) {
      continue;
    }
    if (path.string().find("/ostrel/cli/") != std::string::npos) continue;
    const std::string text = read(path);
    if (is_test_code(path, text)) continue;
    for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
      out.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    }
  }
  return out;
}

TEST(ServerSettings, TheListHoldsEveryVariableTheServerReadsAndNoOther) {
  ASSERT_TRUE(fs::is_directory(source_dir() / "ostrel")) << "OSTREL_SOURCE_DIR is not set";
  std::set<std::string> listed;
  for (const Setting& setting : server_settings()) {
    EXPECT_TRUE(listed.insert(setting.name).second) << setting.name << " twice";
    EXPECT_FALSE(setting.meaning.empty()) << setting.name;
  }
  std::set<std::string> read = variables_in_code();
  // The runtime can name a configuration file, which neither the server nor any store opens.
  EXPECT_EQ(read.erase("OSTREL_CONFIG"), 1u);
  EXPECT_EQ(listed, read);
}

TEST(ServerSettings, TheReadmeShowsTheHelpAsTheServerPrintsIt) {
  const std::string readme = read(source_dir() / "README.md");
  ASSERT_FALSE(readme.empty());
  EXPECT_NE(readme.find("```\n$ ostrel-server --help\n" + help_text() + "```\n"), std::string::npos)
      << "README.md should show, in a block of its own:\n$ ostrel-server --help\n"
      << help_text();
}

}  // namespace
}  // namespace ostrel::server::program
