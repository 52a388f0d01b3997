/*
 * Turns message templates and tables into text and writes it to a stdio stream. A template is
 * rendered in one pass into a single string. A table, owned or streamed, is first measured row by
 * row, then fitted to the width limit, then read again and handed out in pieces. Console ties both
 * paths to one stream; it settles colour and table width when it is built, so later changes to the
 * environment or the window size do not reach it.
 */
#include "ostrel/cli/console.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <utility>

#include "ostrel/util/text.hpp"

namespace ostrel::cli {
namespace {

struct Style {
  std::string_view name;
  std::string_view ansi;
};

constexpr std::array<Style, 4> STYLES{{
    {"red", "\x1b[31m"},
    {"yellow", "\x1b[33m"},
    {"green", "\x1b[32m"},
    {"dim", "\x1b[2m"},
}};
constexpr std::string_view RESET = "\x1b[0m";

// The style a tag at the start of `rest` opens or closes, and the tag's length.
struct Tag {
  // Null when the text starts with no known tag; render_markup then copies the bracket as it
  // stands, so "[bold]" stays visible.
  const Style* style = nullptr;
  bool closing = false;
  std::size_t length = 0;
};

Tag tag_at(std::string_view rest) {
  for (const Style& style : STYLES) {
    for (bool closing : {false, true}) {
      std::string tag = closing ? "[/" : "[";
      tag += style.name;
      tag += ']';
      if (rest.starts_with(tag)) return {&style, closing, tag.size()};
    }
  }
  return {};
}

// Begins with a reset because a style has no closing code of its own here. The styles still open
// are then written again in the order they were opened: closing green inside yellow gives reset,
// yellow.
void apply_styles(std::string& out, const std::vector<const Style*>& open) {
  out += RESET;
  for (const Style* style : open) out += style->ansi;
}

bool wants_colour(std::FILE* stream) {
  // Being set is enough, even to an empty value.
  if (std::getenv("NO_COLOR") != nullptr) return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
  return isatty(fileno(stream)) != 0;
}

std::size_t width(std::string_view text) { return text::length(text); }

// A cell's lines, as str.split("\n") cuts them.
std::vector<std::string_view> lines_of(std::string_view cell) {
  std::vector<std::string_view> lines;
  // At least one line comes out: an empty cell gives one empty line, and "a\n" gives "a" and an
  // empty line. The views point into `cell`.
  for (std::size_t start = 0;;) {
    const std::size_t end = cell.find('\n', start);
    lines.push_back(cell.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

void append_padded(std::string& out, std::string_view text, std::size_t to, Justify justify) {
  // The inner minimum keeps the unsigned subtraction from wrapping round when the text is wider
  // than `to`; such text gets no padding.
  const std::size_t fill = to - std::min(to, width(text));
  if (justify == Justify::LEFT) {
    out += text;
    out.append(fill, ' ');
  } else {
    out.append(fill, ' ');
    out += text;
  }
}

// A horizontal line of the box: left corner, one run per column, joints, right corner.
std::string border(const std::vector<std::size_t>& widths, std::string_view left,
                   std::string_view line, std::string_view joint, std::string_view right) {
  std::string out(left);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) out += joint;
    // The 2 stands for the space on either side of a cell. The run is built piece by piece because
    // a box character takes several bytes in UTF-8.
    for (std::size_t k = 0; k < widths[i] + 2; ++k) out += line;
  }
  out += right;
  out += '\n';
  return out;
}

// The first `count` code points of `text`, as bytes.
std::size_t bytes_of_code_points(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    // Bytes of the form 10xxxxxx continue a code point and are not counted. The loop stops at the
    // first byte of the code point after the last one wanted, so a cut never splits a character:
    // two code points of "ÄÖÜ" give 4. A shorter text gives its whole size.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (count-- == 0) break;
  }
  return at;
}

// `line` cut into pieces of at most `columns` code points: at spaces where it can be, through a
// word longer than that.
void wrap_line(std::string_view line, std::size_t columns, std::vector<std::string_view>& out) {
  // With no columns a piece would be empty and the loop below would never end.
  columns = std::max<std::size_t>(columns, 1);
  const std::size_t first = out.size();
  while (width(line) > columns) {
    const std::size_t limit = bytes_of_code_points(line, columns);
    // A space just past the limit ends a piece that fits whole.
    std::size_t cut = limit < line.size() && line[limit] == ' ' ? limit : line.rfind(' ', limit);
    std::size_t next = cut;
    // No space to cut at, or just one at the very start, which would give an empty piece: the word
    // is cut at the limit instead. Where a space is found, "alpha beta gamma" in 8 columns becomes
    // "alpha", "beta", "gamma", since "alpha beta" needs 10.
    if (cut == std::string_view::npos || cut == 0) {
      cut = limit;
      next = limit;
    }
    out.push_back(line.substr(0, cut));
    line.remove_prefix(next);
    while (line.starts_with(' ')) line.remove_prefix(1);
  }
  // An empty line still counts as one piece, so blank lines in a cell survive. When only trailing
  // spaces were left after the last piece, nothing is added for them.
  if (!line.empty() || out.size() == first) out.push_back(line);
}

// The lines of one row.
void append_row(std::string& out, const std::vector<std::string_view>& cells,
                const std::vector<TableColumn>& columns, const std::vector<std::size_t>& widths,
                std::string_view edge, bool shrunk) {
  const std::size_t count = columns.size();
  bool one_line = true;
  for (std::size_t i = 0; i < count && one_line; ++i) {
    // In a table that was not shrunk each column is as wide as its widest line, so only line
    // breaks can make a row taller and the cells need no second measuring.
    one_line =
        cells[i].find('\n') == std::string_view::npos && (!shrunk || width(cells[i]) <= widths[i]);
  }
  if (one_line) {
    out += edge;
    for (std::size_t i = 0; i < count; ++i) {
      out += ' ';
      append_padded(out, cells[i], widths[i], columns[i].justify);
      out += ' ';
      out += edge;
    }
    out += '\n';
    return;
  }
  std::vector<std::vector<std::string_view>> split;
  std::size_t height = 1;
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<std::string_view> lines;
    for (std::string_view line : lines_of(cells[i])) wrap_line(line, widths[i], lines);
    split.push_back(std::move(lines));
    height = std::max(height, split.back().size());
  }
  for (std::size_t line = 0; line < height; ++line) {
    out += edge;
    for (std::size_t i = 0; i < count; ++i) {
      out += ' ';
      // A cell that has run out of lines is still padded to its full width, which keeps the edges
      // to its right in place.
      append_padded(out, line < split[i].size() ? split[i][line] : std::string_view(), widths[i],
                    columns[i].justify);
      out += ' ';
      out += edge;
    }
    out += '\n';
  }
}

std::size_t widest_line(std::string_view cell) {
  if (cell.find('\n') == std::string_view::npos) return width(cell);
  std::size_t widest = 0;
  for (std::string_view line : lines_of(cell)) widest = std::max(widest, width(line));
  return widest;
}

// Python's ratio_reduce: takes `total` from `values`, each share by its ratio and at most its
// maximum, rounded half to even.
std::vector<std::size_t> ratio_reduce(std::size_t total, std::vector<std::size_t> ratios,
                                      const std::vector<std::size_t>& maximums,
                                      const std::vector<std::size_t>& values) {
  // A column with nothing to give must not count in the ratios, or the others would take too
  // little.
  for (std::size_t i = 0; i < ratios.size(); ++i) {
    if (maximums[i] == 0) ratios[i] = 0;
  }
  std::size_t total_ratio = std::accumulate(ratios.begin(), ratios.end(), std::size_t{0});
  std::vector<std::size_t> out = values;
  std::size_t remaining = total;
  for (std::size_t i = 0; i < values.size() && total_ratio > 0; ++i) {
    if (ratios[i] == 0) continue;
    // Each share is worked out from what is still to take and the ratios still to come, so later
    // columns make up for earlier rounding. Taking 3 from {7, 7}: 1.5 rounds to 2, then the
    // remaining 1 comes from the second, giving {5, 6}.
    const double share = static_cast<double>(ratios[i]) * static_cast<double>(remaining) /
                         static_cast<double>(total_ratio);
    const std::size_t taken =
        std::min(maximums[i], static_cast<std::size_t>(std::nearbyint(share)));
    out[i] = values[i] - taken;
    remaining -= taken;
    total_ratio -= ratios[i];
  }
  return out;
}

// The rows' cells as views, a row shorter than the header padded with empty cells.
StreamedTable streamed(const Table& table) {
  // The row reader refers to `table` and hands out views of its strings, so `table` must outlive
  // the result.
  return {.title = table.title,
          .columns = table.columns,
          .rules_between_rows = table.rules_between_rows,
          .row_count = table.rows.size(),
          .read_row = [&table](std::size_t r, std::vector<std::string_view>& cells) {
            const std::vector<std::string>& row = table.rows[r];
            for (std::size_t i = 0; i < cells.size(); ++i) {
              cells[i] = i < row.size() ? std::string_view(row[i]) : std::string_view();
            }
          }};
}

std::size_t terminal_width(std::FILE* stream) {
  // Zero means no limit to render_table: a file or pipe gets the table at its natural width.
  if (isatty(fileno(stream)) == 0) return 0;
  if (const char* columns = std::getenv("COLUMNS"); columns != nullptr) {
    char* end = nullptr;
    const long value = std::strtol(columns, &end, 10);
    // COLUMNS counts only when the whole value reads as a positive number; "80x" or "0" falls
    // through to the size the terminal reports, and to 80 when it reports none.
    if (end != columns && *end == '\0' && value > 0) return static_cast<std::size_t>(value);
  }
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

std::vector<std::size_t> fitted_widths(std::vector<std::size_t> widths, std::size_t max_width) {
  const std::size_t count = widths.size();
  const std::size_t frame = 3 * count + 1;  // the edges and each cell's padding
  // Leaves at least one code point per column, so a table whose frame alone passes `max_width`
  // comes out wider than asked. The comparison also keeps the unsigned subtraction from wrapping
  // round.
  const std::size_t room = std::max(max_width > frame ? max_width - frame : 0, count);
  auto total = [&widths] { return std::accumulate(widths.begin(), widths.end(), std::size_t{0}); };
  // The widest columns first, down to the next widest, until the table fits.
  while (total() > room) {
    const std::size_t widest = *std::max_element(widths.begin(), widths.end());
    std::size_t second = 0;
    for (std::size_t w : widths) {
      if (w != widest) second = std::max(second, w);
    }
    if (widest == second) break;
    std::vector<std::size_t> ratios;
    for (std::size_t w : widths) ratios.push_back(w == widest ? 1 : 0);
    const std::size_t excess = total() - room;
    // The cap stops the widest columns at the next widest, which then joins them in the next
    // round. {30, 10, 5} with room for 15 goes to {10, 10, 5} and then to {5, 5, 5}.
    widths = ratio_reduce(
        excess, ratios, std::vector<std::size_t>(count, std::min(excess, widest - second)), widths);
  }
  // Then every column evenly, none below one.
  if (total() > room) {
    std::vector<std::size_t> spare;
    for (std::size_t w : widths) spare.push_back(w > 0 ? w - 1 : 0);
    widths = ratio_reduce(total() - room, std::vector<std::size_t>(count, 1), spare, widths);
  }
  return widths;
}

std::string render_markup(std::string_view markup, std::initializer_list<std::string_view> values,
                          bool colour) {
  std::string out;
  std::vector<const Style*> open;
  const std::string_view* value = values.begin();
  for (std::size_t at = 0; at < markup.size();) {
    const std::string_view rest = markup.substr(at);
    // A value goes straight to the output and is not scanned again, which is what keeps its
    // brackets literal. A "{}" with no value left is copied as text, and values left over are
    // dropped.
    if (rest.starts_with("{}") && value != values.end()) {
      out += *value++;
      at += 2;
      continue;
    }
    if (const Tag tag = tag_at(rest); tag.style != nullptr) {
      if (tag.closing) {
        // Searched from the back, so the innermost opening of that style is the one closed;
        // `base()` of the next reverse iterator points at that same element. A closing tag with
        // nothing to close is still swallowed.
        if (const auto found = std::find(open.rbegin(), open.rend(), tag.style);
            found != open.rend()) {
          open.erase(std::next(found).base());
        }
      } else {
        open.push_back(tag.style);
      }
      if (colour) apply_styles(out, open);
      at += tag.length;
      continue;
    }
    out += markup[at++];
  }
  // A style left open would otherwise colour whatever is printed next.
  if (colour && !open.empty()) out += RESET;
  return out;
}

void render_table(const StreamedTable& table, const std::function<void(std::string_view)>& write,
                  const TableLayout& layout) {
  // Pieces of about this size go out as they fill, so that a large table is never held whole.
  constexpr std::size_t kPieceSize = 1 << 20;
  const std::size_t count = table.columns.size();
  std::vector<std::string_view> cells(count);
  std::vector<std::size_t> widths;
  for (const TableColumn& column : table.columns) widths.push_back(width(column.header));
  // The first border already needs the final widths, so all rows are read here once and again when
  // printed. `read_row` must give the same texts both times, or the columns no longer line up.
  for (std::size_t r = 0; r < table.row_count; ++r) {
    table.read_row(r, cells);
    for (std::size_t i = 0; i < count; ++i) widths[i] = std::max(widths[i], widest_line(cells[i]));
  }
  bool shrunk = false;
  if (layout.max_width > 0) {
    std::vector<std::size_t> fitted = fitted_widths(widths, layout.max_width);
    shrunk = fitted != widths;
    widths = std::move(fitted);
  }
  // The width of a whole line, used to centre the title: widths {8, 2} give 1 + 11 + 5 = 17. A
  // title wider than that starts at the left edge.
  std::size_t total = 1;
  for (std::size_t w : widths) total += w + 3;

  std::string out;
  if (!table.title.empty()) {
    const std::size_t title_width = width(table.title);
    const std::size_t indent = total > title_width ? (total - title_width) / 2 : 0;
    out += std::string(indent, ' ') + table.title + '\n';
  }
  for (std::size_t i = 0; i < count; ++i) cells[i] = table.columns[i].header;
  out += border(widths, "┏", "━", "┳", "┓");
  append_row(out, cells, table.columns, widths, "┃", shrunk);
  out += border(widths, "┡", "━", "╇", "┩");
  const std::string rule = border(widths, "├", "─", "┼", "┤");
  for (std::size_t r = 0; r < table.row_count; ++r) {
    if (r > 0 && table.rules_between_rows) out += rule;
    table.read_row(r, cells);
    append_row(out, cells, table.columns, widths, "│", shrunk);
    // Checked after a whole row, so a piece ends at a line end and may run somewhat past the size.
    if (out.size() >= kPieceSize) {
      write(out);
      out.clear();
    }
  }
  out += border(widths, "└", "─", "┴", "┘");
  // The bottom border is still held here, so this last piece is never empty; a small table goes
  // out in this one call.
  write(out);
}

std::string render_table(const Table& table, const TableLayout& layout) {
  std::string shown;
  render_table(
      streamed(table), [&shown](std::string_view piece) { shown += piece; }, layout);
  return shown;
}

Console::Console(std::FILE* stream)
    : stream_(stream), colour_(wants_colour(stream)), table_width_(terminal_width(stream)) {}

void Console::print(std::string_view markup, std::initializer_list<std::string_view> values) {
  write(render_markup(markup, values, colour_) + "\n");
}

void Console::print_table(const Table& table) { print_table(streamed(table)); }

void Console::print_table(const StreamedTable& table) {
  render_table(table, [this](std::string_view piece) { write(piece); },
               {.max_width = table_width_});
}

void Console::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream_);
  // Flushed each time so that text from the two consoles keeps its order when both show on one
  // terminal.
  std::fflush(stream_);
}

Console& console() {
  // Built at the first call, which is when the environment and the terminal are looked at.
  static Console instance(stdout);
  return instance;
}

Console& err_console() {
  static Console instance(stderr);
  return instance;
}

}  // namespace ostrel::cli
