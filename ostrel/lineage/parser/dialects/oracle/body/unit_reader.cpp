#include "ostrel/lineage/parser/dialects/oracle/body/unit_reader.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::plsql_body {
namespace {

using blocks::Segment;
using blocks::TokenSpan;
using blocks::with_spans;
using TT = sqlkit::TokenType;
using sqlkit::Token;

// Deeper nesting is left to the statement-by-statement reading.
constexpr int kMaxNesting = 40'000;

bool is_quoted_or_literal(TT type) {
  switch (type) {
    case TT::IDENTIFIER:
    case TT::STRING:
    case TT::NATIONAL_STRING:
    case TT::RAW_STRING:
    case TT::HEREDOC_STRING:
    case TT::UNICODE_STRING:
    case TT::BIT_STRING:
    case TT::HEX_STRING:
    case TT::BYTE_STRING:
      return true;
    default:
      return false;
  }
}

// Statements that read and write no data.
const std::unordered_set<std::string>& quiet_words() {
  static const std::unordered_set<std::string> words = {
      "NULL",   "EXIT",     "CONTINUE",  "RAISE", "CLOSE",
      "COMMIT", "ROLLBACK", "SAVEPOINT", "GOTO",  "RAISE_APPLICATION_ERROR"};
  return words;
}

// Statements of SQL that the grammar reads in a body as at the script's level.
const std::unordered_set<std::string>& sql_words() {
  static const std::unordered_set<std::string> words = {"SELECT", "INSERT", "UPDATE", "DELETE",
                                                        "MERGE",  "WITH",   "CALL",   "LOCK"};
  return words;
}

}  // namespace

bool all_quiet(std::span<const Segment> segments) {
  return std::all_of(segments.begin(), segments.end(),
                     [](const Segment& segment) { return segment.kind == Segment::Kind::Quiet; });
}

namespace {

class UnitReader {
 public:
  explicit UnitReader(std::span<const Token> tokens) : tokens_(tokens) {}

  UnitAt read(std::size_t first) {
    at_ = first;
    try {
      if (at_word("CREATE")) return read_routine(first);
      skip_labels();
      if (!at_word("DECLARE") && !at_word("BEGIN")) return {};
      Unit unit{.kind = Unit::Kind::AnonymousBlock, .first = first};
      read_block(unit.body);
      return finish(std::move(unit));
    } catch (const blocks::TooDeep&) {
      return {.kind = UnitAt::Kind::Rest};
    }
  }

  std::size_t statement_end_from(std::size_t from) const {
    const std::size_t end = semicolon_from(from);
    return std::min(end + 1, tokens_.size());
  }

 private:
  bool done() const { return at_ >= tokens_.size(); }
  const Token& current() const { return tokens_[at_]; }
  std::string word(std::size_t i) const {
    if (i >= tokens_.size() || is_quoted_or_literal(tokens_[i].token_type)) return "";
    return text::upper(tokens_[i].text);
  }
  bool at_word(std::string_view expected) const { return word(at_) == expected; }
  // A name as PL/SQL reads it: quoted exact, unquoted upper-cased.
  std::string folded_name(std::size_t i) const {
    if (i >= tokens_.size()) return "";
    return tokens_[i].token_type == TT::IDENTIFIER ? tokens_[i].text : text::upper(tokens_[i].text);
  }
  bool at_any(std::initializer_list<std::string_view> words) const {
    const std::string current_word = word(at_);
    return std::find(words.begin(), words.end(), current_word) != words.end();
  }
  bool at_semicolon() const { return !done() && current().token_type == TT::SEMICOLON; }
  bool text_at(std::size_t i, std::string_view expected) const {
    return i < tokens_.size() && tokens_[i].text == expected;
  }
  void fail() { ok_ = false; }
  // A construct the tree road does not read yet.
  void uncovered() { covered_ = false; }
  void expect_semicolon() {
    if (at_semicolon()) {
      ++at_;
    } else {
      fail();
    }
  }

  UnitAt finish(Unit unit) {
    if (!ok_) return {.kind = UnitAt::Kind::Rest};
    // The last unit of a batch may end without its semicolon.
    if (at_semicolon()) ++at_;
    unit.end = at_;
    unit.covered = covered_;
    return {.kind = UnitAt::Kind::Read, .unit = std::move(unit)};
  }

  // CREATE [OR REPLACE] [EDITIONABLE | NONEDITIONABLE] PROCEDURE | FUNCTION name ... IS | AS
  // declarations BEGIN ... END [name];
  UnitAt read_routine(std::size_t first) {
    std::size_t at = first + 1;
    if (word(at) == "OR" && word(at + 1) == "REPLACE") at += 2;
    if (word(at) == "EDITIONABLE" || word(at) == "NONEDITIONABLE") ++at;
    const std::string kind = word(at);
    if (kind == "PACKAGE" && word(at + 1) == "BODY") return read_package_body(first, at + 2);
    if (kind != "PROCEDURE" && kind != "FUNCTION") {
      // A package, a trigger or a type holds blocks of its own; another CREATE is a statement.
      static const std::unordered_set<std::string> units = {"PACKAGE", "TRIGGER", "TYPE"};
      if (units.contains(kind)) return {.kind = UnitAt::Kind::Rest};
      return {};
    }
    const std::size_t is = is_or_as(at + 1);
    if (is >= tokens_.size()) return {.kind = UnitAt::Kind::Rest};
    Unit unit{.kind = Unit::Kind::Routine, .first = first, .header_end = is};
    at_ = is + 1;
    // A routine whose code runs outside the database has no body to read.
    if (at_any({"LANGUAGE", "EXTERNAL"})) return {.kind = UnitAt::Kind::Rest};
    read_declarations(unit.body.children);
    read_block_after_declarations(unit.body);
    return finish(std::move(unit));
  }

  // CREATE ... PACKAGE BODY name IS | AS members END [name];
  UnitAt read_package_body(std::size_t first, std::size_t name) {
    std::size_t name_end = name + 1;
    while (name_end + 1 < tokens_.size() && tokens_[name_end].token_type == TT::DOT) {
      name_end += 2;
    }
    if (word(name_end) != "IS" && word(name_end) != "AS") return {.kind = UnitAt::Kind::Rest};
    Unit unit{.kind = Unit::Kind::PackageBody,
              .first = first,
              .header_end = name_end,
              .package_name = {.first = name, .last = name_end}};
    at_ = name_end + 1;
    while (ok_ && !done() && !at_word("END")) {
      if (at_semicolon()) {
        ++at_;
      } else if (at_any({"PROCEDURE", "FUNCTION"})) {
        read_member(unit.members);
      } else if (at_word("BEGIN")) {
        // The initialisation block, which runs when the package is first used, ends the package.
        uncovered();
        Segment initialisation{.kind = Segment::Kind::Block};
        read_block_after_declarations(initialisation);
        return finish(std::move(unit));
      } else {
        // The package's own variables, cursors and types.
        uncovered();
        at_ = semicolon_from(at_);
        expect_semicolon();
      }
    }
    if (!ok_ || !at_word("END")) return {.kind = UnitAt::Kind::Rest};
    ++at_;
    if (!done() && !at_semicolon()) ++at_;
    return finish(std::move(unit));
  }

  // PROCEDURE | FUNCTION name ... IS | AS declarations BEGIN ... END [name]; or its declaration
  // ahead of its body, which gives nothing.
  void read_member(std::vector<Unit>& members) {
    const std::size_t first = at_;
    const std::size_t is = is_or_as(at_ + 1);
    if (is >= tokens_.size()) {
      at_ = semicolon_from(at_);
      return expect_semicolon();
    }
    at_ = is + 1;
    Unit member{.kind = Unit::Kind::Routine, .first = first, .header_end = is};
    if (at_any({"LANGUAGE", "EXTERNAL"})) {
      // Code outside the database: the routine, without a body to read.
      at_ = semicolon_from(at_);
      member.end = at_;
      expect_semicolon();
      members.push_back(std::move(member));
      return;
    }
    read_declarations(member.body.children);
    read_block_after_declarations(member.body);
    member.end = at_;
    expect_semicolon();
    members.push_back(std::move(member));
  }

  // The IS or AS that ends a header, outside parentheses; a ";" first ends a declaration ahead
  // of its body.
  std::size_t is_or_as(std::size_t from) const {
    int parens = 0;
    for (std::size_t i = from; i < tokens_.size(); ++i) {
      const TT type = tokens_[i].token_type;
      if (type == TT::L_PAREN) ++parens;
      if (type == TT::R_PAREN && parens > 0) --parens;
      if (parens > 0) continue;
      if (type == TT::SEMICOLON) return tokens_.size();
      const std::string w = word(i);
      if (w == "IS" || w == "AS") return i;
    }
    return tokens_.size();
  }

  // <<label>> before a block, a loop or a statement: the target of a GOTO or an EXIT.
  void skip_labels() {
    while (true) {
      const bool opens = text_at(at_, "<<") || (text_at(at_, "<") && text_at(at_ + 1, "<"));
      if (!opens) return;
      const std::size_t before = at_;
      for (std::size_t i = at_ + 1; i < tokens_.size() && i <= at_ + 4; ++i) {
        if (text_at(i, ">>")) {
          at_ = i + 1;
          break;
        }
        if (text_at(i, ">") && text_at(i + 1, ">")) {
          at_ = i + 2;
          break;
        }
      }
      if (at_ == before) return;
    }
  }

  // The first token from `from` on, outside parentheses and CASE ... END, that `stops` accepts;
  // the end of the tokens where there is none.
  template <class Stop>
  std::size_t find_outside(std::size_t from, Stop&& stops) const {
    int parens = 0;
    int cases = 0;
    for (std::size_t i = from; i < tokens_.size(); ++i) {
      const TT type = tokens_[i].token_type;
      if (parens == 0 && cases == 0 && stops(i)) return i;
      if (type == TT::L_PAREN) ++parens;
      if (type == TT::R_PAREN && parens > 0) --parens;
      if (type == TT::CASE) ++cases;
      if (type == TT::END && cases > 0) --cases;
    }
    return tokens_.size();
  }
  std::size_t semicolon_from(std::size_t from) const {
    return find_outside(from,
                        [&](std::size_t i) { return tokens_[i].token_type == TT::SEMICOLON; });
  }
  std::size_t word_outside(std::size_t from, std::string_view expected) const {
    return find_outside(from, [&](std::size_t i) { return word(i) == expected; });
  }

  // [DECLARE declarations] BEGIN ... [EXCEPTION ...] END [label]
  void read_block(Segment& block) {
    if (at_word("DECLARE")) {
      ++at_;
      read_declarations(block.children);
    }
    read_block_after_declarations(block);
  }

  void read_block_after_declarations(Segment& block) {
    const blocks::NestingLevel level(nesting_, kMaxNesting);
    if (!at_word("BEGIN")) return fail();
    ++at_;
    read_statements(block.children, {"END", "EXCEPTION"});
    if (at_word("EXCEPTION")) {
      ++at_;
      read_handlers(block.children);
    }
    if (!at_word("END")) return fail();
    ++at_;
    // END name
    if (!done() && !at_semicolon() &&
        (current().token_type == TT::IDENTIFIER || !word(at_).empty())) {
      ++at_;
    }
  }

  void read_declarations(std::vector<Segment>& out) {
    while (ok_ && !done() && !at_word("BEGIN")) {
      if (at_semicolon()) {
        ++at_;
        continue;
      }
      const std::string first_word = word(at_);
      if (first_word == "PROCEDURE" || first_word == "FUNCTION") {
        read_subprogram();
        continue;
      }
      const std::size_t end = semicolon_from(at_);
      if (end >= tokens_.size()) return fail();
      if (first_word == "CURSOR") {
        if (at_ + 1 < end) cursors_.insert(folded_name(at_ + 1));
        out.push_back(cursor_declaration(at_, end));
      } else if (first_word == "PRAGMA") {
        // An instruction to the compiler.
      } else if (first_word == "TYPE" || first_word == "SUBTYPE") {
        uncovered();
      } else if (word(at_ + 1) == "EXCEPTION" && at_ + 2 == end) {
        // An exception's name.
      } else {
        out.push_back(declaration(at_, end));
      }
      at_ = end;
      expect_semicolon();
    }
  }

  // A subprogram declared in a declaration section, or ahead of its body.
  void read_subprogram() {
    uncovered();
    const std::size_t is = is_or_as(at_ + 1);
    if (is >= tokens_.size()) {
      at_ = semicolon_from(at_);
      return expect_semicolon();
    }
    at_ = is + 1;
    if (at_any({"LANGUAGE", "EXTERNAL"})) {
      at_ = semicolon_from(at_);
      return expect_semicolon();
    }
    Segment inner{.kind = Segment::Kind::Block};
    read_declarations(inner.children);
    read_block_after_declarations(inner);
    expect_semicolon();
  }

  // name [CONSTANT] type [NOT NULL] [{:= | DEFAULT} value]
  Segment declaration(std::size_t first, std::size_t end) {
    const TokenSpan name{.first = first, .last = first + 1};
    std::size_t at = first + 1;
    if (word(at) == "CONSTANT") ++at;
    const std::size_t type_end = find_outside(at, [&](std::size_t i) {
      return i >= end || tokens_[i].token_type == TT::COLON_EQ || word(i) == "DEFAULT" ||
             (word(i) == "NOT" && word(i + 1) == "NULL");
    });
    const std::size_t value = find_outside(type_end, [&](std::size_t i) {
      return i >= end || tokens_[i].token_type == TT::COLON_EQ || word(i) == "DEFAULT";
    });
    const TokenSpan type{.first = at, .last = std::min(type_end, end)};
    if (type.empty() || !reads_type(type)) uncovered();
    return with_spans({.kind = Segment::Kind::Declare, .first = first, .last = end},
                      {name, type, {.first = std::min(value + 1, end), .last = end}});
  }

  // A type whose variable holds one value: a record, a collection or a cursor variable holds
  // fields the tree road does not read yet.
  bool reads_type(TokenSpan type) const {
    bool anchored = false;
    bool qualified = false;
    for (std::size_t i = type.first; i < type.last; ++i) {
      if (word(i) == "ROWTYPE" || word(i) == "REF") return false;
      anchored = anchored || tokens_[i].text == "%";
      qualified = qualified || tokens_[i].token_type == TT::DOT;
    }
    // A type of a package (pkg.rec_t) is a record's or a collection's.
    if (qualified && !anchored) return false;
    // A user type (a record, a collection) is named as no scalar type is.
    static const std::unordered_set<std::string> unread = {"SYS_REFCURSOR", "RECORD", "TABLE",
                                                           "VARRAY", "EXCEPTION"};
    return !unread.contains(word(type.first)) && tokens_[type.first].token_type != TT::IDENTIFIER;
  }

  // CURSOR name [(parameters)] [RETURN type] IS query
  Segment cursor_declaration(std::size_t first, std::size_t end) const {
    std::size_t at = first + 2;
    TokenSpan params{.first = at, .last = at};
    if (at < end && tokens_[at].token_type == TT::L_PAREN) {
      const std::size_t close =
          find_outside(at + 1, [&](std::size_t i) { return tokens_[i].token_type == TT::R_PAREN; });
      params = {.first = at + 1, .last = std::min(close, end)};
      at = std::min(close + 1, end);
    }
    const std::size_t is =
        find_outside(at, [&](std::size_t i) { return i >= end || word(i) == "IS"; });
    return with_spans({.kind = Segment::Kind::Cursor, .first = first, .last = end},
                      {{.first = first + 1, .last = first + 2},
                       params,
                       {.first = std::min(is + 1, end), .last = end}});
  }

  // Statements up to one of the words that close their list.
  void read_statements(std::vector<Segment>& out, std::initializer_list<std::string_view> closing) {
    while (ok_ && !done()) {
      if (at_semicolon()) {
        ++at_;
        continue;
      }
      skip_labels();
      if (done() || at_any(closing)) return;
      out.push_back(read_statement());
    }
  }

  void read_handlers(std::vector<Segment>& out) {
    while (ok_ && at_word("WHEN")) {
      const std::size_t then = word_outside(at_ + 1, "THEN");
      if (then >= tokens_.size()) return fail();
      Segment handler{.kind = Segment::Kind::Handler, .first = at_ + 1, .last = then};
      at_ = then + 1;
      read_statements(handler.children, {"WHEN", "END"});
      out.push_back(std::move(handler));
    }
  }

  Segment read_statement() {
    const blocks::NestingLevel level(nesting_, kMaxNesting);
    if (at_word("DECLARE") || at_word("BEGIN")) {
      Segment block{.kind = Segment::Kind::Block};
      read_block(block);
      expect_semicolon();
      return block;
    }
    if (at_word("IF")) return read_if();
    if (at_word("CASE")) return read_case();
    if (at_word("LOOP")) return read_loop({.first = at_, .last = at_}, at_);
    if (at_word("WHILE")) {
      const std::size_t loop = word_outside(at_ + 1, "LOOP");
      return read_loop({.first = at_ + 1, .last = loop}, loop);
    }
    if (at_word("FOR")) return read_for();
    const std::size_t first = at_;
    const std::size_t end = semicolon_from(at_);
    Segment segment = simple_statement(first, end);
    at_ = end;
    expect_semicolon();
    return segment;
  }

  Segment simple_statement(std::size_t first, std::size_t end) {
    const std::string first_word = word(first);
    for (std::size_t i = first; i < end; ++i) {
      // The client's substitution variables and PL/SQL's remainder operator are read by the
      // statement-by-statement reading.
      if (tokens_[i].text == "&" || tokens_[i].text == "&&" || word(i) == "MOD") uncovered();
      if (word(i).starts_with("BULK")) uncovered();
      // An outer join's (+), which the statement-by-statement reading takes out.
      if (tokens_[i].text.find("(+)") != std::string::npos ||
          (tokens_[i].text == "+" && i > first && i + 1 < end &&
           tokens_[i - 1].token_type == TT::L_PAREN && tokens_[i + 1].token_type == TT::R_PAREN)) {
        uncovered();
      }
    }
    if (first_word == "RETURN") {
      return {.kind = Segment::Kind::Return, .first = std::min(first + 1, end), .last = end};
    }
    if (first_word == "FETCH") return fetch(first, end);
    if (first_word == "OPEN") {
      // A cursor variable opened for a query reads that query.
      if (word_outside(first + 1, "FOR") < end) uncovered();
      return {.kind = Segment::Kind::Quiet, .first = first, .last = end};
    }
    if (first_word == "EXIT" || first_word == "CONTINUE") {
      // EXIT WHEN c guards the loop as an IF of nothing does.
      const std::size_t when = word_outside(first + 1, "WHEN");
      if (when < end) {
        Segment guard{.kind = Segment::Kind::If, .first = when + 1, .last = end};
        guard.children.push_back({.kind = Segment::Kind::Block});
        return guard;
      }
    }
    if (quiet_words().contains(first_word)) {
      return {.kind = Segment::Kind::Quiet, .first = first, .last = end};
    }
    if (first_word == "EXECUTE" || first_word == "FORALL" || first_word == "PIPE") uncovered();
    const std::size_t assign = find_outside(
        first, [&](std::size_t i) { return i >= end || tokens_[i].token_type == TT::COLON_EQ; });
    if (assign < end && !sql_words().contains(first_word)) {
      // A field, an element or a package's variable as the target is not read yet.
      if (assign != first + 1) uncovered();
      // The grammar reads an assignment whole, a bare name as its value included.
      return {.kind = Segment::Kind::Statement, .first = first, .last = end};
    }
    return {.kind = Segment::Kind::Statement, .first = first, .last = end};
  }

  // FETCH cursor INTO target [, ...]
  Segment fetch(std::size_t first, std::size_t end) {
    const std::size_t into = word_outside(first + 1, "INTO");
    if (into >= end || into != first + 2) {
      uncovered();
      return {.kind = Segment::Kind::Quiet, .first = first, .last = end};
    }
    Segment segment{.kind = Segment::Kind::Fetch, .first = first, .last = end};
    std::vector<TokenSpan>& spans = segment.details_to_fill().spans;
    spans.push_back({.first = first + 1, .last = first + 2});
    std::size_t target = into + 1;
    for (std::size_t i = target; i <= end; ++i) {
      if (i == end || tokens_[i].token_type == TT::COMMA) {
        if (i > target) spans.push_back({.first = target, .last = i});
        target = i + 1;
      }
    }
    return segment;
  }

  // IF ... THEN ... [ELSIF ... THEN ...] [ELSE ...] END IF
  Segment read_if() {
    const std::size_t then = word_outside(at_ + 1, "THEN");
    if (then >= tokens_.size()) {
      fail();
      return {};
    }
    Segment segment{.kind = Segment::Kind::If, .first = at_ + 1, .last = then};
    at_ = then + 1;
    Segment branch{.kind = Segment::Kind::Block};
    read_statements(branch.children, {"ELSIF", "ELSE", "END"});
    segment.children.push_back(std::move(branch));
    if (at_word("ELSIF")) {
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

  // CASE [selector] WHEN ... THEN ... [ELSE ...] END CASE [label], read as its chain of IFs.
  Segment read_case() {
    const std::size_t first_when = word_outside(at_ + 1, "WHEN");
    if (first_when >= tokens_.size()) {
      fail();
      return {};
    }
    const TokenSpan selector{.first = at_ + 1, .last = first_when};
    at_ = first_when;
    Segment chain = read_when(selector);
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

  // END IF; END CASE [label]; END LOOP [label];
  void close_with(std::string_view kind) {
    if (!at_word("END") || word(at_ + 1) != kind) return fail();
    at_ += 2;
    if (kind != "IF" && !done() && !at_semicolon()) ++at_;
    expect_semicolon();
  }

  // A loop whose LOOP word stands at `loop`: its condition, none for a bare LOOP.
  Segment read_loop(TokenSpan condition, std::size_t loop) {
    if (loop >= tokens_.size() || word(loop) != "LOOP") {
      fail();
      return {};
    }
    Segment segment{.kind = Segment::Kind::While, .first = condition.first, .last = condition.last};
    at_ = loop + 1;
    read_statements(segment.children, {"END"});
    close_with("LOOP");
    return segment;
  }

  // FOR i IN [REVERSE] low .. high LOOP, or FOR record IN cursor [(arguments)] | (query) LOOP.
  Segment read_for() {
    const std::size_t in = word_outside(at_ + 1, "IN");
    const std::size_t loop = word_outside(in, "LOOP");
    if (in >= tokens_.size() || loop >= tokens_.size() || in != at_ + 2) {
      fail();
      return {};
    }
    std::size_t rows = in + 1;
    if (word(rows) == "REVERSE") ++rows;
    const bool query = rows + 1 < loop && tokens_[rows].token_type == TT::L_PAREN &&
                       (word(rows + 1) == "SELECT" || word(rows + 1) == "WITH");
    if (!query && !is_cursor_rows(rows, loop)) {
      // Rows of a cursor named in a package, or of a function, are records the walk cannot see.
      if (!is_range(rows, loop)) uncovered();
      return read_loop({.first = loop, .last = loop}, loop);
    }
    // The block walk reads a loop over a query's rows or a declared cursor's.
    if (!query && !cursors_.contains(folded_name(rows))) uncovered();
    Segment segment = with_spans({.kind = Segment::Kind::ForLoop, .first = at_, .last = loop},
                                 {{.first = at_ + 1, .last = in}, {.first = rows, .last = loop}});
    at_ = loop + 1;
    read_statements(segment.children, {"END"});
    close_with("LOOP");
    return segment;
  }

  // low .. high
  bool is_range(std::size_t rows, std::size_t loop) const {
    for (std::size_t i = rows; i < loop; ++i) {
      if (tokens_[i].text == ".." || (tokens_[i].token_type == TT::DOT && text_at(i + 1, "."))) {
        return true;
      }
    }
    return false;
  }

  // A cursor's name, with its arguments in parentheses when it takes them.
  bool is_cursor_rows(std::size_t rows, std::size_t loop) const {
    if (rows >= loop || tokens_[rows].token_type == TT::NUMBER) return false;
    if (tokens_[rows].token_type != TT::IDENTIFIER && word(rows).empty()) return false;
    if (rows + 1 == loop) return true;
    return tokens_[rows + 1].token_type == TT::L_PAREN &&
           find_outside(rows + 1, [&](std::size_t i) { return i > rows + 1; }) == loop;
  }

  std::span<const Token> tokens_;
  std::size_t at_ = 0;
  int nesting_ = 0;
  bool ok_ = true;
  bool covered_ = true;
  // The cursors the unit declares, by their names as PL/SQL reads them.
  std::unordered_set<std::string> cursors_;
};

}  // namespace

UnitAt read_unit(std::span<const Token> tokens, std::size_t at) {
  return UnitReader(tokens).read(at);
}

std::size_t statement_end(std::span<const Token> tokens, std::size_t at) {
  return UnitReader(tokens).statement_end_from(at);
}

}  // namespace ostrel::lineage::parser::plsql_body
