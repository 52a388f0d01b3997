#pragma once
// Regex-level readers of procedural block structure: no parsing, comments removed beforehand.
#include <string>
#include <string_view>

namespace ostrel::lineage::parser::scanning {

struct ControlFlowCounts {
  int closes = 0;      // closing forms (END IF, ENDLOOP, ...)
  int net_change = 0;  // as cf_net_change
  int bare_ends = 0;   // as count_bare_ends
};

// The measures of one statement, from one masking of it.
ControlFlowCounts control_flow_counts(std::string_view stmt);

// Control-flow openers minus closers of one statement; FOR ... LOOP and WHILE ... LOOP count as
// one opener. Quoted text, CASE expressions closed by a bare END, FOR UPDATE / FOR SHARE and the
// FOR of a cursor declaration or OPEN ... FOR change nothing.
int cf_net_change(std::string_view stmt);

// The text with each single- or double-quoted section (an unclosed one runs to the end) blanked
// byte for byte, so words inside literals count for nothing.
std::string blank_quoted(std::string_view stmt);

// END keywords that close a BEGIN block or an exception section rather than control flow.
int count_bare_ends(std::string_view stmt);

}  // namespace ostrel::lineage::parser::scanning
