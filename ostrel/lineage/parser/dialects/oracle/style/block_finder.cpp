// The units a script creates, found at its CREATE tokens.
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "ostrel/lineage/parser/dialects/oracle/style/unit_scan.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles {

using sqlkit::Token;
using TT = sqlkit::TokenType;

// A true answer promises no unit, since the word may stand in a string or a comment; a false one
// makes parse skip find_plsql_blocks altogether.
bool PlsqlParser::may_hold_units(std::string_view sql) {
  // The kind is read from the token's text, whatever type the tokenizer gave it.
  return preprocess::may_contain_any_word(sql, {"procedure", "function", "package", "trigger"});
}

std::vector<PlsqlBlock> PlsqlParser::find_plsql_blocks(std::string_view sql, std::string_view) {
  std::vector<Token> tokens;
  try {
    tokens = sqlkit::tokenize(sql, "oracle");
  } catch (const std::exception&) {
    // Text the tokenizer rejects yields no units, so parse passes the script on unchanged.
    return {};
  }
  std::vector<PlsqlBlock> blocks;
  const std::size_t n = tokens.size();
  std::size_t i = 0;
  while (i < n) {
    if (tokens[i].token_type != TT::CREATE) {
      ++i;
      continue;
    }
    const std::size_t j = plsql_scan::kind_index(tokens, i);
    if (j == plsql_scan::npos) {
      ++i;
      continue;
    }
    const std::string kind = text::upper(tokens[j].text);
    std::optional<PlsqlBlock> block;
    if (kind == "TRIGGER") {
      block = extract_trigger(tokens, i, j, sql);
    } else if (kind == "PROCEDURE" || kind == "FUNCTION") {
      block = extract_proc_func(tokens, i, j, sql);
    } else if (kind == "PACKAGE") {
      block = extract_package(tokens, i, j, sql);
    } else {
      i = j + 1;
      continue;
    }
    if (!block) {
      // A unit without a readable name, as in CREATE PROCEDURE (a NUMBER), is dropped and the scan
      // goes on right after its CREATE.
      ++i;
      continue;
    }
    blocks.push_back(std::move(*block));
    // Resumes after the kind word, not at the block's end, so an unclosed unit can't hide the
    // next: in CREATE PROCEDURE a CREATE PROCEDURE b, the scan goes on at a and meets the second
    // CREATE.
    i = j + 1;
  }
  return blocks;
}

}  // namespace ostrel::lineage::parser::styles
