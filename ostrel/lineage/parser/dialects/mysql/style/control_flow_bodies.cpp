// Opening a control-flow part (IF, CASE, LOOP, WHILE, REPEAT, BEGIN ... END) into the statement
// lists directly inside it. Nested blocks stay whole in their body.
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

using TT = sqlkit::TokenType;
using Body = MysqlParser::Body;

// Gives the depths after token i and the index of the last token consumed, so callers must go on
// from the returned index plus one. Both depths stop at 0, so a stray closing parenthesis or END
// cannot turn them negative.
MysqlParser::Depths MysqlParser::track_depths(std::span<const sqlkit::Token> tokens, std::size_t i,
                                              int paren_depth, int block_depth) {
  const sqlkit::Token& token = tokens[i];
  if (token.token_type == TT::L_PAREN) return {i, paren_depth + 1, block_depth};
  if (token.token_type == TT::R_PAREN) return {i, std::max(0, paren_depth - 1), block_depth};
  if (mysql::is_word(token, "END")) {
    int depth = std::max(0, block_depth - 1);
    // In "END IF" the IF is consumed together with END; otherwise the next call would examine it
    // as the possible start of a block.
    return {mysql::has_close_companion(tokens, i) ? i + 1 : i, paren_depth, depth};
  }
  if (mysql::opens_block(tokens, i)) return {i, paren_depth, block_depth + 1};
  return {i, paren_depth, block_depth};
}

// Moves like the overload above, but passes a nested block in one step when its end is known. If
// an IF opens at depth 1 and its END IF is at tokens 8 and 9, the result is index 9 with the depth
// still 1.
MysqlParser::Depths MysqlParser::track_depths(const mysql::Stretch& part, std::size_t i,
                                              int paren_depth, int block_depth) {
  Depths next = track_depths(part.tokens, i, paren_depth, block_depth);
  // Only a block opened inside another one is stepped over; at depth 0 the opening has to be
  // counted, as the caller is not inside a block yet.
  if (block_depth < 1 || next.block_depth != block_depth + 1) return next;
  std::optional<std::size_t> end = part.block_end(i);
  // With no known end the block is entered, and its tokens are counted one by one.
  if (!end) return next;
  return {mysql::has_close_companion(part.tokens, *end) ? *end + 1 : *end, paren_depth,
          block_depth};
}

namespace {

using BodyStretch = MysqlParser::BodyStretch;

// The body between the tokens `after` and `before` (exclusive), from byte `from`.
void add_body(std::vector<BodyStretch>& bodies, const mysql::Stretch& part, std::size_t after,
              std::size_t before, std::size_t from, std::size_t branch, bool is_else) {
  auto to = static_cast<std::size_t>(part.tokens[before].start);
  if (to < from) return;
  std::string_view body = text::strip_view(part.text.substr(from, to - from));
  // An empty body is dropped here, but the caller still counts its branch.
  if (body.empty()) return;
  // The stripped view points into part.text, so the difference of the two pointers is the byte
  // offset of the body. This holds only as long as the stripping returns a view and not a copy.
  auto begin = static_cast<std::size_t>(body.data() - part.text.data());
  bodies.push_back(
      BodyStretch{part.sub(after + 1, before, begin, begin + body.size()), branch, is_else});
}

// IF ... THEN ... [ELSEIF ... THEN ...] [ELSE ...] END IF, and CASE [operand] WHEN ... THEN ...
// [ELSE ...] END CASE: a body per branch.
std::vector<BodyStretch> branching_bodies(const mysql::Stretch& part, std::size_t start_i,
                                          bool is_case) {
  enum class Mode { find_when, find_then, body };
  mysql::Tokens tokens = part.tokens;
  std::vector<BodyStretch> bodies;
  // A CASE first has to pass its operand to reach WHEN, while the condition of an IF follows at
  // once, so the search there starts with THEN.
  Mode mode = is_case ? Mode::find_when : Mode::find_then;
  int paren_depth = 0;
  int block_depth = 1;
  // Where the current branch's body starts, and the token before it; set whenever the mode is
  // body.
  std::size_t body_start = 0;
  std::size_t body_after = 0;
  std::size_t branch = 0;
  bool in_else = false;
  std::size_t i = start_i + 1;
  while (i < tokens.size()) {
    int depth_before = block_depth;
    std::optional<std::size_t> closing;
    // The index of END is kept before the step, because for "END IF" the step lands on the IF, and
    // the body has to stop before END.
    if (mysql::is_word(tokens[i], "END")) closing = i;
    MysqlParser::Depths next = MysqlParser::track_depths(part, i, paren_depth, block_depth);
    paren_depth = next.paren_depth;
    block_depth = next.block_depth;
    const sqlkit::Token& token = tokens[next.i];
    i = next.i + 1;
    // Taken after the step, so a nested block that was passed in one move is already back at depth
    // 1.
    bool top = paren_depth == 0 && block_depth == 1;
    if (mode == Mode::find_when) {
      if (top && mysql::is_word(token, "WHEN")) mode = Mode::find_then;
      continue;
    }
    if (mode == Mode::find_then) {
      if (top && mysql::is_word(token, "THEN")) {
        mode = Mode::body;
        body_start = static_cast<std::size_t>(token.end) + 1;
        body_after = next.i;
      }
      continue;
    }
    // Words inside parentheses never end a branch.
    if (paren_depth != 0) continue;
    std::string_view separator = is_case ? "WHEN" : "ELSEIF";
    if (block_depth == 1 && (mysql::is_word(token, separator) || mysql::is_word(token, "ELSE"))) {
      add_body(bodies, part, body_after, next.i, body_start, branch, in_else);
      // Counted even if add_body dropped an empty body, so the number stays the position of the
      // branch in the statement.
      ++branch;
      // The body of ELSE starts right away, while ELSEIF and WHEN bring a condition first, so the
      // search for THEN starts again.
      if (mysql::is_word(token, "ELSE")) {
        body_start = static_cast<std::size_t>(token.end) + 1;
        body_after = next.i;
        in_else = true;
      } else {
        mode = Mode::find_then;
      }
    } else if (depth_before == 1 && block_depth == 0) {
      if (closing) add_body(bodies, part, body_after, *closing, body_start, branch, in_else);
      break;
    }
  }
  return bodies;
}

// LOOP, BEGIN, WHILE ... DO and REPEAT: the one body up to the closing END.
std::vector<BodyStretch> single_body(const mysql::Stretch& part, std::size_t start_i,
                                     bool after_do) {
  // For WHILE the body starts after DO; for LOOP, REPEAT and BEGIN it starts right after the
  // keyword, which is why a REPEAT body includes its UNTIL condition.
  mysql::Tokens tokens = part.tokens;
  int paren_depth = 0;
  int block_depth = 1;
  std::optional<std::size_t> body_start;
  std::size_t body_after = start_i;
  if (!after_do) body_start = static_cast<std::size_t>(tokens[start_i].end) + 1;
  std::size_t i = start_i + 1;
  while (i < tokens.size()) {
    // Only the first DO at the top level opens the body; a later DO is part of the body, since
    // body_start is then set.
    if (after_do && !body_start && paren_depth == 0 && block_depth == 1 &&
        mysql::is_word(tokens[i], "DO")) {
      body_start = static_cast<std::size_t>(tokens[i].end) + 1;
      body_after = i;
      ++i;
      continue;
    }
    int depth_before = block_depth;
    std::size_t closing = i;
    MysqlParser::Depths next = MysqlParser::track_depths(part, i, paren_depth, block_depth);
    paren_depth = next.paren_depth;
    block_depth = next.block_depth;
    i = next.i + 1;
    if (depth_before == 1 && block_depth == 0) {
      std::vector<BodyStretch> bodies;
      // A WHILE that reaches its END without a DO has no start for a body and gives an empty list.
      if (body_start) add_body(bodies, part, body_after, closing, *body_start, 0, false);
      return bodies;
    }
  }
  // The closing END was never found, so an unfinished block gives no body.
  return {};
}

}  // namespace

std::vector<MysqlParser::BodyStretch> MysqlParser::control_flow_bodies(const mysql::Stretch& part) {
  mysql::Tokens tokens = part.tokens;
  if (tokens.empty()) return {};
  // The block word leads the part, or follows a label and its colon.
  std::size_t start_i = 0;
  // At least three tokens are needed, so that a block word can be read after the label and the
  // colon.
  if (tokens.size() > 2 && tokens[1].token_type == TT::COLON &&
      (tokens[0].token_type == TT::VAR || tokens[0].token_type == TT::IDENTIFIER)) {
    start_i = 2;
  }
  const sqlkit::Token& keyword = tokens[start_i];
  if (mysql::is_word(keyword, "IF")) return branching_bodies(part, start_i, false);
  if (mysql::is_word(keyword, "CASE")) return branching_bodies(part, start_i, true);
  // BEGIN can also start a transaction in MySQL, so it is opened only if opens_block takes it for
  // a block.
  if (mysql::is_word(keyword, "LOOP") || mysql::is_word(keyword, "REPEAT") ||
      (mysql::is_word(keyword, "BEGIN") && mysql::opens_block(tokens, start_i))) {
    return single_body(part, start_i, false);
  }
  if (mysql::is_word(keyword, "WHILE")) return single_body(part, start_i, true);
  return {};
}

// The stretches refer to the caller's text and to the local tokens, so each body's text is copied
// into a Body that outlives both.
std::vector<Body> MysqlParser::control_flow_bodies(std::string_view sql) {
  std::vector<sqlkit::Token> tokens = mysql::tokenize(sql);
  std::vector<Body> bodies;
  for (const BodyStretch& body : control_flow_bodies(mysql::whole_stretch(sql, tokens))) {
    bodies.push_back(Body{std::string(body.stretch.view()), body.branch, body.is_else});
  }
  return bodies;
}

// Keeps only the texts; as empty bodies are missing, a position in this list is not a branch
// number.
std::vector<std::string> MysqlParser::get_control_flow_bodies(std::string_view sql) {
  std::vector<std::string> texts;
  for (Body& body : control_flow_bodies(sql)) texts.push_back(std::move(body.text));
  return texts;
}

}  // namespace ostrel::lineage::parser::styles
