/*
 * Reads a file below the folder named by OSTREL_SOURCE_DIR into a string; a failed open copies
 * nothing and so gives empty text.
 */
#include "ostrel/util/testing/source_files.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ostrel::test_support {

std::string source_text(std::string_view relative_path) {
  const char* root = std::getenv("OSTREL_SOURCE_DIR");
  if (root == nullptr) return "";
  std::ifstream in(std::filesystem::path(root) / relative_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace ostrel::test_support
