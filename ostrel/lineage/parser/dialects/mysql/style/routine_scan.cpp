// The header scan (routine, event, server and ALTER EVENT statements, the first routine's
// parameters) and the bounds of the first routine's body.
#include <algorithm>
#include <set>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/routine_scan.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/lineage/parser/psm/body_tree.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles::mysql {

using TT = sqlkit::TokenType;

namespace {

using WordSet = std::set<std::string, std::less<>>;

const WordSet kDirections(MysqlParser::MYSQL_PARAM_DIR.begin(), MysqlParser::MYSQL_PARAM_DIR.end());
// Words that cannot be the parameter name right after a direction word; meeting one there drops
// that direction word without adding a parameter.
const WordSet kNameStops{"IN", "OUT", "INOUT", "BEGIN", "END", "NOT", "DEFAULT"};
// Attribute words that end a data type, so that in "INT NOT NULL" the type is INT.
const WordSet kTypeStops{"COMMENT",  "BEGIN",   "END",      "LANGUAGE", "DETERMINISTIC",
                         "CONTAINS", "READS",   "MODIFIES", "NOT",      "SQL",
                         "NO",       "DEFAULT", "CHARSET",  "COLLATE",  "CHARACTER"};
// Words that must not be taken for the name of a parameter written without a direction.
const WordSet kBareNameStops{
    "BEGIN", "END",      "NOT", "DEFAULT", "COMMENT", "LANGUAGE", "DETERMINISTIC", "CONTAINS",
    "READS", "MODIFIES", "SQL", "NO",      "CHARSET", "COLLATE",  "CHARACTER",     "RETURNS"};

// How far back from PROCEDURE / FUNCTION / EVENT a DEFINER clause may reach its CREATE.
constexpr std::size_t kHeaderReach = 12;

// Joins token texts until a comma, a closing parenthesis, a stop word or the end of the list. A
// parenthesised part is copied through its first ")" by the inner loop, so the comma in
// DECIMAL(10,2) does not end the type. Quoted tokens are never stop words.
std::string read_type(Tokens tokens, std::size_t j, std::size_t group_end) {
  std::string type;
  while (j < group_end) {
    const sqlkit::Token& token = tokens[j];
    if (token.token_type == TT::L_PAREN) {
      type += "(";
      for (++j; j < tokens.size(); ++j) {
        type += tokens[j].text;
        if (tokens[j].token_type == TT::R_PAREN) break;
      }
      ++j;
      continue;
    }
    if (token.token_type == TT::R_PAREN || token.text == ",") break;
    if (!is_quoted(token) && kTypeStops.contains(text::upper(token.text))) break;
    type += token.text;
    ++j;
  }
  return text::strip(type);
}

protocol::ParameterMeta parameter(std::string name, std::string direction, std::string data_type) {
  return {.name = std::move(name),
          .direction = std::move(direction),
          .data_type = std::move(data_type)};
}

}  // namespace

// Walks back from the object word to the nearest CREATE in the same statement. Directly before it,
// CREATE settles the matter; farther away, the word after CREATE must be DEFINER, OR or AGGREGATE.
// In CREATE TABLE event that word is TABLE, so the answer is no.
bool is_create_header(Tokens tokens, std::size_t i) {
  if (i == 0) return false;
  std::size_t reach = std::min(i, kHeaderReach);
  for (std::size_t back = 1; back <= reach; ++back) {
    const sqlkit::Token& token = tokens[i - back];
    if (token.token_type == TT::SEMICOLON) return false;
    if (!is_word(token, "CREATE")) continue;
    std::size_t create = i - back;
    // SHOW CREATE PROCEDURE names a routine without defining it.
    if (create >= 1 && is_word(tokens[create - 1], "SHOW")) return false;
    if (back == 1) return true;
    const sqlkit::Token& after = tokens[create + 1];
    return is_word(after, "DEFINER") || is_word(after, "OR") || is_word(after, "AGGREGATE");
  }
  return false;
}

// First finds the parenthesis matching `open`, or the end of the tokens if it is unclosed, then
// reads names at depth zero inside. "IN a INT" gives a, IN, INT; "b DECIMAL(10,2)" gives b with
// the default direction IN. Without an opening parenthesis at `open` the list is empty.
std::vector<protocol::ParameterMeta> read_parameters(Tokens tokens, std::size_t open) {
  std::vector<protocol::ParameterMeta> params;
  if (open >= tokens.size() || tokens[open].token_type != TT::L_PAREN) return params;
  std::size_t close = open + 1;
  for (int depth = 1; close < tokens.size(); ++close) {
    if (tokens[close].token_type == TT::L_PAREN) ++depth;
    if (tokens[close].token_type == TT::R_PAREN && --depth == 0) break;
  }
  int depth = 0;
  for (std::size_t i = open + 1; i < close; ++i) {
    const sqlkit::Token& token = tokens[i];
    if (token.token_type == TT::L_PAREN) ++depth;
    if (token.token_type == TT::R_PAREN) --depth;
    if (depth != 0) continue;
    // A quoted token gets an empty word, so a parameter named `in` in back-quotes is read as a
    // name and not as a direction.
    std::string tu = is_quoted(token) ? "" : text::upper(token.text);
    bool direction = (token.token_type == TT::VAR && kDirections.contains(tu)) ||
                     token.token_type == TT::IN || token.token_type == TT::OUT;
    if (direction) {
      if (i + 1 >= close) continue;
      std::string name = text::strip(tokens[i + 1].text, "`");
      if (kNameStops.contains(text::upper(name))) continue;
      params.push_back(parameter(name, tu, read_type(tokens, i + 2, close)));
      ++i;  // the name belongs to this parameter
      continue;
    }
    if ((token.token_type == TT::VAR || token.token_type == TT::IDENTIFIER) &&
        !kBareNameStops.contains(tu) && !kDirections.contains(tu)) {
      std::string type = read_type(tokens, i + 1, close);
      // A word followed at once by a comma or the closing parenthesis has no type after it, which
      // keeps the last word of a preceding type from becoming a parameter.
      if (!type.empty()) params.push_back(parameter(text::strip(token.text, "`"), "IN", type));
    }
  }
  return params;
}

// A text probe to run ahead of the token scan. Its words cover the headers scan_headers looks for,
// so a new kind of header there needs its word here.
bool may_hold_headers(std::string_view sql) {
  return preprocess::may_contain_any(sql, {"procedure", "function", "event", "server"});
}

// Walks run.tokens once, which must be filled beforehand, and ignores everything inside
// parentheses. The first routine or event that gets a name claims sp_name, and its position
// decides where the body search starts; server definitions and ALTER EVENT updates are collected
// for the whole script.
void scan_headers(MysqlRun& run) {
  Tokens tokens = run.tokens;
  int paren_depth = 0;
  std::optional<std::size_t> header_at;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const sqlkit::Token& token = tokens[i];
    if (token.token_type == TT::L_PAREN) ++paren_depth;
    if (token.token_type == TT::R_PAREN) --paren_depth;
    if (paren_depth != 0) continue;
    bool routine = token.token_type == TT::PROCEDURE || token.token_type == TT::FUNCTION;
    if (routine && is_create_header(tokens, i)) {
      // A routine whose body the grammar can read whole is passed over, so the named one may be a
      // later routine in the script.
      if (run.sp_name.empty() && !on_tree_road(run, i)) {
        std::size_t name_at = i + 1;
        run.sp_kind = token.token_type == TT::FUNCTION ? "FUNCTION" : "PROCEDURE";
        run.sp_name = dotted_name(tokens, name_at);
        if (!run.sp_name.empty()) {
          run.params = read_parameters(tokens, dotted_name_end(tokens, name_at));
          header_at = i;
        }
      }
      continue;
    }
    if (is_word(token, "SERVER") && i > 0 && is_word(tokens[i - 1], "CREATE")) {
      // A negative start means that no password was found. Otherwise the byte range is kept in
      // secret_ranges.
      std::pair<int, int> password{-1, -1};
      if (auto server = MysqlParser::extract_server_def(tokens, i, &password)) {
        run.server_defs.push_back(std::move(*server));
        if (password.first >= 0) run.secret_ranges.push_back(password);
      }
      continue;
    }
    if (is_word(token, "EVENT") && is_create_header(tokens, i)) {
      if (run.sp_name.empty()) {
        run.sp_name = dotted_name(tokens, i + 1);
        if (!run.sp_name.empty()) {
          run.sp_kind = "EVENT";
          header_at = i;
        }
      }
      // Assigned for each CREATE EVENT, even when an earlier header owns the name, so the last
      // one's result stands.
      run.event_schedule = MysqlParser::extract_event_schedule(tokens, i);
      continue;
    }
    if (is_word(token, "EVENT") && i > 0 && is_word(tokens[i - 1], "ALTER")) {
      std::string name = dotted_name(tokens, i + 1);
      if (name.empty()) continue;
      protocol::AlterEventUpdate update{.name = name};
      if (auto schedule = MysqlParser::extract_event_schedule(tokens, i)) {
        update.schedule = std::move(*schedule);
      }
      // Looks for RENAME TO within this statement alone; a semicolon or another ALTER ends the
      // search, so that the next event's new name is not credited to this one.
      for (std::size_t k = i + 1; k < tokens.size(); ++k) {
        if (is_word(tokens[k], "ALTER") || tokens[k].token_type == TT::SEMICOLON) break;
        if (is_word(tokens[k], "RENAME") && k + 1 < tokens.size() && is_word(tokens[k + 1], "TO")) {
          std::string new_name = dotted_name(tokens, k + 2);
          if (!new_name.empty()) update.rename_to = new_name;
          break;
        }
      }
      run.alter_event_updates.push_back(std::move(update));
    }
  }
  // Without a routine or event header a BEGIN ... END block (a trigger's, say) stays in the
  // working text for the grammar, so none of its statements is taken out.
  if (header_at) find_body(run, *header_at);
}

// Counts BEGIN and CASE as depth and returns at the END that brings it back to zero. In BEGIN IF a
// THEN SELECT CASE WHEN b THEN 1 END; END IF; END the depth goes 1, 2, 1, is untouched by END IF,
// and reaches 0 at the last END. An unclosed body leaves `end` unset and end_token at the token
// count.
BodyBounds find_block_body(Tokens tokens, std::size_t from, bool stop_at_semicolon) {
  BodyBounds bounds;
  int depth = 0;
  for (std::size_t i = from; i < tokens.size(); ++i) {
    const sqlkit::Token& token = tokens[i];
    if (depth == 0 && bounds.begin < 0 && stop_at_semicolon && token.token_type == TT::SEMICOLON) {
      bounds.end_token = i;
      return bounds;  // the header's statement ended without a body
    }
    if (is_block_end(token)) {
      bool companion = has_close_companion(tokens, i);
      bool closes_case = companion && is_word(tokens[i + 1], "CASE");
      if (companion) ++i;
      // END IF, END LOOP and the like close blocks that were never counted, so they must not lower
      // the depth; END CASE must, as its CASE was counted.
      if (companion && !closes_case) continue;
      if (depth > 0 && --depth == 0 && bounds.begin >= 0) {
        // `i` already stands on CASE when a companion was skipped, so one step back gives the END
        // itself.
        bounds.end_token = i - (companion ? 1 : 0);
        bounds.end = tokens[bounds.end_token].start;
        return bounds;
      }
      continue;
    }
    bool begin = is_word(token, "BEGIN") && opens_block(tokens, i);
    if (begin && depth == 0 && bounds.begin < 0) {
      // `begin` is the first byte of BEGIN and `start` the byte just after that word.
      bounds.begin = token.start;
      bounds.start = token.end + 1;
    }
    // A CASE counts only once the body is open; its plain END would otherwise be taken for the
    // body's own.
    if (begin || (is_word(token, "CASE") && bounds.begin >= 0)) ++depth;
  }
  bounds.end_token = tokens.size();
  return bounds;
}

// For "lp: BEGIN ... END lp" moves `begin` back to the label and end_token on to the closing one,
// compared without regard to case. `start` and `end` stay put, so the inner text of the body is
// unchanged.
void take_in_body_label(Tokens tokens, BodyBounds& bounds) {
  if (bounds.begin < 0 || bounds.end < 0) return;
  // The tokens run in text order: the body's first is found without a walk from the script's
  // start, which each routine of a long script would pay again.
  auto begin =
      std::lower_bound(tokens.begin(), tokens.end(), bounds.begin,
                       [](const sqlkit::Token& token, auto start) { return token.start < start; });
  if (begin != tokens.end() && begin->start != bounds.begin) begin = tokens.end();
  const auto at = static_cast<std::size_t>(begin - tokens.begin());
  if (at < 2 || tokens[at - 1].token_type != TT::COLON) return;
  const sqlkit::Token& label = tokens[at - 2];
  bounds.begin = label.start;
  const std::size_t after_end = bounds.end_token + 1;
  if (after_end < tokens.size() && tokens[after_end].token_type != TT::SEMICOLON &&
      text::upper(tokens[after_end].text) == text::upper(label.text)) {
    bounds.end_token = after_end;
  }
}

// Tells whether the compound reader accepts this routine's body as a whole. It works on local
// bounds and leaves the run untouched; a missing or unclosed body means no.
bool on_tree_road(const MysqlRun& run, std::size_t header) {
  // A script parsed a statement at a time hands the grammar no body whole.
  if (run.grammar != "custommysql" || sqlkit::parses_statement_at_a_time(run.sql)) return false;
  BodyBounds bounds = find_block_body(run.tokens, header, true);
  if (bounds.begin < 0 || bounds.end < 0) return false;
  take_in_body_label(run.tokens, bounds);
  const auto begin = static_cast<std::size_t>(bounds.begin);
  // end_token may be a closing label or "END$$"; past_end_word includes the first in full and
  // leaves the "$$" of the second out of the text tried.
  const auto end = static_cast<std::size_t>(past_end_word(run.tokens[bounds.end_token]));
  return psm::reads_compound(run.sql.substr(begin, end - begin),
                             sqlkit::Dialect::get_or_raise(run.grammar), psm::mysql_psm());
}

void find_body(MysqlRun& run, std::size_t from) {
  BodyBounds bounds = find_block_body(run.tokens, from, true);
  take_in_body_label(run.tokens, bounds);
  run.body_begin = bounds.begin;
  run.body_start = bounds.start;
  run.body_end = bounds.end;
  // Set only for a closed body, because an unclosed one has end_token equal to the token count,
  // which is no valid index.
  if (bounds.end >= 0) run.body_end_token = bounds.end_token;
  // Later routines follow the first routine's body, or its statement when it has none.
  if (bounds.end >= 0 || bounds.begin < 0) run.later_from = bounds.end_token + 1;
  // An unclosed body runs to the end of the script.
  if (run.body_start > 0 && run.body_end <= 0) run.body_end = static_cast<int>(run.sql.size());
}

}  // namespace ostrel::lineage::parser::styles::mysql
