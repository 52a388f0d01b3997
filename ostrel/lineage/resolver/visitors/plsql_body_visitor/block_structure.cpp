// Block openers are recognised where a statement may start, and IF, WHILE and FOR only with the
// word that ends their header (THEN, LOOP or DO) before the next semicolon: T-SQL's IF and
// WHILE have no END of their own. CASE opens anywhere, as its expression form ends with END too.
#include "ostrel/lineage/resolver/visitors/plsql_body_visitor/block_structure.hpp"

#include <initializer_list>
#include <string>
#include <string_view>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver::plsql_body {

namespace {

using sqlkit::Token;
using sqlkit::TokenType;

// Compares exactly, so both sides must be upper case; the empty entry of a quoted token matches
// none of the words.
bool is_word(const std::string& upper, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (upper == word) return true;
  }
  return false;
}

// Looks only as far as the next semicolon. For IF x = 1 SELECT 2; it meets no THEN and returns
// false, so the IF opens no block that would wait for an END.
bool header_word_before_semicolon(const std::vector<std::string>& upper,
                                  const std::vector<Token>& tokens, std::size_t from,
                                  std::initializer_list<std::string_view> words) {
  for (std::size_t i = from + 1; i < tokens.size(); ++i) {
    if (tokens[i].token_type == TokenType::SEMICOLON) return false;
    if (is_word(upper[i], words)) return true;
  }
  return false;
}

}  // namespace

BlockStructure scan_blocks(const std::vector<Token>& tokens) {
  std::size_t n = tokens.size();
  std::vector<std::string> upper(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Quoted tokens keep an empty entry, so a string or a quoted name that reads END or LOOP
    // cannot open or close a block.
    bool quoted =
        tokens[i].token_type == TokenType::STRING || tokens[i].token_type == TokenType::IDENTIFIER;
    if (!quoted) upper[i] = text::upper(tokens[i].text);
  }
  BlockStructure out{std::vector<int>(n, 0), std::vector<bool>(n, false),
                     std::vector<bool>(n, false)};
  int depth = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Stored before the word takes effect. In BEGIN IF a THEN b; END IF; END the depths are 0 for
    // BEGIN, 1 for the first IF, 2 from a up to the inner END, then 1 to the last END.
    out.depth[i] = depth;
    const std::string& word = upper[i];
    const std::string previous = i == 0 ? "" : upper[i - 1];
    // In END IF or END CASE the second word names the block just closed. CASE and BEGIN do not
    // test statement_start, so this check alone keeps them from opening a new one.
    bool after_end = previous == "END";
    bool statement_start =
        i == 0 || tokens[i - 1].token_type == TokenType::SEMICOLON ||
        tokens[i - 1].token_type == TokenType::COLON ||
        is_word(previous, {"THEN", "ELSE", "LOOP", "BEGIN", "DO", "EXCEPTION", "REPEAT", ">>"});
    bool opens = false;
    if (word == "IF") {
      opens =
          statement_start && !after_end && header_word_before_semicolon(upper, tokens, i, {"THEN"});
    } else if (word == "WHILE") {
      opens = statement_start && !after_end &&
              header_word_before_semicolon(upper, tokens, i, {"LOOP", "DO"});
    } else if (word == "FOR") {
      opens = statement_start && header_word_before_semicolon(upper, tokens, i, {"LOOP"});
    } else if (word == "LOOP" || word == "REPEAT") {
      // The LOOP that ends a WHILE or FOR header follows the header's text, not a statement start,
      // so it adds no second block and one END closes the loop.
      opens = statement_start && !after_end;
    } else if (word == "BEGIN") {
      // BEGIN before a semicolon or TRANSACTION starts a transaction, which has no matching END.
      std::string next = i + 1 < n ? upper[i + 1] : ";";
      opens = !after_end && i + 1 < n && tokens[i + 1].token_type != TokenType::SEMICOLON &&
              !is_word(next, {"TRAN", "TRANSACTION", "WORK", "DISTRIBUTED"});
    } else if (word == "CASE") {
      opens = !after_end;
    } else if (word == "END" && depth > 0) {
      // An END at depth 0 does not get here and stays unmarked, so the depth cannot fall below
      // zero.
      out.closes[i] = true;
      --depth;
      continue;
    }
    if (opens) {
      out.opens[i] = true;
      ++depth;
    }
  }
  return out;
}

}  // namespace ostrel::lineage::resolver::plsql_body
