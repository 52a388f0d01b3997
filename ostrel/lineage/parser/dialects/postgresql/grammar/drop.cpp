// DROP of the PostgreSQL kinds sqlkit does not know: a Drop that records the kind phrase.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

// Entries are compared exactly, so they must be upper case with single spaces between words. Their
// order carries no meaning, since leading_kind tries the longer phrases first. The longest entries
// have three words, which is the limit parse_drop collects up to, so a four-word kind would need
// that limit raised as well.
constexpr std::array<std::string_view, 31> kDropKinds = {"FOREIGN DATA WRAPPER",
                                                         "TEXT SEARCH CONFIGURATION",
                                                         "TEXT SEARCH DICTIONARY",
                                                         "TEXT SEARCH PARSER",
                                                         "TEXT SEARCH TEMPLATE",
                                                         "EVENT TRIGGER",
                                                         "FOREIGN TABLE",
                                                         "OPERATOR CLASS",
                                                         "OPERATOR FAMILY",
                                                         "USER MAPPING",
                                                         "MATERIALIZED VIEW",
                                                         "AGGREGATE",
                                                         "CAST",
                                                         "COLLATION",
                                                         "CONVERSION",
                                                         "DOMAIN",
                                                         "EXTENSION",
                                                         "LANGUAGE",
                                                         "OPERATOR",
                                                         "POLICY",
                                                         "PUBLICATION",
                                                         "ROLE",
                                                         "ROUTINE",
                                                         "RULE",
                                                         "SERVER",
                                                         "STATISTICS",
                                                         "SUBSCRIPTION",
                                                         "TABLESPACE",
                                                         "TRANSFORM",
                                                         "TYPE",
                                                         "USER"};

// Matches whole phrases: "FOREIGN" alone is no kind although several entries begin with it.
bool is_drop_kind(std::string_view phrase) {
  for (std::string_view kind : kDropKinds) {
    if (kind == phrase) return true;
  }
  return false;
}

// The longest kind phrase the words begin with; empty when none.
std::string leading_kind(const std::vector<std::string>& words) {
  // Shortens the phrase from the end until it matches. For OPERATOR CLASS C it tries all three
  // words, then finds "OPERATOR CLASS" before the shorter "OPERATOR" could win.
  for (size_t n = words.size(); n > 0; --n) {
    std::vector<std::string> head(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(n));
    std::string phrase = text::join(head, " ");
    if (is_drop_kind(phrase)) return phrase;
  }
  return "";
}

}  // namespace

// The library parses first, and its result stands unless it is a Command, its sign that it could
// not read the statement. In that case the same tokens are read again from the start for a known
// kind.
Expr* CustomPostgresParser::parse_drop(bool exists) {
  int64_t start = token_index;
  Expr* library_result = PostgresParser::parse_drop(exists);
  if (library_result == nullptr || !library_result->is(exp::Command)) return library_result;
  // Both fallbacks below return the library's Command, so they must also put the cursor back where
  // the library left it, or the caller would go on from the wrong token.
  int64_t library_end = token_index;

  retreat_to(start);
  match_text_seq({"IF", "EXISTS"});
  if (!present(curr_token)) {
    retreat_to(library_end);
    return library_result;
  }
  // Three words are enough to find the longest phrase.
  std::vector<std::string> words;
  // A parenthesis ends the words: CAST (integer AS text) gives just CAST, and AGGREGATE
  // myavg(integer) gives AGGREGATE and MYAVG. Object names may be collected too, and leading_kind
  // drops them.
  while (present(curr_token) && words.size() < 3 && curr_token->token_type != TT::L_PAREN &&
         curr_token->token_type != TT::R_PAREN) {
    words.push_back(upper(curr_token->text));
    advance_cursor();
  }
  std::string kind = leading_kind(words);
  // OWNED BY r ends here, as no leading part of it is a listed kind, and stays a Command.
  if (kind.empty()) {
    retreat_to(library_end);
    return library_result;
  }
  // Consumes the object's name, CASCADE and whatever else follows, so that no token of the
  // statement is left for the caller. The node keeps the kind alone: its name is an empty
  // identifier, and exists is false even where IF EXISTS was written.
  skip_to_statement_end();
  return build(exp::Drop, {{key::this_, sqlkit::to_identifier(arena(), "")},
                           {key::kind, std::string_view(kind)},
                           {key::exists, false}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
