#pragma once
// Keeps one unreadable statement from sinking a whole script: statements cut at the semicolons
// outside literals and comments, and the ones the tokenizer cannot read left out with a warning.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"

namespace ostrel::lineage::parser::preprocess {

struct ReadableScript {
  // The script with each unreadable statement and its semicolon replaced by its line breaks
  // alone, so that the lines after it keep their numbers.
  std::string text;
  // One PARSE_ERROR per statement left out: the tokenizer's message and the statement's start.
  std::vector<ParseWarning> warnings;
};

// Leaves out every statement of `sql` that the tokenizer of the parser dialect `dialect` cannot
// read.
ReadableScript drop_unreadable_statements(std::string_view sql, std::string_view dialect);

}  // namespace ostrel::lineage::parser::preprocess
