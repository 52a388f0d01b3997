#include "ostrel/cli/console.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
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

void apply_styles(std::string& out, const std::vector<const Style*>& open) {
  out += RESET;
  for (const Style* style : open) out += style->ansi;
}

bool wants_colour(std::FILE* stream) {
  if (std::getenv("NO_COLOR") != nullptr) return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
  return isatty(fileno(stream)) != 0;
}

std::size_t width(std::string_view text) { return text::length(text); }

// A cell's lines, as str.split("\n") cuts them.
std::vector<std::string_view> lines_of(std::string_view cell) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = cell.find('\n', start);
    lines.push_back(cell.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

void append_padded(std::string& out, std::string_view text, std::size_t to, Justify justify) {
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
    for (std::size_t k = 0; k < widths[i] + 2; ++k) out += line;
  }
  out += right;
  out += '\n';
  return out;
}

// The lines of one row.
void append_row(std::string& out, const std::vector<std::string_view>& cells,
                const std::vector<TableColumn>& columns, const std::vector<std::size_t>& widths,
                std::string_view edge) {
  const std::size_t count = columns.size();
  bool one_line = true;
  for (std::size_t i = 0; i < count && one_line; ++i) {
    one_line = cells[i].find('\n') == std::string_view::npos;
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
    split.push_back(lines_of(cells[i]));
    height = std::max(height, split.back().size());
  }
  for (std::size_t line = 0; line < height; ++line) {
    out += edge;
    for (std::size_t i = 0; i < count; ++i) {
      out += ' ';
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

// The rows' cells as views, a row shorter than the header padded with empty cells.
StreamedTable streamed(const Table& table) {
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

}  // namespace

std::string render_markup(std::string_view markup, std::initializer_list<std::string_view> values,
                          bool colour) {
  std::string out;
  std::vector<const Style*> open;
  const std::string_view* value = values.begin();
  for (std::size_t at = 0; at < markup.size();) {
    const std::string_view rest = markup.substr(at);
    if (rest.starts_with("{}") && value != values.end()) {
      out += *value++;
      at += 2;
      continue;
    }
    if (const Tag tag = tag_at(rest); tag.style != nullptr) {
      if (tag.closing) {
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
  if (colour && !open.empty()) out += RESET;
  return out;
}

void render_table(const StreamedTable& table, const std::function<void(std::string_view)>& write) {
  // Pieces of about this size go out as they fill, so that a large table is never held whole.
  constexpr std::size_t kPieceSize = 1 << 20;
  const std::size_t count = table.columns.size();
  std::vector<std::string_view> cells(count);
  std::vector<std::size_t> widths;
  for (const TableColumn& column : table.columns) widths.push_back(width(column.header));
  for (std::size_t r = 0; r < table.row_count; ++r) {
    table.read_row(r, cells);
    for (std::size_t i = 0; i < count; ++i) widths[i] = std::max(widths[i], widest_line(cells[i]));
  }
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
  append_row(out, cells, table.columns, widths, "┃");
  out += border(widths, "┡", "━", "╇", "┩");
  const std::string rule = border(widths, "├", "─", "┼", "┤");
  for (std::size_t r = 0; r < table.row_count; ++r) {
    if (r > 0 && table.rules_between_rows) out += rule;
    table.read_row(r, cells);
    append_row(out, cells, table.columns, widths, "│");
    if (out.size() >= kPieceSize) {
      write(out);
      out.clear();
    }
  }
  out += border(widths, "└", "─", "┴", "┘");
  write(out);
}

std::string render_table(const Table& table) {
  std::string shown;
  render_table(streamed(table), [&shown](std::string_view piece) { shown += piece; });
  return shown;
}

Console::Console(std::FILE* stream) : stream_(stream), colour_(wants_colour(stream)) {}

void Console::print(std::string_view markup, std::initializer_list<std::string_view> values) {
  write(render_markup(markup, values, colour_) + "\n");
}

void Console::print_table(const Table& table) { print_table(streamed(table)); }

void Console::print_table(const StreamedTable& table) {
  render_table(table, [this](std::string_view piece) { write(piece); });
}

void Console::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream_);
  std::fflush(stream_);
}

Console& console() {
  static Console instance(stdout);
  return instance;
}

Console& err_console() {
  static Console instance(stderr);
  return instance;
}

}  // namespace ostrel::cli
