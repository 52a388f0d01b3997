#pragma once
// Files of the source folder (OSTREL_SOURCE_DIR, which ctest sets), for tests that hold a
// document against the programs.
#include <string>
#include <string_view>

namespace ostrel::test_support {

// The file's text; empty when the folder is not named or the file cannot be read.
std::string source_text(std::string_view relative_path);

}  // namespace ostrel::test_support
