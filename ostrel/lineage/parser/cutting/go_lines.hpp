#pragma once
// The GO batches of a T-SQL script: GO is a client command that ends a batch on a line of its own.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lineage::parser::cutting {

// How a GO line with a repeat count ("GO 5") is read.
enum class RepeatCount {
  // It ends its batch as GO does; the count runs the batch again and cuts nothing further, so
  // lineage reads the batch once.
  ends_batch,
  // It is a line of the batch like any other: the reading the T-SQL style's working text has
  // always had (what the Sybase adapter parses).
  kept_in_batch,
};

// GO alone on its line, with an optional semicolon or comment, and a repeat count as asked.
bool is_go_line(std::string_view line, RepeatCount repeat_count = RepeatCount::ends_batch);

// False only when `sql` holds no GO word, so that no line of it separates batches.
bool may_hold_go_lines(std::string_view sql);

// The texts between GO lines, each without its GO line and with its lines joined by "\n"; the
// whole script when that leaves fewer than two, except that GO lines closing the script's one
// batch end it (the batch is then the text before them). A GO line inside a literal or comment
// cuts too, as the client's line reader does.
std::vector<std::string> go_batches(std::string_view sql,
                                    RepeatCount repeat_count = RepeatCount::ends_batch);

}  // namespace ostrel::lineage::parser::cutting
