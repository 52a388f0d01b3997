/*
 * Declares the command tree, parses the arguments against it and turns the outcome into an exit
 * code. The option bindings write straight into one ParsedValues, and the callback of the command
 * found stores a closure in `chosen` instead of doing the work itself. `run` calls that closure
 * only after parsing has succeeded, so a failure inside a command is not reported as a usage
 * error. The values, the closure and the CLI::App all live in `run`, because the bindings and
 * callbacks hold references to them.
 */
#include "ostrel/cli/cli_app.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <string>

#include "ostrel/cli/commands.hpp"
#include "ostrel/cli/console.hpp"
#include "ostrel/cli/usage_errors.hpp"

namespace ostrel::cli {
namespace {

// Values as the parser fills them; an option that was not given keeps no value.
struct ParsedValues {
  AnalyzeOptions analyze;
  std::string project_name;
  std::string description;
  // Filled by both `project create` and `project list`. Export has its own options, since its
  // store path is required rather than optional.
  StoreOptions store;
  ProjectExportOptions export_options;
};

// Carries the command whose usage line is to be shown. It holds only a reference, so the CLI::App
// must outlive the handler; `run` declares the app outside its try block for that.
class UsageError : public std::runtime_error {
 public:
  UsageError(const CLI::App& command, std::string message)
      : std::runtime_error(std::move(message)), command_(command) {}
  const CLI::App& command() const { return command_; }

 private:
  const CLI::App& command_;
};

// Recurses up to the root and joins the names on the way back: for `create` this gives "ostrel
// project create".
std::string command_path(const CLI::App& command) {
  const CLI::App* parent = command.get_parent();
  return parent == nullptr ? command.get_name() : command_path(*parent) + " " + command.get_name();
}

// For `project create` the result is "Usage: ostrel project create [OPTIONS] NAME"; for the group
// `project` it is "Usage: ostrel project [OPTIONS] COMMAND [ARGS]...".
std::string usage_line(const CLI::App& command) {
  std::string usage = "Usage: " + command_path(command) + " [OPTIONS]";
  // With an empty filter CLI11 returns the declared subcommands; the overload without arguments
  // would return only those found while parsing.
  if (!command.get_subcommands({}).empty()) usage += " COMMAND [ARGS]...";
  for (const CLI::Option* option : command.get_options()) {
    if (!option->get_positional()) continue;
    std::string name = option->get_name();
    // The lambda takes unsigned char because std::toupper is undefined for negative values other
    // than EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    usage += " " + name;
  }
  return usage;
}

void print_usage_error(const CLI::App& command, std::string_view message) {
  err_console().write(usage_line(command) + "\nTry '" + command_path(command) +
                      " --help' for help.\n\nError: " + std::string(message) + "\n");
}

// Keeps the value only when the option was given.
CLI::Option* optional_value(CLI::App& command, const std::string& names,
                            std::optional<std::string>& out, const std::string& help) {
  // CLI11 calls the function only for an option that was present, so `out` stays empty otherwise
  // and commands can tell "not given" from a given value. `out` is captured by reference and must
  // live until parsing ends.
  return command.add_option_function<std::string>(
      names, [&out](const std::string& value) { out = value; }, help);
}

// A file-system path, taken as given; the command checks it where it must.
CLI::Option* optional_path(CLI::App& command, const std::string& names,
                           std::optional<std::string>& out, const std::string& help) {
  return optional_value(command, names, out, help)->type_name("PATH");
}

CLI::App* group(CLI::App& app, const std::string& name, const std::string& help) {
  CLI::App* sub = app.add_subcommand(name, help);
  sub->footer("");
  return sub;
}

void build(CLI::App& app, ParsedValues& values, std::function<void()>& chosen) {
  app.set_help_flag("--help", "Show this message and exit.");
  app.set_help_all_flag("");

  CLI::App* analyze_cmd =
      app.add_subcommand("analyze", "Analyze SQL and extract column-level lineage.");
  AnalyzeOptions& a = values.analyze;
  analyze_cmd->add_option("-d,--dialect", a.dialect, "SQL dialect: mysql | pg | auto")->required();
  optional_value(*analyze_cmd, "-s,--sql", a.sql, "SQL string to analyze");
  optional_path(*analyze_cmd, "-f,--file", a.file, "SQL file to analyze");
  analyze_cmd->add_option("--format", a.format, "Output format: json | table")
      ->capture_default_str();
  optional_path(*analyze_cmd, "--db-path", a.db_path, "Path to ostrel.db (saves result)");
  optional_path(*analyze_cmd, "-c,--config", a.config, "Path to ostrel.toml config file");
  analyze_cmd->add_option("-p,--project", a.project, "Project name for storage")
      ->capture_default_str();
  // Runs during parsing and only records what to do. The captures refer to objects owned by `run`,
  // so they stay valid after `build` returns.
  analyze_cmd->callback([&] { chosen = [&] { analyze(values.analyze); }; });

  CLI::App* dialects_app = group(app, "dialects", "Manage supported SQL dialects.");
  dialects_app->add_subcommand("list", "List all registered dialect aliases.")->callback([&] {
    chosen = [] { dialects_list(); };
  });

  CLI::App* project_app = group(app, "project", "Manage projects.");
  CLI::App* create =
      project_app->add_subcommand("create", "Create a named project in the database.");
  create->add_option("name", values.project_name, "Project name")->required();
  create->add_option("-D,--description", values.description, "Project description");
  optional_path(*create, "--db-path", values.store.db_path, "Path to ostrel.db");
  optional_path(*create, "-c,--config", values.store.config, "Path to ostrel.toml");
  create->callback([&] {
    chosen = [&] { project_create(values.project_name, values.description, values.store); };
  });

  CLI::App* list = project_app->add_subcommand("list", "List all projects in a DB file.");
  optional_path(*list, "--db-path", values.store.db_path, "Path to ostrel.db");
  optional_path(*list, "-c,--config", values.store.config, "Path to ostrel.toml");
  list->callback([&] { chosen = [&] { project_list(values.store); }; });

  CLI::App* export_cmd =
      project_app->add_subcommand("export", "Export all analyses in a project to JSON.");
  ProjectExportOptions& e = values.export_options;
  export_cmd->add_option("project", e.project, "Project name to export")->required();
  export_cmd->add_option("--db-path", e.db_path, "Path to ostrel.db")
      ->required()
      ->type_name("PATH");
  export_cmd->add_option("-o,--output", e.output, "Output JSON file")
      ->required()
      ->type_name("PATH");
  export_cmd->callback([&] { chosen = [&] { project_export(values.export_options); }; });
}

// A group reached without one of its commands is a usage error, as is no command at all.
void require_command(const CLI::App& app) {
  const CLI::App& reached = reached_command(app);
  // CLI11 accepts a group on its own, so this check follows the parse. A command such as `dialects
  // list` has no subcommands and passes.
  if (!reached.get_subcommands({}).empty()) throw UsageError(reached, "Missing command.");
}

}  // namespace

int run(int argc, char** argv) {
  CLI::App app("Ostrel — column-level data lineage analysis.", "ostrel");
  ParsedValues values;
  std::function<void()> chosen;
  build(app, values, chosen);
  try {
    // CallForHelp derives from ParseError, so its handler has to come first; otherwise `--help`
    // would end with 2 and an error message.
    app.parse(argc, argv);
    require_command(app);
  } catch (const CLI::CallForHelp&) {
    console().write(app.help());
    return 0;
  } catch (const CLI::ParseError& error) {
    print_usage_error(reached_command(app), usage_error_message(app, error));
    return 2;
  } catch (const UsageError& error) {
    print_usage_error(error.command(), error.what());
    return 2;
  }
  try {
    // A command without subcommands was reached, so its callback has filled `chosen`; an empty
    // std::function would throw here.
    chosen();
    return 0;
  } catch (const CommandExit& exit) {
    // The code thrown by the command is passed on without a further message.
    return exit.code;
  } catch (const std::exception& error) {
    err_console().write("Error: " + std::string(error.what()) + "\n");
    return 1;
  }
}

}  // namespace ostrel::cli
