#pragma once
// The MySQL style's scans over the script's tokens, shared by the first routine's scan and the
// scan of later routines.
#include <cstddef>
#include <string_view>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"

namespace ostrel::lineage::parser::styles::mysql {

// Whether the PROCEDURE, FUNCTION or EVENT token at `i` belongs to a CREATE statement: CREATE
// right before it, or CREATE followed by a DEFINER clause, OR REPLACE or AGGREGATE.
bool is_create_header(Tokens tokens, std::size_t i);

// The parameter records of the parenthesised list opening at `open`.
std::vector<protocol::ParameterMeta> read_parameters(Tokens tokens, std::size_t open);

struct BodyBounds {
  int begin = -1;             // offset of the BEGIN token
  int start = -1;             // offset just after it
  int end = -1;               // offset of the END that closes it; -1 when none does
  std::size_t end_token = 0;  // the closing END, or the ";" that ended a statement without body
};

// The first BEGIN ... END block from token `from`: BEGIN and CASE open a level, END (END CASE
// too) closes one, END IF / LOOP / WHILE / REPEAT are passed over. With `stop_at_semicolon`, a
// ";" before the BEGIN means the statement has no body.
BodyBounds find_block_body(Tokens tokens, std::size_t from, bool stop_at_semicolon);
// A body written `label: BEGIN ... END label` starts at its label and ends past the label after
// its END, so that neither is left behind in the working text.
void take_in_body_label(Tokens tokens, BodyBounds& bounds);

// Whether `sql` can hold a token the header scan acts on. Every header it reads holds one of the
// words PROCEDURE, FUNCTION, EVENT or SERVER, and every record of a run hangs off a header, so
// a script without them needs no tokens at all.
bool may_hold_headers(std::string_view sql);

// Whether the grammar reads the body of the routine whose PROCEDURE or FUNCTION token stands at
// `header` into its tree, which leaves the routine to it: its header, parameters, body and all.
// Only MySQL's own grammar reads bodies so, and only in a script it parses whole.
bool on_tree_road(const MysqlRun& run, std::size_t header);

// Header scan of the whole script, then the first routine's body bounds.
void scan_headers(MysqlRun& run);
void find_body(MysqlRun& run, std::size_t from);

}  // namespace ostrel::lineage::parser::styles::mysql
