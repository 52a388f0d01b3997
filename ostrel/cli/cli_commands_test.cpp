/*
 * Runs the built program as a separate process and checks its exit codes, standard output and
 * standard error, so argument parsing, commands and storage are exercised together. Each test
 * works in its own temporary directory, which is the program's working directory; relative paths
 * in arguments and configurations therefore resolve there. Runs within one test share that
 * directory, and some tests rely on it by creating a project, saving to it and then exporting it.
 * Many messages are compared word for word, so a change of wording in the program needs a matching
 * change here.
 */
#include <string>
#include <utility>
#include <vector>

#include "ostrel/cli/cli_run_test.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/testing/temp_dir.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::cli {
namespace {

using testing::run_cli;
using namespace std::string_literals;

// GoogleTest builds a new fixture object for each test, so files and stores left by one test are
// not seen by another.
class Cli : public ::testing::Test {
 protected:
  testing::CliRun run(const std::vector<std::string>& args) { return run_cli(args, dir_.path()); }
  std::filesystem::path path(const std::string& name) const { return dir_.path() / name; }
  // Binary mode keeps the bytes as given, which the tests on line ends and encodings need. The
  // temporary stream is closed at the end of the statement, before a following run reads the file.
  void write(const std::string& name, const std::string& content) {
    std::ofstream(path(name), std::ios::binary) << content;
  }

  ostrel::test_support::TempDir dir_;
  // The program must not depend on the user's terminal settings.
  ostrel::test_support::ScopedEnv no_colour_{"NO_COLOR", "1"};
};

TEST_F(Cli, UsageErrorsPrintUsageAndEndWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string usage;  // the usage line
    std::string error;  // the error line
  };
  const std::string analyze = "Usage: ostrel analyze [OPTIONS]";
  const std::string create = "Usage: ostrel project create [OPTIONS] NAME";
  // The cases cover the root, the groups and the commands with options or arguments. The usage
  // line must belong to the command that was reached: `dialects show` reports the usage of
  // `dialects`, not that of the root.
  const std::vector<Case> cases = {
      {{}, "Usage: ostrel [OPTIONS] COMMAND [ARGS]...", "Missing command."},
      {{"project"}, "Usage: ostrel project [OPTIONS] COMMAND [ARGS]...", "Missing command."},
      {{"dialects"}, "Usage: ostrel dialects [OPTIONS] COMMAND [ARGS]...", "Missing command."},
      {{"nosuch"}, "Usage: ostrel [OPTIONS] COMMAND [ARGS]...", "No such command 'nosuch'."},
      {{"dialects", "show"},
       "Usage: ostrel dialects [OPTIONS] COMMAND [ARGS]...",
       "No such command 'show'."},
      {{"analyze", "-s", "select 1"}, analyze, "Missing option '-d' / '--dialect'."},
      {{"analyze", "-d"}, analyze, "Option '-d' / '--dialect' requires an argument."},
      {{"analyze", "-d", "mysql", "-d", "pg", "-s", "select 1"},
       analyze,
       "Option '-d' / '--dialect' was given more than once."},
      {{"analyze", "-d", "mysql", "-s", "x", "--formt", "table"},
       analyze,
       "No such option: --formt Did you mean --format?"},
      {{"analyze", "-d", "mysql", "-s", "x", "--db-pth=g.kuzu"},
       analyze,
       "No such option: --db-pth Did you mean --db-path?"},
      {{"analyze", "-d", "mysql", "-s", "x", "--db"},
       analyze,
       "No such option: --db (Possible options: --db-path, -d)"},
      // An unknown option is the first mistake even when a required one is missing too.
      {{"analyze", "--dialct", "mysql"},
       analyze,
       "No such option: --dialct Did you mean --dialect?"},
      {{"project", "create", "p", "-d", "x"}, create, "No such option: -d"},
      {{"project", "create"}, create, "Missing argument 'NAME'."},
      {{"project", "create", "a", "b", "c"}, create, "Got unexpected extra arguments (b c)"},
      {{"project", "create", "a", "b"}, create, "Got unexpected extra argument (b)"},
      {{"project", "export", "p", "-o", "x.json"},
       "Usage: ostrel project export [OPTIONS] PROJECT",
       "Missing option '--db-path'."},
      {{"project", "export", "p", "--db-path", "g.kuzu"},
       "Usage: ostrel project export [OPTIONS] PROJECT",
       "Missing option '-o' / '--output'."},
  };
  for (const Case& c : cases) {
    const auto result = run(c.args);
    EXPECT_EQ(result.code, 2) << ::testing::PrintToString(c.args);
    // Usage errors belong on standard error alone, so a caller that pipes the output receives
    // nothing.
    EXPECT_EQ(result.out, "");
    // The beginning and the end are pinned, while the hint about --help between them may change
    // without failing this test.
    EXPECT_TRUE(result.err.starts_with(c.usage + "\n")) << result.err;
    EXPECT_TRUE(result.err.ends_with("\nError: " + c.error + "\n")) << result.err;
  }
}

TEST_F(Cli, HelpEndsWithZeroAndListsTheCommandsInOrder) {
  const auto top = run({"--help"});
  EXPECT_EQ(top.code, 0);
  const auto analyze = top.out.find("analyze");
  const auto dialects = top.out.find("dialects");
  const auto project = top.out.find("project");
  EXPECT_LT(analyze, dialects);
  EXPECT_LT(dialects, project);
  // The help must not offer a completion command or option.
  EXPECT_EQ(top.out.find("completion"), std::string::npos);
  // Help for a nested command must show that command's own options: --db-path belongs to `analyze`
  // and `export`, not to the root.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"analyze", "--help"}, {"project", "export", "--help"}}) {
    const auto result = run(args);
    EXPECT_EQ(result.code, 0);
    EXPECT_NE(result.out.find("--db-path"), std::string::npos) << result.out;
  }
}

TEST_F(Cli, InputErrorsOfAnalyze) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // the whole of standard error
  };
  // Paths are shown in a normalized form: "./gone//x.sql" is reported as "gone/x.sql" and
  // "./scripts/" as "scripts". Format names are case-sensitive, so "JSON" is refused. A missing
  // configuration file ends the command before a result is printed, whereas a configuration that
  // exists but cannot be parsed only makes the save fail, as StoreSelection shows.
  const std::vector<Case> cases = {
      {{"analyze", "-d", "mysql"}, 2, "Provide --sql or --file.\n"},
      {{"analyze", "-d", "mysql", "-s", ""}, 2, "Provide --sql or --file.\n"},
      {{"analyze", "-d", "mysql", "-f", "./gone//x.sql"}, 2, "File not found: gone/x.sql\n"},
      {{"analyze", "-d", "mysql", "-f", "./scripts/"}, 2, "Is a directory: scripts\n"},
      {{"analyze", "-d", "mysql", "-s", "select 1", "--format", "xml"},
       2,
       "Unknown format: xml (choose from json, table)\n"},
      {{"analyze", "-d", "mysql", "-s", "select 1", "--format", "JSON"},
       2,
       "Unknown format: JSON (choose from json, table)\n"},
      {{"analyze", "-d", "mysql", "-s", "select 1", "-c", "none.toml"},
       2,
       "Config file not found: none.toml\n"},
  };
  // Must exist before the runs; otherwise the "./scripts/" case would report a missing file
  // instead of a directory.
  std::filesystem::create_directory(path("scripts"));
  for (const Case& c : cases) {
    const auto result = run(c.args);
    EXPECT_EQ(result.code, c.code) << ::testing::PrintToString(c.args);
    EXPECT_EQ(result.err, c.err);
    // Holds for the unknown formats too: JSON is streamed only when the format is exactly "json",
    // and the check of the name comes before anything is printed as a table.
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(Cli, UnknownDialectIsOneLineWithTheCloseMatchesFirst) {
  // The message has three shapes: one suggestion, none, and two joined by "or". "sparc" is close
  // to two names and pins their order, "spark" before "oscar".
  const std::pair<std::string, std::string> cases[] = {
      {"postgress",
       "Unknown dialect: 'postgress'. Did you mean 'postgres'? See 'ostrel-cli "
       "dialects list'.\n"},
      {"nosuch", "Unknown dialect: 'nosuch'. See 'ostrel-cli dialects list'.\n"},
      // "AUTO" is a name like any other, not the automatic choice.
      {"AUTO", "Unknown dialect: 'AUTO'. Did you mean 'auto'? See 'ostrel-cli dialects list'.\n"},
      {"sparc",
       "Unknown dialect: 'sparc'. Did you mean 'spark' or 'oscar'? See 'ostrel-cli dialects "
       "list'.\n"},
  };
  for (const auto& [dialect, message] : cases) {
    const auto result = run({"analyze", "-d", dialect, "-s", "select 1"});
    EXPECT_EQ(result.code, 2) << dialect;
    EXPECT_EQ(result.out, "");
    // Comparing the whole stream proves that the message is a single line and that no "Analysis
    // failed" follows it.
    EXPECT_EQ(result.err, message);
  }
}

TEST_F(Cli, JsonOutputIsTheAnalyzeResponse) {
  const auto result = run({"analyze", "-d", "mysql", "-s", "SELECT x, y + 1 AS z FROM t1"});
  ASSERT_EQ(result.code, 0) << result.err;
  const Json out = Json::parse(result.out);
  // The keys are collected in a vector, so the comparison pins their order as well as their names.
  std::vector<std::string> keys;
  for (const auto& [key, value] : out.items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"analysis_id", "dialect", "sql", "nodes", "edges",
                                      "relations", "warnings", "created_at", "metadata_tree"}));
  EXPECT_TRUE(result.out.starts_with("{\n  \"analysis_id\""));
  // The closing line feed is written by `analyze` after the streamed JSON.
  EXPECT_TRUE(result.out.ends_with("}\n"));
  // Becomes true when at least one edge matches. `y + 1` computes a new value, so the edge leaving
  // t1.y must be a TRANSFORM.
  bool transform = false;
  for (const Json& edge : out["edges"]) {
    transform |= edge["source_id"] == "t1.y" && edge["type"] == "TRANSFORM";
  }
  EXPECT_TRUE(transform) << result.out;
}

// The columns of the query first reach `__insert_src__` and are then matched to the target columns
// by position. The second expression has no alias and is named `_col2` after its place: t1.y ->
// __insert_src__._col2 -> t2.b. Only the step that computes `y + 1` is a TRANSFORM; the step into
// t2.b copies the value and is DIRECT.
TEST_F(Cli, InsertFromAQueryPassesThroughTheIntermediateColumns) {
  const auto result =
      run({"analyze", "-d", "mysql", "-s", "INSERT INTO t2 (a, b) SELECT x, y + 1 FROM t1"});
  ASSERT_EQ(result.code, 0) << result.err;
  std::vector<std::string> edges;
  const Json out = Json::parse(result.out);
  for (const Json& edge : out["edges"]) {
    std::string line = edge["source_id"].get<std::string>() + " -> " +
                       edge["target_id"].get<std::string>() + " " + edge["type"].get<std::string>();
    // Edges without an expression get no brackets, which is how the expected DIRECT lines are
    // written.
    if (!edge["transform_expr"].get<std::string>().empty()) {
      line += " [" + edge["transform_expr"].get<std::string>() + "]";
    }
    edges.push_back(line);
  }
  // Each expected edge is searched for on its own, so the order of the edges in the output does
  // not matter.
  for (const std::string expected :
       {"t1.x -> __insert_src__.x DIRECT", "__insert_src__.x -> t2.a DIRECT",
        "t1.y -> __insert_src__._col2 TRANSFORM [y + 1]", "__insert_src__._col2 -> t2.b DIRECT"}) {
    EXPECT_NE(std::find(edges.begin(), edges.end(), expected), edges.end()) << expected << "\n"
                                                                            << result.out;
  }
}

TEST_F(Cli, TableOutputShowsTheWholeGraph) {
  const auto result =
      run({"analyze", "-d", "mysql", "-s", "SELECT x, y + 1 AS z FROM t1", "--format", "table"});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_NE(result.out.find("Nodes ("), std::string::npos);
  EXPECT_NE(result.out.find("Edges ("), std::string::npos);
  // The bar and the space after the name tie the match to the start of a cell, so a longer name
  // such as t1.yy would not pass.
  EXPECT_NE(result.out.find("│ t1.y "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("y + 1"), std::string::npos);
  EXPECT_NE(result.out.find("1.00"), std::string::npos);
  // The Warnings heading appears only when there is something to list;
  // WarningsGiveOneAfterTheOutput checks the other side.
  EXPECT_EQ(result.out.find("Warnings"), std::string::npos);
}

// An unclosed string literal is reported as a warning inside the result, not as a failed analysis.
// Both formats still print their output, and the exit code of 1 tells a script that the result
// carries warnings.
TEST_F(Cli, WarningsGiveOneAfterTheOutput) {
  const auto table = run({"analyze", "-d", "mysql", "-s", "SELECT 'abc", "--format", "table"});
  EXPECT_EQ(table.code, 1) << table.out << table.err;
  EXPECT_NE(table.out.find("\n\nWarnings (1):\n  [WARNING] PARSE_ERROR: "), std::string::npos)
      << table.out;
  const auto json = run({"analyze", "-d", "mysql", "-s", "SELECT 'abc"});
  EXPECT_EQ(json.code, 1);
  EXPECT_EQ(Json::parse(json.out)["warnings"][0]["code"], "PARSE_ERROR");
}

// A valid INSERT comes first and a broken statement follows, in several dialects. The broken part
// may cost one warning but must not lose the lineage of the INSERT, and the exit code must be 1
// rather than the 2 of a failed analysis.
TEST_F(Cli, BadInputEndsWithOneNeverWithAFailedAnalysis) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"postgres", "SELEC a FRM t"},
      {"mysql", "SELECT key, value FROM t"},
      {"oracle", "SELEC a FRM t"},
      {"sqlite", "SELECT 1 /* never closed"},
      {"postgres", "SELECT $$ never closed"},
      {"tsql", "GRANT"},
      {"oracle", "GRANT,SELECT ON t TO u"},
  };
  for (const auto& [dialect, bad] : cases) {
    const auto result =
        run({"analyze", "-d", dialect, "-s", "INSERT INTO g SELECT a FROM s;\n" + bad});
    EXPECT_EQ(result.code, 1) << dialect << ": " << bad << "\n" << result.err;
    // After a wrong exit code the output may not be JSON, and parsing it would throw and end the
    // loop before the remaining dialects are tried.
    if (result.code != 1) continue;
    const Json out = Json::parse(result.out);
    // The one column of the INSERT gives two edges, one into the intermediate `__insert_src__` and
    // one out of it.
    EXPECT_EQ(out["edges"].size(), 2u) << dialect << ": " << bad;
    EXPECT_EQ(out["warnings"].size(), 1u) << dialect << ": " << bad;
  }
}

TEST_F(Cli, FilesAreReadAsUtf8WithUniversalNewlines) {
  // Both the pair "\r\n" and a lone "\r" must become a single "\n", so the text reported back has
  // two line feeds and no carriage return.
  write("crlf.sql", "SELECT a\r\nFROM t;\rSELECT b FROM u");
  const auto result = run({"analyze", "-d", "mysql", "-f", "crlf.sql"});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(Json::parse(result.out)["sql"], "SELECT a\nFROM t;\nSELECT b FROM u");
  // The SQL option wins and the file is not looked at.
  const auto inline_sql = run({"analyze", "-d", "mysql", "-s", "SELECT 1", "-f", "gone.sql"});
  EXPECT_EQ(inline_sql.code, 0) << inline_sql.err;

  // A byte that is not UTF-8 costs only itself: the rest is analysed, with a warning.
  write("latin1.sql", "-- caf\xe9\nINSERT INTO d SELECT a FROM t");
  const auto invalid = run({"analyze", "-d", "mysql", "-f", "latin1.sql"});
  EXPECT_EQ(invalid.code, 1) << invalid.err;
  const Json analysed = Json::parse(invalid.out);
  EXPECT_EQ(analysed["warnings"][0]["code"], "ENCODING_ERROR");
  EXPECT_EQ(analysed["edges"].size(), 2u) << invalid.out;
  // The bytes FF FE are the byte order mark of little-endian UTF-16. Each ASCII character then
  // becomes itself followed by a zero byte, so 'I' is written as 49 00. Exit code 0 shows that
  // such a file is decoded without a warning.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string_view("INSERT INTO d SELECT a FROM t")) utf16 += {c, '\0'};
  write("utf16.sql", utf16);
  const auto wide = run({"analyze", "-d", "mysql", "-f", "utf16.sql"});
  EXPECT_EQ(wide.code, 0) << wide.err;
  EXPECT_EQ(Json::parse(wide.out)["edges"].size(), 2u) << wide.out;
}

TEST_F(Cli, DialectsListHasOneRowPerAlias) {
  const auto result = run({"dialects", "list"});
  ASSERT_EQ(result.code, 0);
  EXPECT_NE(result.out.find("Supported Dialects"), std::string::npos);
  // Counts the aliases whose own row also names postgres; the four listed must all do so.
  int postgres_rows = 0;
  for (const std::string alias : {"opengauss", "pg", "postgres", "postgresql"}) {
    const std::string row = "│ " + alias + " ";
    const auto at = result.out.find(row);
    ASSERT_NE(at, std::string::npos) << alias;
    const auto line_end = result.out.find('\n', at);
    // The row is cut at its line end, so a "postgres" cell further down the table cannot satisfy
    // the search. The bool adds 1 or 0 to the count.
    postgres_rows += result.out.substr(at, line_end - at).find("│ postgres ") != std::string::npos;
  }
  EXPECT_EQ(postgres_rows, 4);
  EXPECT_LT(result.out.find("│ opengauss "), result.out.find("│ pg "));
}

// The steps build on each other and share the store T/g.kuzu: create the project, save an analysis
// into it, list it, then export it. The ASSERT checks stop the test where later steps would have
// nothing to work on.
TEST_F(Cli, ProjectsAreCreatedSavedListedAndExported) {
  const auto created = run({"project", "create", "p1", "-D", "first", "--db-path", "T/g.kuzu"});
  ASSERT_EQ(created.code, 0) << created.err;
  ASSERT_TRUE(created.out.starts_with("Project created: p1 (id=")) << created.out;
  // Creating an existing project succeeds and prints the same line, id included, so no second
  // project is made. The path is spelled "T/./g.kuzu" here and "T//g.kuzu" below, and both must
  // reach the same store.
  const auto again = run({"project", "create", "p1", "-D", "second", "--db-path", "T/./g.kuzu"});
  EXPECT_EQ(again.out, created.out);

  write("q.sql", "SELECT a FROM t");
  const auto saved =
      run({"analyze", "-d", "mysql", "-f", "q.sql", "-p", "p1", "--db-path", "T//g.kuzu"});
  ASSERT_EQ(saved.code, 0) << saved.err;
  // When a store is used, the "Saved to" line precedes the JSON on standard output. The first line
  // therefore has to be split off before the rest can be parsed.
  const auto first_line = saved.out.substr(0, saved.out.find('\n'));
  EXPECT_TRUE(first_line.starts_with("Saved to T/g.kuzu (project=p1, id=")) << first_line;
  const std::string id = Json::parse(saved.out.substr(saved.out.find('\n') + 1))["analysis_id"];
  EXPECT_EQ(first_line, "Saved to T/g.kuzu (project=p1, id=" + id + ")");

  const auto listed = run({"project", "list", "--db-path", "T/g.kuzu"});
  ASSERT_EQ(listed.code, 0);
  const auto row = listed.out.find("│ p1 ");
  ASSERT_NE(row, std::string::npos) << listed.out;
  const std::string row_text = listed.out.substr(row, listed.out.find('\n', row) - row);
  // Looks for the count of one saved analysis at the end of a cell. The blank before the 1
  // matters: without it the name cell "p1 │" would match as well.
  EXPECT_NE(row_text.find(" 1 │"), std::string::npos) << row_text;

  const auto exported = run({"project", "export", "p1", "--db-path", "T/g.kuzu", "-o", "p1.json"});
  ASSERT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(exported.out, "Exported 1 analyses to p1.json\n");
  const Json file = Json::parse(testing::read_text(path("p1.json")));
  ASSERT_EQ(file.size(), 1u);
  // The exported analysis must carry the id that the analyze run printed, which links the file to
  // the saved graph.
  EXPECT_EQ(file[0]["id"], id);
  EXPECT_TRUE(file[0].contains("metadata_tree"));

  // Written one analysis at a time, the file is the array's indented text all the same.
  ASSERT_EQ(
      run({"analyze", "-d", "mysql", "-s", "SELECT b FROM u", "-p", "p1", "--db-path", "T/g.kuzu"})
          .code,
      0);
  const auto two = run({"project", "export", "p1", "--db-path", "T/g.kuzu", "-o", "p1.json"});
  EXPECT_EQ(two.out, "Exported 2 analyses to p1.json\n");
  const std::string two_text = testing::read_text(path("p1.json"));
  // Parsing the file and writing it again with an indent of 2 must give the same bytes, so
  // separators, indentation and the lack of a final line feed are all covered.
  EXPECT_EQ(two_text, Json::parse(two_text).dump(2));
  EXPECT_EQ(Json::parse(two_text).size(), 2u);

  // An unknown project is exported as an empty list. The file still holds two analyses from the
  // run before, so "[]" also proves that old content is replaced.
  const auto none = run({"project", "export", "nobody", "--db-path", "T/g.kuzu", "-o", "p1.json"});
  EXPECT_EQ(none.out, "Exported 0 analyses to p1.json\n");
  EXPECT_EQ(testing::read_text(path("p1.json")), "[]");
}

// Follows the choice of the store from nothing configured, through stores that fail, to a working
// ostrel.toml. That file is picked up from the working directory without an option, so the order
// of the writes decides what each run sees.
TEST_F(Cli, StoreSelection) {
  // Nothing configured: analyze saves silently, the project commands refuse.
  const auto plain = run({"analyze", "-d", "mysql", "-s", "SELECT 1"});
  EXPECT_EQ(plain.code, 0);
  EXPECT_EQ(plain.err, "");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"project", "list"}, {"project", "create", "p"}}) {
    const auto result = run(args);
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "No storage backend configured. Use --db-path or --config.\n");
  }
  // A save that was asked for and failed ends the command with 2 after the result: a
  // configuration that is no TOML, a --db-path that is no store, names the store cannot keep.
  write("ostrel.toml", "[storage\n");
  write("not-a-store", "plain text");
  // The `s` suffix keeps the whole literal; a conversion from `const char*` would stop at the
  // first zero byte. The two column names differ only after that byte, so cutting them there would
  // make them equal.
  write("nul-names.sql", "INSERT INTO d SELECT \"a\0b\" AS x, \"a\0c\" AS y FROM t;\n"s);
  const std::vector<std::vector<std::string>> failed_saves = {
      {"analyze", "-d", "mysql", "-s", "SELECT 1"},
      {"analyze", "-d", "mysql", "-s", "SELECT 1", "--db-path", "not-a-store"},
      {"analyze", "-d", "postgres", "-f", "nul-names.sql", "--db-path", "T/nul.kuzu"},
  };
  for (const std::vector<std::string>& args : failed_saves) {
    const auto failed = run(args);
    EXPECT_EQ(failed.code, 2) << args.back() << "\n" << failed.err;
    // The warning goes to standard error while the JSON stays alone on standard output, so the
    // result can still be used although the exit code is 2.
    EXPECT_TRUE(failed.err.starts_with("Warning: could not save to DB: ")) << failed.err;
    EXPECT_TRUE(failed.out.starts_with("{")) << failed.out;
  }
  // The configuration is still the broken one. `project list` has no result to show, so the
  // failure ends it with 1, while `analyze` turns it into a warning and ends with 2.
  EXPECT_EQ(run({"project", "list"}).code, 1);
  // A good one names the store.
  write("ostrel.toml", "[storage]\nbackend = \"kuzu\"\n[storage.kuzu]\ndb_path = \"c/g.kuzu\"\n");
  // The message names the configuration file, since no --db-path was given. The database itself is
  // made at c/g.kuzu under the working directory, and the missing directory `c` is created with
  // it.
  const auto configured = run({"analyze", "-d", "mysql", "-s", "SELECT 1"});
  EXPECT_TRUE(configured.out.starts_with("Saved to ostrel.toml (project=default, id="))
      << configured.out << configured.err;
  EXPECT_TRUE(std::filesystem::exists(path("c/g.kuzu")));
}

// The long table and column names make the natural layout wider than the terminals tried, so each
// terminal run has to wrap. Piped output has no width to respect and serves as the reference.
TEST_F(Cli, TablesFitTheTerminalAndKeepTheirWidthWhenPiped) {
  const std::vector<std::string> args = {
      "analyze",
      "-d",
      "mysql",
      "--format",
      "table",
      "-s",
      "INSERT INTO warehouse.customer_order_summaries (customer_identifier, lifetime_value) "
      "SELECT o.customer_identifier, SUM(o.amount_in_cents) / 100.0 FROM sales.orders o "
      "GROUP BY o.customer_identifier"};
  // Length of the longest line that ends in a line feed: "ab\nabcd\n" gives 4. A count of bytes
  // would be too high, because each box-drawing character takes three bytes in UTF-8.
  auto widest = [](const std::string& text) {
    std::size_t widest = 0;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      widest = std::max(widest, text::length(std::string_view(text).substr(at, end - at)));
    }
    return widest;
  };
  const auto piped = run(args);
  ASSERT_EQ(piped.code, 0) << piped.err;
  const std::size_t natural = widest(piped.out);
  // The widest limit below is 100, so a natural width of 100 or less would let that case pass
  // without wrapping.
  ASSERT_GT(natural, 100u) << piped.out;
  struct Case {
    unsigned short columns;
    const char* columns_variable;  // COLUMNS, which wins over the terminal's own width
    std::size_t limit;
  };
  // In the last case the terminal has 60 columns but COLUMNS says 100, and the table must follow
  // the variable.
  for (const Case& c : {Case{60, nullptr, 60}, Case{80, nullptr, 80}, Case{60, "100", 100}}) {
    // Must stay in scope during the run, since the child process inherits this environment.
    ostrel::test_support::ScopedEnv columns("COLUMNS", c.columns_variable);
    const auto shown = testing::run_cli_in_terminal(args, dir_.path(), c.columns);
    EXPECT_EQ(shown.code, 0) << shown.out;
    EXPECT_LE(widest(shown.out), c.limit) << shown.out;
    // The table must also use the space it has: with a limit of 60 its widest line lies between 50
    // and 60.
    EXPECT_GE(widest(shown.out), c.limit - 10) << shown.out;
    // Wrapped, not cut: the long names are all there, in pieces.
    EXPECT_NE(shown.out.find("lifetime_v"), std::string::npos) << shown.out;
  }
}

TEST_F(Cli, BrokenConfigurationsAndStoresNameTheirPlace) {
  write("notkuzu", "not a database");
  write("broken.toml", "[storage]\nbackend = = \"kuzu\"\n");
  write("elsewhere.toml", "[storage]\nbackend = \"kuzu\"\n[storage.kuzu]\ndb_path = \"notkuzu\"\n");
  struct Case {
    std::vector<std::string> store;  // the options that choose the store
    std::string reason;
  };
  // The position 2:11 is the second equals sign in `backend = = "kuzu"`: the word takes columns 1
  // to 7 and the first sign stands in column 9. The other two cases reach the same file, once
  // through a configuration and once directly, and must give the same reason.
  const std::vector<Case> cases = {
      {{"-c", "broken.toml"}, "broken.toml:2:11: Error while parsing value: "},
      {{"-c", "elsewhere.toml"}, "Cannot open the Kuzu store at notkuzu: "},
      {{"--db-path", "notkuzu"}, "Cannot open the Kuzu store at notkuzu: "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> analyze = {"analyze", "-d", "mysql", "-s", "SELECT 1"};
    analyze.insert(analyze.end(), c.store.begin(), c.store.end());
    const auto analysed = run(analyze);
    EXPECT_EQ(analysed.code, 2);
    EXPECT_TRUE(analysed.out.starts_with("{")) << analysed.out;
    EXPECT_TRUE(analysed.err.starts_with("Warning: could not save to DB: " + c.reason))
        << analysed.err;
    // The same reason is reported by a command that cannot go on without the store, now after
    // "Error: " because it reaches the last handler of `run`.
    std::vector<std::string> list = {"project", "list"};
    list.insert(list.end(), c.store.begin(), c.store.end());
    const auto listed = run(list);
    EXPECT_NE(listed.code, 0);
    EXPECT_TRUE(listed.err.starts_with("Error: " + c.reason)) << listed.err;
  }
}

// The file name looks like the tags that the message itself uses for colour. If inserted values
// were parsed as markup, the tags would vanish and the message would name x.sql.
TEST_F(Cli, MessageValuesAreNeverReadAsMarkup) {
  const auto result = run({"analyze", "-d", "mysql", "-f", "[red]x[/red].sql"});
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.err, "File not found: [red]x[/red].sql\n");
}

}  // namespace
}  // namespace ostrel::cli
