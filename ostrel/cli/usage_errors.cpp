/*
 * Turns the parse errors of CLI11 into short messages, with suggestions for misspelt options. The
 * kind of exception chooses the path: leftover arguments and missing options are looked up again
 * in the parsed command tree, walking from the root through the chosen subcommands, and a mismatch
 * is traced to its option through the library's text. Whatever fits no case keeps the library's
 * own message. The tree must therefore still hold the state of the failed parse.
 */
#include "ostrel/cli/usage_errors.hpp"

#include <algorithm>
#include <utility>

namespace ostrel::cli {
namespace {

// Characters of the longest common block, then of the blocks left and right of it, recursively.
std::size_t matched_characters(std::string_view a, std::string_view b) {
  // Only a strictly longer block replaces the best one, so among equal blocks the earliest in a,
  // then in b, is kept.
  std::size_t best = 0;
  std::size_t best_a = 0;
  std::size_t best_b = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      std::size_t k = 0;
      while (i + k < a.size() && j + k < b.size() && a[i + k] == b[j + k]) ++k;
      if (k > best) {
        best = k;
        best_a = i;
        best_b = j;
      }
    }
  }
  // Ends the recursion: nothing in common, or one side is empty.
  if (best == 0) return 0;
  return best + matched_characters(a.substr(0, best_a), b.substr(0, best_b)) +
         matched_characters(a.substr(best_a + best), b.substr(best_b + best));
}

// For "--formt" and "--format" the blocks are "--form" (6) and "t" (1), so the result is 2 * 7 /
// (7 + 8), about 0.93.
double similarity(std::string_view a, std::string_view b) {
  // Without this, two empty texts would divide zero by zero.
  if (a.empty() && b.empty()) return 1.0;
  return 2.0 * static_cast<double>(matched_characters(a, b)) /
         static_cast<double>(a.size() + b.size());
}

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

// "'-d' / '--dialect'", or the argument's name in capitals.
std::string shown_names(const CLI::Option& option) {
  if (option.get_positional()) {
    std::string name = option.get_name();
    // The parameter is an unsigned char because std::toupper is undefined for negative values,
    // which a plain char may hold.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return in_quotes(name);
  }
  std::string out;
  for (const std::string& name : option.get_snames()) {
    out += (out.empty() ? "" : " / ") + in_quotes("-" + name);
  }
  for (const std::string& name : option.get_lnames()) {
    out += (out.empty() ? "" : " / ") + in_quotes("--" + name);
  }
  return out;
}

std::vector<std::string> option_names(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

std::string no_such_option(const CLI::App& command, std::string_view given) {
  // "--formt=json" is looked up as "--formt"; without a "=" the whole text is taken.
  const std::string name(given.substr(0, given.find('=')));
  std::string message = "No such option: " + name;
  std::vector<std::string> matches = close_matches(name, option_names(command));
  if (matches.size() == 1) {
    message += " Did you mean " + matches.front() + "?";
  } else if (!matches.empty()) {
    // Several candidates are listed by name, no longer by closeness.
    std::sort(matches.begin(), matches.end());
    std::string listed;
    for (const std::string& match : matches) listed += (listed.empty() ? "" : ", ") + match;
    message += " (Possible options: " + listed + ")";
  }
  return message;
}

// What the reached commands did not take, from the outermost: an unknown option, an unknown
// command of a group, or arguments beyond a command's own.
std::string unexpected_arguments(const CLI::App& root) {
  for (const CLI::App* command = &root; command != nullptr;) {
    // Without recursion, so leftovers are judged against the command that did not take them.
    const std::vector<std::string> extras = command->remaining(false);
    std::vector<std::string> arguments;
    for (const std::string& extra : extras) {
      // A lone "-" counts as an ordinary argument. An unknown option is reported even when plain
      // extra arguments came before it, since those are only collected until the loop ends.
      if (extra.size() > 1 && extra.front() == '-') return no_such_option(*command, extra);
      // The empty filter returns the subcommands a command defines; the call without arguments
      // further down returns those the parse has chosen.
      if (!command->get_subcommands({}).empty()) return "No such command " + in_quotes(extra) + ".";
      arguments.push_back(extra);
    }
    if (!arguments.empty()) {
      std::string listed;
      for (const std::string& argument : arguments)
        listed += (listed.empty() ? "" : " ") + argument;
      return std::string(arguments.size() == 1 ? "Got unexpected extra argument ("
                                               : "Got unexpected extra arguments (") +
             listed + ")";
    }
    const std::vector<CLI::App*> chosen = command->get_subcommands();
    command = chosen.empty() ? nullptr : chosen.front();
  }
  return "Got unexpected extra arguments";
}

const CLI::Option* first_missing(const CLI::App& command) {
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_required() && option->count() == 0) return option;
  }
  return nullptr;
}

// The library's mismatch messages begin with the option's name and a colon.
const CLI::Option* named_in(const CLI::App& command, std::string_view message) {
  // "--limit: some text" gives "--limit". A text without a colon, or a name the command does not
  // have, gives null, and the caller falls back on the library's message.
  const std::size_t colon = message.find(':');
  if (colon == std::string_view::npos) return nullptr;
  return command.get_option_no_throw(std::string(message.substr(0, colon)));
}

}  // namespace

const CLI::App& reached_command(const CLI::App& app) {
  // Returns in its first round, so it follows the first chosen subcommand at each level; with none
  // chosen, the command itself is the answer.
  for (const CLI::App* sub : app.get_subcommands()) return reached_command(*sub);
  return app;
}

std::vector<std::string> close_matches(std::string_view word,
                                       const std::vector<std::string>& possibilities) {
  std::vector<std::pair<double, std::string>> scored;
  for (const std::string& possibility : possibilities) {
    const double score = similarity(word, possibility);
    if (score >= 0.6) scored.emplace_back(score, possibility);
  }
  // Stable, so equally close names keep the order in which the caller listed them.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < scored.size() && i < 3; ++i) out.push_back(scored[i].second);
  return out;
}

std::string usage_error_message(const CLI::App& root, const CLI::ParseError& error) {
  const CLI::App& command = reached_command(root);
  // Starts at the root and not at the reached command, because an outer command may hold the
  // leftovers.
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return unexpected_arguments(root);
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    // The parse went to its end: an unknown option among the rest is the first mistake.
    for (const CLI::App* at = &root; at != nullptr;) {
      for (const std::string& extra : at->remaining(false)) {
        if (extra.size() > 1 && extra.front() == '-') return no_such_option(*at, extra);
      }
      const std::vector<CLI::App*> chosen = at->get_subcommands();
      at = chosen.empty() ? nullptr : chosen.front();
    }
    // Only options of the reached command are looked at. When something else is required, such as
    // a subcommand, none is found and the library's text is used.
    if (const CLI::Option* missing = first_missing(command); missing != nullptr) {
      return std::string(missing->get_positional() ? "Missing argument " : "Missing option ") +
             shown_names(*missing) + ".";
    }
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    if (const CLI::Option* option = named_in(command, error.what()); option != nullptr) {
      // The same exception covers both cases; the number of values the option received tells them
      // apart.
      return "Option " + shown_names(*option) +
             (option->count() > 1 ? " was given more than once." : " requires an argument.");
    }
  }
  return error.what();
}

}  // namespace ostrel::cli
