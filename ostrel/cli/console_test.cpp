/*
 * Pins down the exact text that the mark-up, table, width and path helpers return, mostly through
 * lists of cases that name the input when they fail. Colour and maximum width are passed in as
 * arguments and no Console is built, so the results do not depend on the terminal or environment
 * the tests run in.
 */
#include "ostrel/cli/console.hpp"

#include <gtest/gtest.h>

#include "ostrel/cli/commands.hpp"

namespace ostrel::cli {
namespace {

TEST(RenderMarkup, TagsBecomeColourOrNothingAndValuesStayLiteral) {
  struct Case {
    std::string markup;
    std::vector<std::string> values;
    bool colour;
    std::string shown;
  };
  // The coloured cases start with a reset because each tag writes the whole style state anew; in
  // the nested one, yellow is therefore written again after green closes.
  const std::vector<Case> cases = {
      {"[red]File not found:[/red] {}", {"a.sql"}, false, "File not found: a.sql"},
      {"[red]File not found:[/red] {}",
       {"a.sql"},
       true,
       "\x1b[0m\x1b[31mFile not found:\x1b[0m a.sql"},
      {"[dim]Saved to {} (id={})[/dim]",
       {"[green]x", "[/dim]"},
       false,
       "Saved to [green]x (id=[/dim])"},
      {"  [{}] {}: {}", {"WARNING", "C", "m"}, false, "  [WARNING] C: m"},
      {"[bold]kept[/bold] {}", {"{}"}, false, "[bold]kept[/bold] {}"},
      {"[yellow]a [green]b[/green] c[/yellow]",
       {},
       true,
       "\x1b[0m\x1b[33ma \x1b[0m\x1b[33m\x1b[32mb\x1b[0m\x1b[33m c\x1b[0m"},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> views(c.values.begin(), c.values.end());
    std::string shown;
    // An initializer_list cannot be built from a vector whose length is known only at run time, so
    // each count is spelled out. The default branch reads three values; a case with more needs a
    // branch of its own.
    switch (views.size()) {
      case 0:
        shown = render_markup(c.markup, {}, c.colour);
        break;
      case 1:
        shown = render_markup(c.markup, {views[0]}, c.colour);
        break;
      case 2:
        shown = render_markup(c.markup, {views[0], views[1]}, c.colour);
        break;
      default:
        shown = render_markup(c.markup, {views[0], views[1], views[2]}, c.colour);
    }
    EXPECT_EQ(shown, c.shown) << c.markup;
  }
}

TEST(RenderTable, WidthsCountCodePointsAndRulesAreOptional) {
  Table table{.title = "T",
              .columns = {{"name"}, {"n", Justify::RIGHT}},
              .rules_between_rows = true,
              .rows = {{"ÄÖÜ-long", "7"}, {"a\nb", "10"}}};
  const std::string shown = render_table(table);
  // "ÄÖÜ-long" is 8 code points but 11 bytes; counting bytes would make the column three too wide.
  EXPECT_NE(shown.find("│ ÄÖÜ-long │  7 │\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("│ a        │ 10 │\n│ b        │    │\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("├──────────┼────┤"), std::string::npos);
  table.rules_between_rows = false;
  // This corner occurs only in the rules between rows; the line under the header starts with
  // another one.
  EXPECT_EQ(render_table(table).find("├"), std::string::npos);
}

TEST(RenderTable, ALargeTableGoesOutInPiecesThatJoinToTheWholeTable) {
  Table table{.title = "Rows", .columns = {{"key"}, {"value", Justify::RIGHT}}};
  // Enough rows to pass the piece size of 1,048,576 bytes: about 45,700 lines of 28 bytes each
  // come to some 1.28 million.
  for (int i = 0; i < 40000; ++i) {
    table.rows.push_back({"k" + std::to_string(i), i % 7 == 0 ? "x\ny" : std::to_string(i)});
  }
  table.rows.push_back({"short row"});
  const StreamedTable streamed{
      .title = table.title,
      .columns = table.columns,
      .row_count = table.rows.size(),
      .read_row = [&](std::size_t r, std::vector<std::string_view>& cells) {
        const auto& row = table.rows[r];
        cells[0] = row[0];
        // Streamed rows are not padded for the caller, so the reader itself supplies the empty
        // cell of the short row.
        cells[1] = row.size() > 1 ? std::string_view(row[1]) : "";
      }};
  std::vector<std::string> pieces;
  render_table(streamed, [&](std::string_view piece) { pieces.emplace_back(piece); });
  // Without this the comparison below would also pass for a table written in one go.
  EXPECT_GT(pieces.size(), 1u);
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, render_table(table));
  EXPECT_NE(joined.find("│ short row │       │\n"), std::string::npos);
}

TEST(FittedWidths, TheWidestColumnsGiveWayFirstThenAllEvenly) {
  struct Case {
    std::vector<std::size_t> natural;
    std::size_t max_width;  // of a whole line: each column adds 3, the line 1
    std::vector<std::size_t> fitted;
  };
  // In the {7, 7} case the frame takes 7 of 18, leaving 11, so 3 must go: 1.5 rounds to 2 and the
  // second column gives 1. In the last case the frame alone is wider than the limit, and one code
  // point per column is kept.
  const std::vector<Case> cases = {
      {{10, 4}, 100, {10, 4}},
      {{10, 4}, 21, {10, 4}},          // exactly the natural width
      {{30, 10, 5}, 40, {15, 10, 5}},  // only the widest shrinks
      {{20, 20, 5}, 35, {10, 10, 5}},  // the two widest share the cut
      {{12, 12, 12}, 19, {3, 3, 3}},   // all alike: evenly
      {{7, 7}, 18, {5, 6}},            // a half share rounds to even
      {{5, 5}, 5, {1, 1}},             // never below one column
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitted_widths(c.natural, c.max_width), c.fitted)
        << ::testing::PrintToString(c.natural) << " in " << c.max_width;
  }
}

TEST(RenderTable, AShrunkColumnWrapsItsCellsAtSpacesAndCutsLongWords) {
  struct Case {
    std::string cell;
    std::size_t max_width;
    std::string body;  // the rows' lines
  };
  // One column's frame takes 4, so a limit of 12 leaves 8 for the text and 10 leaves 6.
  const std::vector<Case> cases = {
      {"alpha beta gamma", 12, "│ alpha    │\n│ beta     │\n│ gamma    │\n"},
      {"abcdefghijkl", 12, "│ abcdefgh │\n│ ijkl     │\n"},
      {"ÄÖÜäöüßéèê", 10, "│ ÄÖÜäöü │\n│ ßéèê   │\n"},
      {"alpha beta gamma", 0, "│ alpha beta gamma │\n"},  // no limit: the natural width
  };
  for (const Case& c : cases) {
    const std::string shown = render_table(
        Table{.title = "", .columns = {{"name"}}, .rows = {{c.cell}}}, {.max_width = c.max_width});
    // The body lies between the header's lower right corner and the bottom border; the corner's
    // length is taken in bytes, as find counts them.
    const std::size_t start = shown.find("┩\n") + std::string("┩\n").size();
    const std::size_t end = shown.find("└");
    EXPECT_EQ(shown.substr(start, end - start), c.body) << shown;
  }
}

TEST(DisplayPath, ShowsThePathNormalised) {
  // ".." stays because "a/../b" need not be "b" when "a" is a symbolic link.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"T/g.kuzu", "T/g.kuzu"},
      {"T//./g.kuzu", "T/g.kuzu"},
      {"./x/", "x"},
      {"../a/../b", "../a/../b"},
      {"/abs//p", "/abs/p"},
      {"//net/p", "//net/p"},
      {"///x", "/x"},
      {".", "."},
      {"", "."},
  };
  for (const auto& [given, shown] : cases) EXPECT_EQ(display_path(given), shown) << given;
}

}  // namespace
}  // namespace ostrel::cli
