#pragma once
// Places of parse warnings in a SQL text. Lines count from 1 and only a line feed ends one;
// columns count code points from 1; the end is exclusive.
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/lineage/models.hpp"

namespace ostrel::lineage::parser {

using WarningPosition = std::array<int, 4>;  // start line, start column, end line, end column

// Where `fragment` first occurs in `raw_sql`, or else where its first line does (the end then
// still spans the whole fragment, possibly past the text); none when neither occurs or either
// text is empty.
std::optional<WarningPosition> pos_from_sql(std::string_view fragment, std::string_view raw_sql);

// Places each PARSE_FAILED and PARSE_ERROR warning without a position on the line of `raw_sql`
// where a few distinctive words of its fragment occur; a warning that cannot be placed keeps
// none. The fragment may come from rewritten text, so it is not searched for as a whole.
void fill_warning_positions(std::vector<ParseWarning>& warnings, std::string_view raw_sql);

// The positions of the byte ranges [begin, end) of `text`, placed in one pass over it.
std::vector<WarningPosition> positions_of_ranges(
    std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& ranges);

// Places each PARSE_ERROR and PARSE_FAILED warning without a position where its fragment first
// occurs in `raw_sql`, then the rest as fill_warning_positions does. For warnings whose fragment
// is a statement's own text.
void place_statement_warnings(std::vector<ParseWarning>& warnings, std::string_view raw_sql);

}  // namespace ostrel::lineage::parser
