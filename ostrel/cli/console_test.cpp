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
  EXPECT_NE(shown.find("│ ÄÖÜ-long │  7 │\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("│ a        │ 10 │\n│ b        │    │\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("├──────────┼────┤"), std::string::npos);
  table.rules_between_rows = false;
  EXPECT_EQ(render_table(table).find("├"), std::string::npos);
}

TEST(RenderTable, ALargeTableGoesOutInPiecesThatJoinToTheWholeTable) {
  Table table{.title = "Rows", .columns = {{"key"}, {"value", Justify::RIGHT}}};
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
        cells[1] = row.size() > 1 ? std::string_view(row[1]) : "";
      }};
  std::vector<std::string> pieces;
  render_table(streamed, [&](std::string_view piece) { pieces.emplace_back(piece); });
  EXPECT_GT(pieces.size(), 1u);
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, render_table(table));
  EXPECT_NE(joined.find("│ short row │       │\n"), std::string::npos);
}

TEST(DisplayPath, ShowsThePathNormalised) {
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
