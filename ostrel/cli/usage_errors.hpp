#pragma once
// Usage errors in the words command-line users know from Python programs: "No such option:
// --formt Did you mean --format?", "No such command 'show'.", "Missing option '-d' /
// '--dialect'.", extra arguments in the order given, and which option was given twice.
#include <CLI/CLI.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::cli {

// The deepest command the parse reached.
const CLI::App& reached_command(const CLI::App& app);

// The message for a parse error the library raised while parsing under `root`.
std::string usage_error_message(const CLI::App& root, const CLI::ParseError& error);

// Up to three of `possibilities` that resemble `word` (a similarity of at least 0.6, counted as
// twice the matched characters over both lengths), the closest first.
std::vector<std::string> close_matches(std::string_view word,
                                       const std::vector<std::string>& possibilities);

}  // namespace ostrel::cli
