#pragma once
// A text cut into statements at the semicolons its lexical rules leave to cut, in one pass.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/cutting/cut_options.hpp"

namespace ostrel::lineage::parser::cutting {

struct Piece {
  std::string_view text;   // the statement without its semicolon, trimmed as asked
  std::size_t offset = 0;  // where its untrimmed text starts: just past the semicolon before it
};

// The statements of `text`, in order, views into it.
std::vector<Piece> cut_at_semicolons(std::string_view text, const CutOptions& options);

// The texts of the statements of `text`, copied out.
std::vector<std::string> statement_texts(std::string_view text, const CutOptions& options);

}  // namespace ostrel::lineage::parser::cutting
