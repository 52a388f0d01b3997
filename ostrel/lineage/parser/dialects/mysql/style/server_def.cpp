// CREATE SERVER name FOREIGN DATA WRAPPER wrapper OPTIONS (...): the server record. A given
// password is recorded only as a mask.
#include <map>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

using TT = sqlkit::TokenType;

namespace {

// The mask has a fixed length, so it does not show how long the password is.
constexpr std::string_view kPasswordMask = "********";

// A quoted string is not a name: a server name in single quotes gives no record, and such a
// wrapper leaves the wrapper empty.
bool is_name(const sqlkit::Token& token) {
  return token.token_type == TT::VAR || token.token_type == TT::DOT;
}

// The range is half open: its second offset is one past the value's last byte, and it takes in the
// quotes when the token's offsets do.
struct OptionValue {
  std::string text;
  std::pair<int, int> range;  // bytes of the value in the script
};

}  // namespace

// Expects start_i at the SERVER token. Only a missing or empty name gives nullopt; a statement
// without wrapper or options still gives a record. password_range may be null and is written only
// when a PASSWORD option was read, so the caller must set it beforehand to tell the two outcomes
// apart.
std::optional<protocol::ServerDefinition> MysqlParser::extract_server_def(
    std::span<const sqlkit::Token> tokens, std::size_t start_i,
    std::pair<int, int>* password_range) {
  if (start_i + 1 >= tokens.size() || !is_name(tokens[start_i + 1])) return std::nullopt;
  std::string name = text::strip(tokens[start_i + 1].text, "`");
  if (name.empty()) return std::nullopt;
  std::string wrapper;
  std::map<std::string, OptionValue> options;
  std::size_t i = start_i + 2;
  auto read_options = [&] {
    while (i < tokens.size() && tokens[i].text != ")") {
      if (tokens[i].text == ",") {
        ++i;
        continue;
      }
      std::string key = text::upper(tokens[i].text);
      ++i;
      // A key directly followed by a comma or ")" has no value and is not stored; the loop's own
      // tests then deal with that token.
      if (i >= tokens.size() || tokens[i].text == "," || tokens[i].text == ")") continue;
      OptionValue value{{}, {tokens[i].start, tokens[i].end + 1}};
      // A string is a complete value by itself, so in `HOST 'a' PORT 2` the word PORT starts the
      // next option without a comma. Other values run to the next comma or ")", joined by blanks,
      // and the range grows with each piece.
      if (tokens[i].token_type == TT::STRING) {
        value.text = tokens[i].text;
        ++i;
      } else {
        std::vector<std::string> pieces;
        while (i < tokens.size() && tokens[i].text != "," && tokens[i].text != ")") {
          pieces.push_back(tokens[i].text);
          value.range.second = tokens[i].end + 1;
          ++i;
        }
        value.text = text::join(pieces, " ");
      }
      // Keys are in upper case, so host and HOST share one entry and the later value replaces the
      // earlier.
      options[key] = std::move(value);
    }
  };
  while (i < tokens.size()) {
    const sqlkit::Token& token = tokens[i];
    // Stopping here keeps the options of the next statement out of this record. Other unknown
    // tokens are stepped over, so the clauses may come in either order.
    if (token.token_type == TT::SEMICOLON) break;
    if (mysql::is_word(token, "FOREIGN") && i + 2 < tokens.size() &&
        mysql::is_word(tokens[i + 1], "DATA") && mysql::is_word(tokens[i + 2], "WRAPPER")) {
      i += 3;
      if (i < tokens.size() && is_name(tokens[i])) wrapper = tokens[i++].text;
      continue;
    }
    if (mysql::is_word(token, "OPTIONS")) {
      ++i;
      if (i < tokens.size() && tokens[i].text == "(") {
        ++i;
        read_options();
        if (i < tokens.size() && tokens[i].text == ")") ++i;
      }
      continue;
    }
    ++i;
  }
  protocol::ServerDefinition record{.name = name, .wrapper = wrapper};
  // An option that was not given stays nullopt, distinct from one given as an empty string.
  auto option = [&](const char* keyword) -> std::optional<std::string> {
    auto found = options.find(keyword);
    if (found == options.end()) return std::nullopt;
    return found->second.text;
  };
  record.host = option("HOST");
  record.port = option("PORT");
  record.database = option("DATABASE");
  record.user = option("USER");
  record.socket = option("SOCKET");
  record.owner = option("OWNER");
  // The password's text never enters the record; its range lets the caller cover the value in the
  // script too.
  if (auto password = options.find("PASSWORD"); password != options.end()) {
    record.password = kPasswordMask;
    if (password_range != nullptr) *password_range = password->second.range;
  }
  return record;
}

}  // namespace ostrel::lineage::parser::styles
