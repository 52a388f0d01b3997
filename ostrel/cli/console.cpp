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

void apply(std::string& out, const std::vector<const Style*>& open) {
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

std::string padded(std::string_view text, std::size_t to, Justify justify) {
  const std::string fill(to - std::min(to, width(text)), ' ');
  return justify == Justify::LEFT ? std::string(text) + fill : fill + std::string(text);
}

std::string repeat(std::string_view piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// A horizontal line of the box: left corner, one run per column, joints, right corner.
std::string border(const std::vector<std::size_t>& widths, std::string_view left,
                   std::string_view line, std::string_view joint, std::string_view right) {
  std::string out(left);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) out += joint;
    out += repeat(line, widths[i] + 2);
  }
  out += right;
  out += '\n';
  return out;
}

std::string row_lines(const std::vector<std::string>& cells,
                      const std::vector<TableColumn>& columns,
                      const std::vector<std::size_t>& widths, std::string_view edge) {
  std::vector<std::vector<std::string>> split;
  std::size_t height = 1;
  for (const std::string& cell : cells) {
    split.push_back(text::split(cell, "\n"));
    height = std::max(height, split.back().size());
  }
  std::string out;
  for (std::size_t line = 0; line < height; ++line) {
    out += edge;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string piece = line < split[i].size() ? split[i][line] : std::string();
      out += ' ';
      out += padded(piece, widths[i], columns[i].justify);
      out += ' ';
      out += edge;
    }
    out += '\n';
  }
  return out;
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
      if (colour) apply(out, open);
      at += tag.length;
      continue;
    }
    out += markup[at++];
  }
  if (colour && !open.empty()) out += RESET;
  return out;
}

std::string render_table(const Table& table) {
  std::vector<std::size_t> widths;
  for (const TableColumn& column : table.columns) widths.push_back(width(column.header));
  for (const auto& row : table.rows) {
    for (std::size_t i = 0; i < widths.size() && i < row.size(); ++i) {
      for (const std::string& line : text::split(row[i], "\n")) {
        widths[i] = std::max(widths[i], width(line));
      }
    }
  }
  std::size_t total = 1;
  for (std::size_t w : widths) total += w + 3;

  std::string out;
  if (!table.title.empty()) {
    const std::size_t title_width = width(table.title);
    const std::size_t indent = total > title_width ? (total - title_width) / 2 : 0;
    out += std::string(indent, ' ') + table.title + '\n';
  }
  std::vector<std::string> headers;
  for (const TableColumn& column : table.columns) headers.push_back(column.header);
  out += border(widths, "┏", "━", "┳", "┓");
  out += row_lines(headers, table.columns, widths, "┃");
  out += border(widths, "┡", "━", "╇", "┩");
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    if (r > 0 && table.rules_between_rows) out += border(widths, "├", "─", "┼", "┤");
    std::vector<std::string> cells = table.rows[r];
    cells.resize(table.columns.size());
    out += row_lines(cells, table.columns, widths, "│");
  }
  out += border(widths, "└", "─", "┴", "┘");
  return out;
}

Console::Console(std::FILE* stream) : stream_(stream), colour_(wants_colour(stream)) {}

void Console::print(std::string_view markup, std::initializer_list<std::string_view> values) {
  write(render_markup(markup, values, colour_) + "\n");
}

void Console::print_table(const Table& table) { write(render_table(table)); }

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
