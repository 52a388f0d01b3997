#pragma once
// Text operations on one stored routine: comments removed, the statement body found, lines
// counted, literal variables read, dynamic SQL labelled and declared cursors collected.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/lineage/source/stored_procedure/scanners/variable_context.hpp"

namespace ostrel::lineage::source::stored_procedure {

// "--" and "/* */" comments removed; quoted text and dollar-quoted runs ($$ and $tag$) kept,
// a block comment's line feeds kept so that lines keep their numbers.
std::string strip_comments(std::string_view text);

struct ExtractedBody {
  std::string body;
  std::size_t offset = 0;  // code point of the body's first character in the text
};

// The dollar-quoted body (cut to its BEGIN ... END when it opens with DECLARE), else the text
// between BEGIN and the final END; the whole text at offset 0 when there is none.
ExtractedBody extract_body(std::string_view text);

// The 1-based line of the code point at `offset`.
std::size_t line_of(std::string_view text, std::size_t offset);

// Declarations (T-SQL, MySQL, PL/SQL) then SET and := assignments, in that order of passes.
VariableContext extract_variables(std::string_view body);

// The label of the first dynamic-SQL construct the statement uses, or none.
std::optional<std::string> detect_dynamic(std::string_view stmt);

// Cursors declared before the first BEGIN as CURSOR name IS|FOR query: lower-cased name ->
// the query as the GaussDB generator writes it.
std::map<std::string, std::string> scan_cursor_definitions(std::string_view clean_body);

}  // namespace ostrel::lineage::source::stored_procedure
