#pragma once
// SQL*Plus scripts: client directive lines (PROMPT, SPOOL, SET SERVEROUTPUT ON, COLUMN ... FORMAT)
// and the "/" lines that end statements and PL/SQL units. Like the client, a line counts as a
// directive or a terminator only where a statement may begin: not inside a literal or comment,
// not in the middle of a statement (SET col = 1 of an UPDATE, DESC of an ORDER BY) and not inside
// a PL/SQL unit before its "/" line (EXIT WHEN of a loop).
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lineage::parser::oracle_text {

struct ScriptCleaning {
  // Off for a statement already cut from its script, which has lost the context that tells a
  // directive from a statement line (EXIT WHEN alone would read as the client's EXIT).
  bool drop_directives = true;
  // Also removes the outer-join marker "(+)" from the code (never from literals or comments).
  bool remove_outer_join_markers = false;
};

// `sql` without its directive lines (each with its line break); every other byte stays unless
// `options` asks for the markers to go.
std::string strip_sqlplus_lines(std::string_view sql, ScriptCleaning options = {});

// The stripped, non-empty pieces of `sql` between its "/" terminator lines, in text order.
std::vector<std::string> split_slash_batches(std::string_view sql);

// The same batches with their directive lines dropped: what the adapter reads.
std::vector<std::string> cleaned_slash_batches(std::string_view sql);

// `statement`, cut from its script already, without the outer-join markers of its code.
std::string remove_outer_join_markers(std::string_view statement);

// Whether `line` is a client directive by its first word (for SET, by its option word).
bool is_sqlplus_directive(std::string_view line);

}  // namespace ostrel::lineage::parser::oracle_text
