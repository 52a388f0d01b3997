#pragma once
// The program's two consoles: style mark-up in message templates, colour only on a terminal that
// shows it, values inserted as they stand, and boxed tables.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::cli {

// A message template: "[red]", "[yellow]", "[green]" and "[dim]" open a style, "[/red]" and so
// on close it; each "{}" takes the next value, which is printed literally: brackets in a value
// are never read as mark-up.
std::string render_markup(std::string_view markup, std::initializer_list<std::string_view> values,
                          bool colour);

enum class Justify { LEFT, RIGHT };

struct TableColumn {
  std::string header;
  Justify justify = Justify::LEFT;
};

struct Table {
  std::string title;
  std::vector<TableColumn> columns;
  bool rules_between_rows = false;
  std::vector<std::vector<std::string>> rows{};
};

// A table whose rows are read while it is printed, for one too large to copy: `read_row` fills
// `cells` with row `r`'s texts, which stay valid until its next call; a row may be read more
// than once.
struct StreamedTable {
  std::string title;
  std::vector<TableColumn> columns;
  bool rules_between_rows = false;
  std::size_t row_count = 0;
  std::function<void(std::size_t r, std::vector<std::string_view>& cells)> read_row;
};

struct TableLayout {
  // The widest a line of the table may be, in code points; 0: as wide as its cells. A table
  // wider shrinks its widest columns first, then all evenly, and wraps their cells at spaces
  // (a word longer than its column is cut).
  std::size_t max_width = 0;
};

// The table as lines: title, box, header and rows; widths in code points, cells with line
// breaks spread over several lines; a row shorter than the header has empty cells.
std::string render_table(const Table& table, const TableLayout& layout = {});
// The same, handed to `write` in pieces as it is rendered.
void render_table(const StreamedTable& table, const std::function<void(std::string_view)>& write,
                  const TableLayout& layout = {});

// The column widths (without padding) that fit `natural` into a table of at most `max_width`.
std::vector<std::size_t> fitted_widths(std::vector<std::size_t> natural, std::size_t max_width);

class Console {
 public:
  // Colour when the stream is a terminal, TERM is not "dumb" and NO_COLOR is not set. Tables fit
  // a terminal's width (COLUMNS when set, else the terminal's own); elsewhere they keep theirs.
  explicit Console(std::FILE* stream);
  Console(std::FILE* stream, bool colour) : stream_(stream), colour_(colour) {}

  // The rendered template and a line end.
  void print(std::string_view markup, std::initializer_list<std::string_view> values = {});
  void print_table(const Table& table);
  void print_table(const StreamedTable& table);
  // Text written exactly as given.
  void write(std::string_view text);

 private:
  std::FILE* stream_;
  bool colour_;
  std::size_t table_width_ = 0;
};

Console& console();      // standard output: results and information
Console& err_console();  // standard error: errors and warnings

}  // namespace ostrel::cli
