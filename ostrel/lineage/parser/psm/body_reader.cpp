/*
 * Cuts the tokens of a compound statement into a tree of segments by recursive descent. The read
 * methods share one cursor, which each leaves just past what it consumed, while the lookahead
 * helpers leave it where it is. A construct that does not fit clears a shared flag instead of
 * throwing, the statement loops then stop, and the entry point discards the partial tree. Segments
 * hold half-open ranges of token indexes and no text, so they mean something only together with
 * the same tokens.
 */
#include "ostrel/lineage/parser/psm/body_reader.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::psm {
namespace {

using blocks::Segment;
using blocks::TokenSpan;
using blocks::with_spans;
using TT = sqlkit::TokenType;
using sqlkit::Token;

// Deeper nesting is left to the old reading of the body.
constexpr int kMaxNesting = 40'000;

// Serves a single read, as the cursor and the failure flag are not reset. The tokens and the
// dialect are borrowed and must outlive the reader.
class BodyReader {
 public:
  BodyReader(std::span<const Token> tokens, const PsmDialect& dialect)
      : tokens_(tokens), dialect_(dialect) {}

  std::optional<Segment> read() {
    try {
      skip_label();
      if (!at_word("BEGIN")) return std::nullopt;
      Segment body = read_compound();
      while (!done() && current().token_type == TT::SEMICOLON) ++at_;
      // Semicolons may follow the last END, but any other token left over, as in "BEGIN SET a = 1;
      // END; SELECT 1;", rejects the whole text.
      if (!ok_ || !done()) return std::nullopt;
      return body;
    } catch (const blocks::TooDeep&) {
      return std::nullopt;
    }
  }

 private:
  bool done() const { return at_ >= tokens_.size(); }
  // Must not be called once done() holds, as the index is not checked.
  const Token& current() const { return tokens_[at_]; }
  // The upper-cased word of a token that is neither quoted nor a literal; "" for any other.
  std::string word(std::size_t i) const {
    // Answering "" past the end lets callers look several tokens ahead without checking the range.
    if (i >= tokens_.size()) return "";
    const TT type = tokens_[i].token_type;
    // A quoted name spelled like a keyword therefore neither opens nor closes anything.
    if (type == TT::IDENTIFIER || type == TT::STRING || type == TT::NUMBER) return "";
    return text::upper(tokens_[i].text);
  }
  bool at_word(std::string_view expected) const { return word(at_) == expected; }
  bool at_any(std::initializer_list<std::string_view> words) const {
    const std::string current_word = word(at_);
    return std::find(words.begin(), words.end(), current_word) != words.end();
  }
  bool is(std::size_t i, TT type) const {
    return i < tokens_.size() && tokens_[i].token_type == type;
  }
  // Only records the failure. Callers still return some segment, which read() drops in the end, so
  // code after a failure need not build a meaningful one.
  void fail() { ok_ = false; }
  void expect_semicolon() {
    if (is(at_, TT::SEMICOLON)) {
      ++at_;
    } else {
      fail();
    }
  }

  // label: before a compound statement or a loop.
  void skip_label() {
    // The label is passed over only when one of these words follows its colon; the cursor then
    // stands on that word.
    if (!is(at_ + 1, TT::COLON)) return;
    const std::string next = word(at_ + 2);
    if (next == "BEGIN" || next == "LOOP" || next == "WHILE" || next == "REPEAT") at_ += 2;
  }

  // The first token from `from` on, outside parentheses and CASE ... END, that `stops` accepts;
  // the end of the tokens where there is none.
  template <class Stop>
  std::size_t find_outside(std::size_t from, Stop&& stops) const {
    int parens = 0;
    int cases = 0;
    for (std::size_t i = from; i < tokens_.size(); ++i) {
      const TT type = tokens_[i].token_type;
      // The test comes before the counters change, so a stop token is judged at the depth outside
      // it. In "CASE WHEN b THEN 1 END = 1 THEN" a search for THEN passes the inner one with one
      // CASE open and stops at the last.
      if (parens == 0 && cases == 0 && stops(i)) return i;
      if (type == TT::L_PAREN) ++parens;
      // A closing token without its opener is ignored; a negative count would hide every later
      // stop.
      if (type == TT::R_PAREN && parens > 0) --parens;
      if (type == TT::CASE) ++cases;
      if (type == TT::END && cases > 0) --cases;
    }
    return tokens_.size();
  }
  // The index of the semicolon itself, or the token count where none follows.
  std::size_t statement_end(std::size_t from) const {
    return find_outside(from, [&](std::size_t i) { return is(i, TT::SEMICOLON); });
  }
  // The search does not stop at semicolons, so a caller that needs the word within one statement
  // compares the result with that statement's end.
  std::size_t word_outside(std::size_t from, std::string_view expected) const {
    return find_outside(from, [&](std::size_t i) { return word(i) == expected; });
  }

  // BEGIN [NOT ATOMIC] ... END [label]
  Segment read_compound() {
    const blocks::NestingLevel level(nesting_, kMaxNesting);
    Segment block{.kind = Segment::Kind::Block};
    ++at_;
    if (at_word("NOT") && word(at_ + 1) == "ATOMIC") at_ += 2;
    read_statements(block.children, {"END"});
    // The list also stops at the end of the tokens or after a failure, so the END has to be
    // confirmed.
    if (!at_word("END")) {
      fail();
      return block;
    }
    ++at_;
    // A single token after END is taken as the label and is not compared with the opening one.
    if (!done() && !is(at_, TT::SEMICOLON)) ++at_;
    return block;
  }

  // Statements up to one of the words that close their list; no statement begins with one.
  void read_statements(std::vector<Segment>& out, std::initializer_list<std::string_view> closing) {
    while (ok_ && !done()) {
      if (is(at_, TT::SEMICOLON)) {
        ++at_;
        continue;
      }
      // The cursor stays on the closing word, so the caller can tell, for example, ELSE from END.
      if (at_any(closing)) return;
      read_statement(out);
    }
  }

  // Appends to a list instead of returning a segment because one DECLARE may yield several. Each
  // path consumes the statement's own semicolon.
  void read_statement(std::vector<Segment>& out) {
    const blocks::NestingLevel level(nesting_, kMaxNesting);
    skip_label();
    if (at_word("BEGIN")) {
      out.push_back(read_compound());
      return expect_semicolon();
    }
    if (at_word("DECLARE")) return read_declaration(out);
    if (at_word("IF")) return out.push_back(read_if());
    if (at_word("CASE")) return out.push_back(read_case());
    if (at_word("LOOP")) {
      // A LOOP has no condition, which the empty range expresses.
      Segment loop{.kind = Segment::Kind::While, .first = at_, .last = at_};
      ++at_;
      read_statements(loop.children, {"END"});
      close_with("LOOP");
      return out.push_back(std::move(loop));
    }
    if (at_word("WHILE")) return out.push_back(read_while());
    if (at_word("REPEAT")) return out.push_back(read_repeat());
    const std::size_t first = at_;
    const std::size_t end = statement_end(at_);
    // One such statement fails the whole compound, not just itself.
    if (dialect_.unread_words.contains(word(first))) return fail();
    out.push_back(simple_statement(first, end));
    at_ = end;
    // Where no semicolon was found, end is the token count and this fails, so even the last
    // statement of a list needs its semicolon.
    expect_semicolon();
  }

  Segment simple_statement(std::size_t first, std::size_t end) const {
    const std::string first_word = word(first);
    // The range starts after the keyword, leaving just the returned expression, which may be
    // empty.
    if (first_word == "RETURN")
      return {.kind = Segment::Kind::Return, .first = first + 1, .last = end};
    if (first_word == "FETCH") return fetch(first, end);
    if (dialect_.quiet_words.contains(first_word)) return {.kind = Segment::Kind::Quiet};
    return {.kind = Segment::Kind::Statement, .first = first, .last = end};
  }

  // FETCH [[NEXT] FROM] cursor INTO target [, ...]
  Segment fetch(std::size_t first, std::size_t end) const {
    std::size_t into = first + 1;
    while (into < end && tokens_[into].token_type != TT::INTO) ++into;
    // Without INTO, or with nothing before it, there is no cursor and target to record.
    if (into >= end || into == first + 1) return {.kind = Segment::Kind::Quiet};
    Segment segment{.kind = Segment::Kind::Fetch, .first = first, .last = end};
    std::vector<TokenSpan>& spans = segment.details_to_fill().spans;
    // The cursor is the token right before INTO, whatever precedes it. In "FETCH NEXT FROM c INTO
    // v, w", counted from 0, the spans are 3-4 for c, then 5-6 and 7-8 for the targets.
    spans.push_back({.first = into - 1, .last = into});
    std::size_t target = into + 1;
    // Running up to end itself closes the last target, which no comma follows; i == end is tested
    // first so that the token there is not read.
    for (std::size_t i = target; i <= end; ++i) {
      if (i == end || tokens_[i].token_type == TT::COMMA) {
        if (i > target) spans.push_back({.first = target, .last = i});
        target = i + 1;
      }
    }
    return segment;
  }

  // DECLARE of variables, a condition, a cursor or a handler.
  void read_declaration(std::vector<Segment>& out) {
    const std::size_t first = at_ + 1;
    const std::string kind = word(first);
    // Handlers are split off before the semicolon search, because the statement a handler runs may
    // be a compound with semicolons of its own.
    if ((kind == "CONTINUE" || kind == "EXIT" || kind == "UNDO") && word(first + 1) == "HANDLER" &&
        word(first + 2) == "FOR") {
      return out.push_back(read_handler(first + 3));
    }
    const std::size_t end = statement_end(first);
    at_ = end;
    // A declaration needs a name and at least one token after it.
    if (end <= first + 1) {
      fail();
      return;
    }
    if (word(first + 1) == "CONDITION") {
      out.push_back({.kind = Segment::Kind::Quiet});
    } else if (word(first + 1) == "CURSOR") {
      const std::size_t query = word_outside(first + 2, "FOR");
      // A FOR found beyond this declaration's semicolon belongs to a later statement.
      if (query >= end) return fail();
      // The spans are the name, an empty one, and the query after FOR; the empty one keeps the
      // query in third place.
      out.push_back(with_spans({.kind = Segment::Kind::Cursor, .first = first, .last = end},
                               {{.first = first, .last = first + 1},
                                {.first = first + 2, .last = first + 2},
                                {.first = query + 1, .last = end}}));
    } else {
      read_variables(first, end, out);
    }
    expect_semicolon();
  }

  // name [, name ...] type [DEFAULT value]: a Declare of each name, of one type and default.
  void read_variables(std::size_t first, std::size_t end, std::vector<Segment>& out) {
    std::vector<std::size_t> names = {first};
    std::size_t at = first + 1;
    // For "a, b INT DEFAULT 0", counted from 0, the names are 0 and 2, the type is 3-4 and the
    // default 5-6.
    while (at + 1 < end && is(at, TT::COMMA)) {
      names.push_back(at + 1);
      at += 2;
    }
    const std::size_t value = word_outside(at, "DEFAULT");
    // DEFAULT may be missing or lie in a later statement. Clamping to end then gives the type all
    // remaining tokens and leaves the default empty.
    const TokenSpan type{.first = at, .last = std::min(value, end)};
    const TokenSpan default_value{.first = std::min(value + 1, end), .last = end};
    for (std::size_t name : names) {
      out.push_back(with_spans({.kind = Segment::Kind::Declare, .first = name, .last = end},
                               {{.first = name, .last = name + 1}, type, default_value}));
    }
  }

  // {CONTINUE | EXIT | UNDO} HANDLER FOR condition [, condition ...] statement: the conditions
  // from `from`, then the one statement the handler runs.
  Segment read_handler(std::size_t from) {
    std::size_t at = from;
    while (at < tokens_.size()) {
      if (word(at) == "SQLSTATE") {
        // SQLSTATE VALUE '23000' takes three tokens and SQLSTATE '23000' two, so the code is not
        // mistaken for the start of the statement.
        at += word(at + 1) == "VALUE" ? 3 : 2;
      } else if (word(at) == "NOT" && word(at + 1) == "FOUND") {
        at += 2;
      } else {
        ++at;
      }
      if (!is(at, TT::COMMA)) break;
      ++at;
    }
    // The fixed steps above can pass the last token of a cut-off text, hence the clamp.
    Segment handler{
        .kind = Segment::Kind::Handler, .first = from, .last = std::min(at, tokens_.size())};
    at_ = at;
    if (done()) {
      fail();
      return handler;
    }
    read_statement(handler.children);
    return handler;
  }

  // IF ... THEN ... [ELSEIF ... THEN ...] [ELSE ...] END IF
  Segment read_if() {
    // The cursor stands on IF or, in a recursive call, on ELSEIF; the condition starts one token
    // later in both cases.
    const std::size_t then = word_outside(at_ + 1, "THEN");
    if (then >= tokens_.size()) {
      fail();
      return {};
    }
    Segment segment{.kind = Segment::Kind::If, .first = at_ + 1, .last = then};
    at_ = then + 1;
    // The first child is the THEN branch. A second, present only for ELSEIF or ELSE, is the nested
    // If or the Block to run otherwise.
    Segment branch{.kind = Segment::Kind::Block};
    read_statements(branch.children, {"ELSEIF", "ELSE", "END"});
    segment.children.push_back(std::move(branch));
    if (at_word("ELSEIF")) {
      // The rest of the chain is the ELSE of this link, and ends with it.
      const blocks::NestingLevel level(nesting_, kMaxNesting);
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
    // Empty when WHEN directly follows CASE, which is how the form without a selector is told
    // apart.
    const TokenSpan selector{.first = at_ + 1, .last = first_when};
    at_ = first_when;
    Segment chain = read_when(selector);
    // END CASE is read once here, after the whole chain, whereas in read_if the innermost link
    // reads END IF.
    close_with("CASE");
    return chain;
  }

  Segment read_when(TokenSpan selector) {
    const blocks::NestingLevel level(nesting_, kMaxNesting);
    const std::size_t then = word_outside(at_ + 1, "THEN");
    if (then >= tokens_.size()) {
      fail();
      return {};
    }
    Segment segment{.kind = Segment::Kind::If, .first = at_ + 1, .last = then};
    // Each link repeats the selector because its own range holds only the WHEN part: for "CASE x
    // WHEN 1" the range is 1 and the span is x.
    if (!selector.empty()) segment.details_to_fill().spans.push_back(selector);
    at_ = then + 1;
    Segment branch{.kind = Segment::Kind::Block};
    read_statements(branch.children, {"WHEN", "ELSE", "END"});
    segment.children.push_back(std::move(branch));
    if (at_word("WHEN")) {
      // Every further WHEN nests one level deeper as the otherwise part of this link, so a long
      // CASE also counts towards kMaxNesting.
      segment.children.push_back(read_when(selector));
    } else if (at_word("ELSE")) {
      ++at_;
      Segment otherwise{.kind = Segment::Kind::Block};
      read_statements(otherwise.children, {"END"});
      segment.children.push_back(std::move(otherwise));
    }
    return segment;
  }

  // WHILE condition DO ... END WHILE [label]
  Segment read_while() {
    const std::size_t body = word_outside(at_ + 1, dialect_.while_body_word);
    if (body >= tokens_.size()) {
      fail();
      return {};
    }
    Segment loop{.kind = Segment::Kind::While, .first = at_ + 1, .last = body};
    at_ = body + 1;
    read_statements(loop.children, {"END"});
    close_with("WHILE");
    return loop;
  }

  // REPEAT ... UNTIL condition END REPEAT [label]: a loop on its UNTIL condition.
  Segment read_repeat() {
    // The range is filled in after the body, since the condition comes last.
    Segment loop{.kind = Segment::Kind::While};
    ++at_;
    read_statements(loop.children, {"UNTIL"});
    if (!at_word("UNTIL")) {
      fail();
      return loop;
    }
    // Without END REPEAT the search gives the token count, and close_with then fails.
    const std::size_t end = find_outside(
        at_ + 1, [&](std::size_t i) { return word(i) == "END" && word(i + 1) == "REPEAT"; });
    loop.first = at_ + 1;
    loop.last = end;
    at_ = end;
    close_with("REPEAT");
    return loop;
  }

  // END IF; END CASE; END LOOP [label]; END WHILE [label]; END REPEAT [label];
  void close_with(std::string_view kind) {
    // The word must match the construct, so a LOOP closed by END WHILE fails.
    if (!at_word("END") || word(at_ + 1) != kind) return fail();
    at_ += 2;
    if (!done() && !is(at_, TT::SEMICOLON)) ++at_;
    expect_semicolon();
  }

  std::span<const Token> tokens_;
  const PsmDialect& dialect_;
  // Index of the next token to read.
  std::size_t at_ = 0;
  int nesting_ = 0;
  // Once false it stays false, and read() then returns nothing.
  bool ok_ = true;
};

}  // namespace

const PsmDialect& mysql_psm() {
  // The default member values of PsmDialect are the MySQL forms, so nothing is set here.
  static const PsmDialect dialect;
  return dialect;
}

std::optional<Segment> read_compound_segments(std::span<const Token> tokens,
                                              const PsmDialect& dialect) {
  return BodyReader(tokens, dialect).read();
}

}  // namespace ostrel::lineage::parser::psm
