// The ON SCHEDULE clause of CREATE EVENT and ALTER EVENT: the schedule record.
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

using TT = sqlkit::TokenType;

namespace {

using WordList = std::vector<std::string_view>;

// These words end the whole clause. The three lists below end a single value, after which the main
// loop looks at the same word again.
const WordList kClauseEnd{"DO", "RENAME", "ENABLE", "DISABLE", "COMMENT", "BEGIN", "END", "ALTER"};
// STARTS and ENDS belong here so that EVERY 1 DAY STARTS ... keeps 1 DAY as the interval. ON stops
// a value before ON COMPLETION.
const WordList kAtEveryEnd{"DO",      "ON",     "STARTS", "ENDS", "ENABLE", "DISABLE",
                           "COMMENT", "RENAME", "BEGIN",  "END",  "ALTER"};
const WordList kStartsEnd{"DO",      "ON",     "ENDS",  "ENABLE", "DISABLE",
                          "COMMENT", "RENAME", "BEGIN", "END",    "ALTER"};
const WordList kEndsEnd{"DO",      "ON",     "STARTS", "ENABLE", "DISABLE",
                        "COMMENT", "RENAME", "BEGIN",  "END",    "ALTER"};

bool in(const sqlkit::Token& token, const WordList& words) {
  for (std::string_view w : words) {
    if (mysql::is_word(token, w)) return true;
  }
  return false;
}

// The token texts from `i` up to a semicolon or an end word, joined by blanks; `i` is left on
// the token that ended the value.
std::string read_value(mysql::Tokens tokens, std::size_t& i, const WordList& end_words) {
  std::vector<std::string> pieces;
  while (i < tokens.size() && tokens[i].token_type != TT::SEMICOLON && !in(tokens[i], end_words)) {
    pieces.push_back(tokens[i].text);
    ++i;
  }
  return text::strip(text::join(pieces, " "));
}

}  // namespace

// Finds ON SCHEDULE at or after start_i, then collects AT or EVERY with any STARTS and ENDS. EVERY
// 1 DAY ENDS x gives a periodic record with interval 1 DAY and text EVERY 1 DAY ENDS x. The result
// is empty if a semicolon comes before the clause, or if neither AT nor EVERY is found.
std::optional<protocol::EventSchedule> MysqlParser::extract_event_schedule(
    std::span<const sqlkit::Token> tokens, std::size_t start_i) {
  std::size_t i = start_i;
  for (; i < tokens.size(); ++i) {
    if (tokens[i].token_type == TT::SEMICOLON) return std::nullopt;
    if (mysql::is_word(tokens[i], "ON") && i + 1 < tokens.size() &&
        mysql::is_word(tokens[i + 1], "SCHEDULE")) {
      break;
    }
  }
  if (i >= tokens.size()) return std::nullopt;
  // Steps over ON and SCHEDULE, both of which the search has just confirmed.
  i += 2;
  std::string type;
  std::string at_value;
  std::string every_value;
  std::vector<std::string> pieces;
  while (i < tokens.size()) {
    const sqlkit::Token& token = tokens[i];
    if (in(token, kClauseEnd) || token.token_type == TT::SEMICOLON) break;
    if (mysql::is_word(token, "ON") && i + 1 < tokens.size() &&
        mysql::is_word(tokens[i + 1], "COMPLETION")) {
      break;
    }
    bool at = mysql::is_word(token, "AT");
    bool every = mysql::is_word(token, "EVERY");
    // Only the first AT or EVERY sets the type; a second one fails this test and ends the loop
    // further down.
    if ((at || every) && type.empty()) {
      type = at ? "one_time" : "periodic";
      ++i;
      std::string value = read_value(tokens, i, kAtEveryEnd);
      // The piece has to be built before the next line moves the value away.
      pieces.push_back((at ? "AT " : "EVERY ") + value);
      (at ? at_value : every_value) = std::move(value);
      continue;
    }
    if (mysql::is_word(token, "STARTS") || mysql::is_word(token, "ENDS")) {
      bool starts = mysql::is_word(token, "STARTS");
      ++i;
      // read_value leaves the index on the word that ended the value, so the loop can take STARTS
      // and ENDS in either order.
      pieces.push_back((starts ? "STARTS " : "ENDS ") +
                       read_value(tokens, i, starts ? kStartsEnd : kEndsEnd));
      continue;
    }
    if (at || every) break;
    ++i;
  }
  if (type.empty()) return std::nullopt;
  protocol::EventSchedule record{.schedule_type = type, .schedule_text = text::join(pieces, " ")};
  // An AT or EVERY without a value leaves its field unset, though the type and the schedule text
  // are still recorded.
  if (!every_value.empty()) record.schedule_interval = every_value;
  if (!at_value.empty()) record.schedule_at = at_value;
  return record;
}

}  // namespace ostrel::lineage::parser::styles
