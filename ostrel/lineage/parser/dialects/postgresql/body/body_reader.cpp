/*
 * Cuts the tokens of a PL/pgSQL body into a tree of segments that hold token indices, not text, so
 * a result means something only beside the tokens it was read from. One recursive descent moves a
 * shared position forward: a block reads its declarations, statements and handlers, and each
 * compound statement reads its own inner statements. The look-ahead helpers are const and return
 * an index; the methods that call them move the position. A syntax failure sets a flag that the
 * loops test, and the entry point then drops the partial tree, so the methods in between may
 * return empty segments after failing.
 */
#include "ostrel/lineage/parser/dialects/postgresql/body/body_reader.hpp"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::pgpl_body {
namespace {

using blocks::Segment;
using blocks::TokenSpan;
using blocks::with_spans;
using TT = sqlkit::TokenType;
using sqlkit::Token;

// Deeper nesting is left to the old reading of the body.
constexpr int kMaxNesting = 40'000;

// Words that begin a statement of SQL, which no assignment does.
const std::unordered_set<std::string>& sql_statement_words() {
  // assignment_at gives up on these first words. Without that, UPDATE t SET a = 1 would pass as an
  // assignment, since everything before its = is a plain word.
  static const std::unordered_set<std::string> words = {
      "SELECT",  "INSERT", "UPDATE",  "DELETE",  "MERGE",   "WITH",     "VALUES",     "TABLE",
      "CALL",    "OPEN",   "CREATE",  "DROP",    "ALTER",   "TRUNCATE", "LOCK",       "ANALYZE",
      "SET",     "RESET",  "GRANT",   "REVOKE",  "COMMENT", "COPY",     "NOTIFY",     "LISTEN",
      "REFRESH", "VACUUM", "CLUSTER", "REINDEX", "DISCARD", "PREPARE",  "DEALLOCATE", "SHOW"};
  return words;
}

// Statements that read and write no data, or whose reading comes later.
const std::unordered_set<std::string>& quiet_words() {
  // Tested before assignment_at, so GET DIAGNOSTICS n = ROW_COUNT stays quiet and does not become
  // an assignment to the three words before its =.
  static const std::unordered_set<std::string> words = {
      "EXIT", "CONTINUE", "RAISE",    "ASSERT", "NULL",    "CLOSE",
      "MOVE", "COMMIT",   "ROLLBACK", "GET",    "EXECUTE", "SAVEPOINT"};
  return words;
}

// Good for one read, as nothing resets the position or the failure flag. It borrows the tokens,
// which must outlive it.
class BodyReader {
 public:
  explicit BodyReader(std::span<const Token> tokens) : tokens_(tokens) {}

  std::optional<Segment> read() {
    try {
      // read_block does not skip a label itself, so its two callers do so first.
      skip_label();
      if (!at_word("DECLARE") && !at_word("BEGIN")) return std::nullopt;
      Segment body = read_block();
      while (!done() && current().token_type == TT::SEMICOLON) ++at_;
      // Both tests are needed: a failure can come at the very end of the tokens, and BEGIN NULL;
      // END; SELECT 1; reads without failure but leaves tokens over.
      if (!ok_ || !done()) return std::nullopt;
      return body;
    } catch (const blocks::TooDeep&) {
      return std::nullopt;
    }
  }

 private:
  bool done() const { return at_ >= tokens_.size(); }
  // Has no bounds check; callers test done() first.
  const Token& current() const { return tokens_[at_]; }
  // The upper-cased word of a token that is neither quoted nor a literal; "" for any other.
  std::string word(std::size_t i) const {
    // An index past the end gives "", which lets callers look ahead with word(i + 1) unchecked.
    if (i >= tokens_.size()) return "";
    const TT type = tokens_[i].token_type;
    // A quoted "end" is a name, so it must not compare equal to a keyword.
    if (type == TT::IDENTIFIER || type == TT::STRING || type == TT::HEREDOC_STRING) return "";
    return text::upper(tokens_[i].text);
  }
  bool at_word(std::string_view expected) const { return word(at_) == expected; }
  bool at_any(std::initializer_list<std::string_view> words) const {
    const std::string current_word = word(at_);
    for (std::string_view expected : words) {
      if (current_word == expected) return true;
    }
    return false;
  }
  // Only records the failure. The caller still has to return, and the reading loops stop because
  // they test ok_.
  void fail() { ok_ = false; }
  void expect_semicolon() {
    if (!done() && current().token_type == TT::SEMICOLON) {
      ++at_;
    } else {
      fail();
    }
  }

  bool text_at(std::size_t i, std::string_view expected) const {
    return i < tokens_.size() && tokens_[i].text == expected;
  }

  // <<label>>, before a block or a loop; the angle brackets may come as one token each.
  void skip_label() {
    const bool opens = text_at(at_, "<<") || (text_at(at_, "<") && text_at(at_ + 1, "<"));
    if (!opens) return;
    // The window of four tokens just fits the longest form: in < < outer > > the closing pair
    // starts at the third token after the first, and at_ moves past the fifth. If no close turns
    // up, at_ stays and the tokens are read as whatever they are.
    for (std::size_t i = at_ + 1; i < tokens_.size() && i <= at_ + 4; ++i) {
      if (text_at(i, ">>")) {
        at_ = i + 1;
        return;
      }
      if (text_at(i, ">") && text_at(i + 1, ">")) {
        at_ = i + 2;
        return;
      }
    }
  }

  // The first token from `from` on, outside parentheses and CASE ... END, that `stops` accepts;
  // the end of the tokens where there is none.
  template <class Stop>
  std::size_t find_outside(std::size_t from, Stop&& stops) const {
    // The test runs before the token changes the depth, so a search begun just after an opening
    // parenthesis can stop at the one that closes it. In IF CASE WHEN b THEN 1 END = 1 THEN, the
    // inner THEN is passed over because cases is 1 there. An END at depth zero leaves the count at
    // zero. The scan runs to the end of all tokens, so a caller with a nearer limit must compare
    // the result with it.
    int parens = 0;
    int cases = 0;
    for (std::size_t i = from; i < tokens_.size(); ++i) {
      const TT type = tokens_[i].token_type;
      if (parens == 0 && cases == 0 && stops(i)) return i;
      if (type == TT::L_PAREN || type == TT::L_BRACKET) ++parens;
      if ((type == TT::R_PAREN || type == TT::R_BRACKET) && parens > 0) --parens;
      if (type == TT::CASE) ++cases;
      if (type == TT::END && cases > 0) --cases;
    }
    return tokens_.size();
  }
  std::size_t statement_end(std::size_t from) const {
    return find_outside(from,
                        [&](std::size_t i) { return tokens_[i].token_type == TT::SEMICOLON; });
  }
  std::size_t word_outside(std::size_t from, std::string_view expected) const {
    return find_outside(from, [&](std::size_t i) { return word(i) == expected; });
  }

  // [<<label>>] [DECLARE ...] BEGIN ... [EXCEPTION ...] END [label]
  Segment read_block() {
    // Reading recurses as deep as the body nests, so the recursive paths hold a level on the
    // shared nesting_, and read turns TooDeep into an empty result.
    const blocks::NestingLevel level(nesting_, kMaxNesting);
    Segment block{.kind = Segment::Kind::Block};
    // read_declarations also stops at a further DECLARE, which this loop then takes up.
    while (at_word("DECLARE")) {
      ++at_;
      read_declarations(block.children);
    }
    if (!at_word("BEGIN")) {
      fail();
      return block;
    }
    ++at_;
    // The closing word is left unread, so the tests below can tell which one ended the list, or
    // that none did.
    read_statements(block.children, {"END", "EXCEPTION"});
    if (at_word("EXCEPTION")) {
      ++at_;
      // Handlers join the same child list, after the declarations and the statements.
      read_handlers(block.children);
    }
    if (!at_word("END")) {
      fail();
      return block;
    }
    ++at_;
    // END label; the outermost block's END may close the body without a semicolon.
    if (!done() && current().token_type != TT::SEMICOLON) ++at_;
    // The semicolon after a nested block is left to read_statement; the outermost block may have
    // none.
    return block;
  }

  void read_declarations(std::vector<Segment>& out) {
    while (ok_ && !done() && !at_word("BEGIN") && !at_word("DECLARE")) {
      if (current().token_type == TT::SEMICOLON) {
        ++at_;
        continue;
      }
      // Without a semicolon the end is the token count, and expect_semicolon then fails.
      const std::size_t end = statement_end(at_);
      out.push_back(declaration(at_, end));
      at_ = end;
      expect_semicolon();
    }
  }

  // name [CONSTANT] type [COLLATE c] [NOT NULL] [{DEFAULT | := | =} value], a cursor, or an
  // ALIAS FOR.
  Segment declaration(std::size_t first, std::size_t end) const {
    // Works on indices and leaves at_ to the caller. For v int := 1 starting at token 0, the name
    // is [0, 1), the type [1, 2) and the value [3, 4). Code that reads the segment relies on this
    // order of spans.
    const TokenSpan name{.first = first, .last = first + 1};
    std::size_t at = first + 1;
    // The ALIAS word takes the place of the type, so a check of the second span can recognise it;
    // the third span is what the name stands for.
    if (word(at) == "ALIAS" && word(at + 1) == "FOR") {
      return with_spans({.kind = Segment::Kind::Declare, .first = first, .last = end},
                        {name, {.first = at, .last = at + 1}, {.first = at + 2, .last = end}});
    }
    const std::size_t cursor =
        find_outside(at, [&](std::size_t i) { return i < end && word(i) == "CURSOR"; });
    // At most NO SCROLL stands between the name and CURSOR, so a CURSOR found further on belongs
    // to something else.
    if (cursor < end && cursor <= at + 2) return cursor_declaration(first, cursor, end);
    if (word(at) == "CONSTANT") ++at;
    const std::size_t type_end = find_outside(at, [&](std::size_t i) {
      const TT type = tokens_[i].token_type;
      return i >= end || type == TT::COLON_EQ || type == TT::EQ || word(i) == "DEFAULT" ||
             word(i) == "COLLATE" || (word(i) == "NOT" && word(i + 1) == "NULL");
    });
    // Searched separately because COLLATE or NOT NULL may come in between: in v text NOT NULL :=
    // 'x' the type ends at NOT and the value starts after :=.
    const std::size_t value = find_outside(type_end, [&](std::size_t i) {
      const TT type = tokens_[i].token_type;
      return i >= end || type == TT::COLON_EQ || type == TT::EQ || word(i) == "DEFAULT";
    });
    // With no default the search ends at or past end, and the clamp makes the value an empty span.
    const std::size_t value_first = std::min(value + 1, end);
    return with_spans({.kind = Segment::Kind::Declare, .first = first, .last = end},
                      {name,
                       {.first = at, .last = std::min(type_end, end)},
                       {.first = value_first, .last = end}});
  }

  // name [[NO] SCROLL] CURSOR [(parameters)] {FOR | IS} query
  Segment cursor_declaration(std::size_t first, std::size_t cursor, std::size_t end) const {
    std::size_t at = cursor + 1;
    // Stays empty when the cursor takes no parameters, so the query is the third span either way.
    TokenSpan params{.first = at, .last = at};
    if (at < end && tokens_[at].token_type == TT::L_PAREN) {
      // Starting after the opening parenthesis puts its partner at depth zero, while those of a
      // type such as numeric(10, 2) are skipped.
      const std::size_t close =
          find_outside(at + 1, [&](std::size_t i) { return tokens_[i].token_type == TT::R_PAREN; });
      params = {.first = at + 1, .last = std::min(close, end)};
      at = std::min(close + 1, end);
    }
    if (word(at) == "FOR" || word(at) == "IS") ++at;
    // For c CURSOR (p int) FOR SELECT a from token 0, the parameters are [3, 5) and the query
    // starts at 7.
    return with_spans({.kind = Segment::Kind::Cursor, .first = first, .last = end},
                      {{.first = first, .last = first + 1}, params, {.first = at, .last = end}});
  }

  // Statements up to one of the words that close their list.
  void read_statements(std::vector<Segment>& out, std::initializer_list<std::string_view> closing) {
    while (ok_ && !done()) {
      if (current().token_type == TT::SEMICOLON) {
        ++at_;
        continue;
      }
      // Tested before a statement is read, since read_statement would take END for the start of a
      // simple statement. The closing word is not consumed; callers check it, because the loop
      // also ends on failure or when the tokens run out.
      if (at_any(closing)) return;
      out.push_back(read_statement());
    }
  }

  void read_handlers(std::vector<Segment>& out) {
    while (ok_ && at_word("WHEN")) {
      const std::size_t then = word_outside(at_ + 1, "THEN");
      if (then >= tokens_.size()) return fail();
      // The segment's own range is the condition between WHEN and THEN; the statements become its
      // children.
      Segment handler{.kind = Segment::Kind::Handler, .first = at_ + 1, .last = then};
      at_ = then + 1;
      // WHEN ends the list because the next handler starts there. The WHENs of a CASE statement
      // inside a handler are consumed by read_case and do not show up here.
      read_statements(handler.children, {"WHEN", "END"});
      out.push_back(std::move(handler));
    }
  }

  Segment read_statement() {
    const blocks::NestingLevel level(nesting_, kMaxNesting);
    skip_label();
    // read_block stops before the semicolon, so it is taken here. IF, CASE and the loops take
    // theirs in close_with.
    if (at_word("DECLARE") || at_word("BEGIN")) {
      Segment block = read_block();
      expect_semicolon();
      return block;
    }
    if (at_word("IF")) return read_if();
    if (at_word("CASE")) return read_case();
    // A bare LOOP has an empty condition placed at the word itself.
    if (at_word("LOOP")) return read_loop({.first = at_, .last = at_}, at_);
    if (at_word("WHILE")) {
      // If there is no LOOP the index is the token count, which read_loop rejects.
      const std::size_t loop = word_outside(at_ + 1, "LOOP");
      return read_loop({.first = at_ + 1, .last = loop}, loop);
    }
    if (at_word("FOR")) return read_for();
    if (at_word("FOREACH")) {
      const std::size_t loop = word_outside(at_ + 1, "LOOP");
      // The condition is empty, and the whole head from FOREACH up to LOOP is kept as a span
      // instead.
      return read_loop({.first = loop, .last = loop}, loop, TokenSpan{.first = at_, .last = loop});
    }
    const std::size_t first = at_;
    const std::size_t end = statement_end(at_);
    Segment segment = simple_statement(first, end);
    at_ = end;
    expect_semicolon();
    return segment;
  }

  // The order of the tests matters: RETURN a = b and PERFORM a = b would both pass as assignments
  // if assignment_at came first. What no test claims is left as a Statement for the grammar.
  Segment simple_statement(std::size_t first, std::size_t end) const {
    const std::string first_word = word(first);
    if (first_word == "RETURN") {
      std::size_t value = first + 1;
      if (word(value) == "NEXT") ++value;
      if (word(value) == "QUERY") {
        // A query run from text is read with the dynamic statements.
        if (word(value + 1) == "EXECUTE") {
          return {.kind = Segment::Kind::Quiet, .first = first, .last = end};
        }
        ++value;
      }
      // The range starts after the leading words: RETURN NEXT v from token 0 gives [2, 3), and a
      // bare RETURN gives an empty range. Which form it was can still be told from the token
      // before the range.
      return {.kind = Segment::Kind::Return, .first = std::min(value, end), .last = end};
    }
    if (first_word == "PERFORM") {
      Segment perform{.kind = Segment::Kind::Statement, .first = first, .last = end};
      // PERFORM f(a) FROM t is a query apart from its first word, so that token is marked to be
      // read as SELECT.
      perform.details_to_fill().first_read_as = TT::SELECT;
      return perform;
    }
    if (first_word == "FETCH") return fetch(first, end);
    // A declared cursor opened: its query is its declaration's.
    if (first_word == "OPEN" && word_outside(first + 1, "FOR") >= end) {
      return {.kind = Segment::Kind::Quiet, .first = first, .last = end};
    }
    if (quiet_words().contains(first_word)) {
      return {.kind = Segment::Kind::Quiet, .first = first, .last = end};
    }
    if (std::optional<Segment> assignment = assignment_at(first, end))
      return std::move(*assignment);
    Segment statement{.kind = Segment::Kind::Statement, .first = first, .last = end};
    // INTO STRICT: the grammar reads the INTO.
    for (std::size_t i = first + 1; i + 1 < end; ++i) {
      if (tokens_[i].token_type == TT::INTO && word(i + 1) == "STRICT") {
        // Only the index of STRICT is noted; the statement's range stays whole.
        statement.details_to_fill().left_out.push_back(i + 1);
      }
    }
    return statement;
  }

  // target := value, or target = value, where the target is a name, a field or an element.
  std::optional<Segment> assignment_at(std::size_t first, std::size_t end) const {
    // In r.f[1] := 2 from token 0 the brackets open at 3 and close at 5, so the target is [0, 6)
    // and the value starts at 7. No result means the statement goes on to be read as SQL.
    if (sql_statement_words().contains(word(first))) return std::nullopt;
    int brackets = 0;
    for (std::size_t i = first; i < end; ++i) {
      const TT type = tokens_[i].token_type;
      // An = inside brackets belongs to the subscript, and i > first rules out an empty target.
      if (brackets == 0 && (type == TT::COLON_EQ || type == TT::EQ) && i > first) {
        return with_spans({.kind = Segment::Kind::Assign, .first = first, .last = end},
                          {{.first = first, .last = i}, {.first = i + 1, .last = end}});
      }
      if (type == TT::L_BRACKET) {
        ++brackets;
        continue;
      }
      if (type == TT::R_BRACKET) {
        if (--brackets < 0) return std::nullopt;
        continue;
      }
      // Inside brackets anything may stand. Outside them a token other than a name or a dot, such
      // as an opening parenthesis, shows that this is no assignment target.
      if (brackets > 0 || type == TT::DOT || type == TT::IDENTIFIER ||
          is_name_word(tokens_[i].text)) {
        continue;
      }
      return std::nullopt;
    }
    return std::nullopt;
  }

  static bool is_name_word(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      // Bytes from 0x80 up let names in UTF-8 through, and the cast keeps isalnum within its
      // defined range. A run of digits passes too, which is why is_cursor_rows tests for NUMBER
      // itself.
      if (!(std::isalnum(byte) || c == '_' || c == '$' || byte >= 0x80)) return false;
    }
    return true;
  }

  // FETCH [direction] [FROM | IN] cursor INTO target [, ...]
  Segment fetch(std::size_t first, std::size_t end) const {
    std::size_t into = first + 1;
    while (into < end && tokens_[into].token_type != TT::INTO) ++into;
    // Without INTO no variable is filled, and with nothing before INTO there is no cursor to name.
    if (into >= end || into == first + 1) {
      return {.kind = Segment::Kind::Quiet, .first = first, .last = end};
    }
    Segment segment{.kind = Segment::Kind::Fetch, .first = first, .last = end};
    std::vector<TokenSpan>& spans = segment.details_to_fill().spans;
    // The cursor is the token right before INTO, whatever direction words precede it, and it is
    // the first span; the targets follow.
    spans.push_back({.first = into - 1, .last = into});
    std::size_t target = into + 1;
    // Runs one step past the last token so that the final target is closed without a comma; i ==
    // end is tested first, before the token is read. FETCH NEXT FROM c INTO v, w gives [3, 4), [5,
    // 6) and [7, 8).
    for (std::size_t i = target; i <= end; ++i) {
      if (i == end || tokens_[i].token_type == TT::COMMA) {
        if (i > target) spans.push_back({.first = target, .last = i});
        target = i + 1;
      }
    }
    return segment;
  }

  // IF ... THEN ... [ELSIF | ELSEIF ... THEN ...] [ELSE ...] END IF
  Segment read_if() {
    const std::size_t then = word_outside(at_ + 1, "THEN");
    if (then >= tokens_.size()) {
      fail();
      return {};
    }
    // The range is the condition. The first child is the THEN branch; a second, if there is one,
    // is the ELSE branch or the next link.
    Segment segment{.kind = Segment::Kind::If, .first = at_ + 1, .last = then};
    at_ = then + 1;
    Segment branch{.kind = Segment::Kind::Block};
    read_statements(branch.children, {"ELSIF", "ELSEIF", "ELSE", "END"});
    segment.children.push_back(std::move(branch));
    if (at_word("ELSIF") || at_word("ELSEIF")) {
      // The rest of the chain is the ELSE of this link, and ends with it.
      const blocks::NestingLevel level(nesting_, kMaxNesting);
      // read_if looks only past the word at at_, so it reads an ELSIF just as it reads an IF. The
      // last link consumes the one END IF, so this one must return without calling close_with.
      segment.children.push_back(read_if());
      return segment;
    }
    if (at_word("ELSE")) {
      ++at_;
      Segment otherwise{.kind = Segment::Kind::Block};
      read_statements(otherwise.children, {"END"});
      segment.children.push_back(std::move(otherwise));
    }
    close_with("IF");
    return segment;
  }

  // CASE [selector] WHEN ... THEN ... [ELSE ...] END CASE, read as its chain of IFs.
  Segment read_case() {
    const std::size_t first_when = word_outside(at_ + 1, "WHEN");
    if (first_when >= tokens_.size()) {
      fail();
      return {};
    }
    // Empty for a CASE without a selector, where WHEN follows at once.
    const TokenSpan selector{.first = at_ + 1, .last = first_when};
    at_ = first_when;
    Segment chain = read_when(selector);
    // The links do not close anything themselves, so END CASE is taken once, here, after the whole
    // chain.
    close_with("CASE");
    return chain;
  }

  // Expects at_ on a WHEN and leaves it on the word that follows the last branch. Later WHENs nest
  // as the second child, the way ELSIF does.
  Segment read_when(TokenSpan selector) {
    const blocks::NestingLevel level(nesting_, kMaxNesting);
    const std::size_t then = word_outside(at_ + 1, "THEN");
    if (then >= tokens_.size()) {
      fail();
      return {};
    }
    Segment segment{.kind = Segment::Kind::If, .first = at_ + 1, .last = then};
    // Each link gets the selector because each compares it with its own WHEN value: CASE x WHEN 1
    // becomes an If over 1 with x as its span.
    if (!selector.empty()) segment.details_to_fill().spans.push_back(selector);
    at_ = then + 1;
    Segment branch{.kind = Segment::Kind::Block};
    read_statements(branch.children, {"WHEN", "ELSE", "END"});
    segment.children.push_back(std::move(branch));
    if (at_word("WHEN")) {
      segment.children.push_back(read_when(selector));
    } else if (at_word("ELSE")) {
      ++at_;
      Segment otherwise{.kind = Segment::Kind::Block};
      read_statements(otherwise.children, {"END"});
      segment.children.push_back(std::move(otherwise));
    }
    return segment;
  }

  // END IF; END CASE; END LOOP [label];
  void close_with(std::string_view kind) {
    // On a mismatch at_ does not move. This is how BEGIN IF a THEN NULL; END; fails: a semicolon
    // follows END where IF is expected.
    if (!at_word("END") || word(at_ + 1) != kind) return fail();
    at_ += 2;
    // A label may follow END LOOP, but after END IF or END CASE the semicolon must come next.
    if (kind == "LOOP" && !done() && current().token_type != TT::SEMICOLON) ++at_;
    expect_semicolon();
  }

  // A loop whose LOOP word stands at `loop`: its condition, none for LOOP; a loop whose head the
  // tree does not read (FOREACH, FOR over numbers or over a query run from text) has that head
  // as its one span.
  Segment read_loop(TokenSpan condition, std::size_t loop, std::optional<TokenSpan> head = {}) {
    if (loop >= tokens_.size() || word(loop) != "LOOP") {
      fail();
      return {};
    }
    // Every loop read here is a While; an empty condition and the optional head span tell the
    // forms apart.
    Segment segment{.kind = Segment::Kind::While, .first = condition.first, .last = condition.last};
    if (head) segment.details_to_fill().spans.push_back(*head);
    at_ = loop + 1;
    read_statements(segment.children, {"END"});
    close_with("LOOP");
    return segment;
  }

  // FOR target IN [REVERSE] rows LOOP ... END LOOP: rows of a query or of a cursor; a loop over
  // a range of numbers or over text run as a query reads as a loop without rows.
  Segment read_for() {
    const std::size_t in = word_outside(at_ + 1, "IN");
    const std::size_t loop = word_outside(in, "LOOP");
    // No IN, no LOOP, or nothing between FOR and IN. A missing IN also makes the search for LOOP
    // start at the end and find nothing.
    if (in >= tokens_.size() || loop >= tokens_.size() || in == at_ + 1) {
      fail();
      return {};
    }
    const TokenSpan target{.first = at_ + 1, .last = in};
    std::size_t rows = in + 1;
    if (word(rows) == "REVERSE") ++rows;
    const std::string first_word = word(rows);
    const bool query =
        first_word == "SELECT" || first_word == "WITH" || first_word == "VALUES" ||
        first_word == "TABLE" ||
        (rows < loop && tokens_[rows].token_type == TT::L_PAREN && word(rows + 1) == "SELECT");
    // The bound ensures at least one token before LOOP, which is_cursor_rows reads without
    // checking.
    const bool cursor = !query && rows + 1 <= loop && is_cursor_rows(rows, loop);
    if (!query && !cursor) {
      // Covers 1..3 and EXECUTE 'SELECT 1': the head is kept as a span, and the loop's statements
      // are still read.
      return read_loop({.first = loop, .last = loop}, loop, TokenSpan{.first = at_, .last = loop});
    }
    Segment segment = with_spans({.kind = Segment::Kind::ForLoop, .first = at_, .last = loop},
                                 {target, {.first = rows, .last = cursor ? rows + 1 : loop}});
    if (cursor && rows + 1 < loop) {
      // Arguments without their parentheses, a third span that only such a cursor has. FOR r IN
      // c(1) LOOP from token 0 gives the target [1, 2), the cursor [3, 4) and the arguments [5,
      // 6).
      segment.details->spans.push_back({.first = rows + 2, .last = loop - 1});
    }
    at_ = loop + 1;
    read_statements(segment.children, {"END"});
    close_with("LOOP");
    return segment;
  }

  // A cursor's name, with its arguments in parentheses when it takes them.
  bool is_cursor_rows(std::size_t rows, std::size_t loop) const {
    const TT type = tokens_[rows].token_type;
    if (type == TT::NUMBER || (type != TT::IDENTIFIER && !is_name_word(tokens_[rows].text))) {
      return false;
    }
    // A single word is a cursor's name, unless it is EXECUTE with nothing after it.
    if (rows + 1 == loop) return word(rows) != "EXECUTE";
    return tokens_[rows + 1].token_type == TT::L_PAREN &&
           tokens_[loop - 1].token_type == TT::R_PAREN;
  }

  std::span<const Token> tokens_;
  // The next token to read.
  std::size_t at_ = 0;
  int nesting_ = 0;
  // Once false it stays false, and read then returns nothing.
  bool ok_ = true;
};

}  // namespace

// The indices in the result refer to this span, so the caller must keep the same tokens to make
// use of them.
std::optional<Segment> read_body_segments(std::span<const Token> tokens) {
  return BodyReader(tokens).read();
}

}  // namespace ostrel::lineage::parser::pgpl_body
