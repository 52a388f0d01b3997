// A table's physical attributes (TABLESPACE, PCTFREE, STORAGE (...), COMPRESS, LOGGING,
// INMEMORY, PARALLEL, ROW MOVEMENT, partitioning, ...): where and how rows are stored, which no
// lineage depends on. Each is read up to the next attribute and kept as its leading word.
#include <array>
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

using TT = sqlkit::TokenType;

// The words that open an attribute, besides NO INMEMORY, ROW STORE, COLUMN STORE and PARTITION
// BY.
constexpr std::array<std::string_view, 25> kAttributeWords = {
    "TABLESPACE",   "PCTFREE",   "PCTUSED",         "INITRANS",          "MAXTRANS",
    "STORAGE",      "COMPRESS",  "NOCOMPRESS",      "LOGGING",           "NOLOGGING",
    "INMEMORY",     "SEGMENT",   "PARALLEL",        "NOPARALLEL",        "ENABLE",
    "DISABLE",      "LOB",       "ORGANIZATION",    "MONITORING",        "NOMONITORING",
    "RESULT_CACHE", "FLASHBACK", "ROWDEPENDENCIES", "NOROWDEPENDENCIES", "FILESYSTEM_LIKE_LOGGING"};

bool is_attribute_word(std::string_view word) {
  for (std::string_view candidate : kAttributeWords) {
    if (candidate == word) return true;
  }
  return word == "NO" || word == "ROW" || word == "COLUMN" || word == "PARTITION";
}

}  // namespace

std::span<const std::string_view> CustomOracleParser::physical_attribute_words() {
  return kAttributeWords;
}

sqlkit::Expr* CustomOracleParser::parse_physical_attribute() {
  const std::string word = upper(prev_token->text);
  // The attribute ends at the next one, at the query of CREATE ... AS, or where the list it
  // stands in goes on or closes (USING INDEX TABLESPACE x inside a column list). The AS of LOB
  // (c) STORE AS ... opens the LOB's storage, not a query.
  for (int depth = 0; present(curr_token); advance_cursor()) {
    const TT type = curr_token->token_type;
    if (depth == 0) {
      if (type == TT::ALIAS && upper(prev_token->text) != "STORE") break;
      if (type == TT::COMMA || type == TT::R_PAREN) break;
      if (is_attribute_word(upper(curr_token->text))) break;
    }
    if (type == TT::L_PAREN) ++depth;
    if (type == TT::R_PAREN) --depth;
  }
  return var(word);
}

}  // namespace ostrel::lineage::parser::dialects::oracle
