#pragma once
// The stretches of the MySQL style's extraction, in the order the run calls them.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"

namespace ostrel::lineage::parser::styles::mysql {

// The first routine's body: cursors, handlers, control-flow parts with their conditions, and
// the data statements of every part, nested ones through the run's work list.
void walk_first_body(MysqlRun& run);

// The action of a DECLARE ... HANDLER FOR conditions action; empty when there is none.
std::string handler_action(std::string_view part, Tokens tokens);

// DECLAREd variables of the script bytes [from, to) as package-variable records of `routine`.
void read_declared_variables(MysqlRun& run, int from, int to, const std::string& routine);
// The cursor records as CursorDef nodes.
void build_cursor_nodes(MysqlRun& run);

// Procedures, functions and events after the first routine: records, statements and keys.
void scan_later_routines(MysqlRun& run);

// SELECT ... INTO into declared variables becomes edges; the rest become extra statements, each
// with its facts.
void route_statements(MysqlRun& run);

// The script with every extracted body cut out and server passwords masked.
std::string working_text(const MysqlRun& run);

}  // namespace ostrel::lineage::parser::styles::mysql
