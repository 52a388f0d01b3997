#pragma once
// Text-level readers of procedural SQL offered to the style parsers: pattern constants,
// normalisation, parentheses, cursor and variable names, block ends and comment stripping.
// Indexes count code points. The control-flow counters and the shared patterns are the
// stored-procedure scanners' own.
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/scanning/block_scanners.hpp"
#include "ostrel/lineage/parser/scanning/patterns.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser::preprocess {

using scanning::CF_CLOSE_RE;
using scanning::cf_net_change;
using scanning::CF_OPEN_RE;
using scanning::CF_START_RE;
using scanning::count_bare_ends;
using scanning::LITERAL_RE;

// name := value; (the value ends at the first semicolon).
const Regex& ASSIGN_ORACLE();
// name type [:= value]; at the start of a line.
const Regex& DECLARE_ORACLE();
// A text whose first word is SELECT, INSERT, UPDATE, DELETE, WITH, MERGE or TRUNCATE.
const Regex& DML_START_RE();
// SELECT, INSERT, UPDATE, DELETE, MERGE or TRUNCATE anywhere.
const Regex& DML_INNER_RE();
// A $$ section; group 1 is its inside.
const Regex& DOLLAR_QUOTE_RE();

// Trimmed, upper-cased, whitespace runs collapsed, no blank before "(".
std::string normalize_sql(std::string_view sql);
// The text inside the parenthesis pair opening at code point `start`, quotes not considered.
std::optional<std::string> extract_balanced_parens(std::string_view s, std::size_t start);
// The variable of "v t1 := t1(", or "".
std::string extract_first_var(std::string_view sql);
// The cursor of "CURSOR name IS", or "".
std::string extract_cursor_name(std::string_view sql);
// The code-point index just after the end of the block opened by the first BEGIN at or after
// `start`, or -1.
long find_matching_end(std::string_view text, std::size_t start = 0);
// The text without "--" and "/* */" comments; quoted text and $$ sections are kept, and a block
// comment leaves its line feeds.
std::string strip_comments(std::string_view text);

}  // namespace ostrel::lineage::parser::preprocess
