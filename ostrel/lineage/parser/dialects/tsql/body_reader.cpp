#include "ostrel/lineage/parser/dialects/tsql/body_reader.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "ostrel/util/text.hpp"
#include "sqlkit/tree/stack_room.hpp"

namespace ostrel::lineage::parser::tsql {
namespace {

using blocks::Segment;
using TT = sqlkit::TokenType;
using sqlkit::Token;

// Words that begin a statement of a body (upper case).
const std::unordered_set<std::string>& statement_words() {
  static const std::unordered_set<std::string> words = {
      "SELECT",  "INSERT",     "UPDATE",   "DELETE", "MERGE",    "SET",     "DECLARE",   "EXEC",
      "EXECUTE", "RETURN",     "TRUNCATE", "DROP",   "CREATE",   "ALTER",   "FETCH",     "OPEN",
      "CLOSE",   "DEALLOCATE", "IF",       "WHILE",  "BEGIN",    "PRINT",   "RAISERROR", "THROW",
      "BREAK",   "CONTINUE",   "GOTO",     "COMMIT", "ROLLBACK", "WAITFOR", "WITH",      "SAVE"};
  return words;
}

// Messages, errors and jumps: statements that read and write no data.
const std::unordered_set<std::string>& quiet_words() {
  static const std::unordered_set<std::string> words = {"PRINT",    "RAISERROR", "THROW",  "BREAK",
                                                        "CONTINUE", "GOTO",      "WAITFOR"};
  return words;
}

// Words that stay inside a statement begun by the key although they begin a line.
const std::unordered_map<std::string, std::unordered_set<std::string>>& continuing_words() {
  static const std::unordered_map<std::string, std::unordered_set<std::string>> words = {
      {"INSERT", {"SELECT", "EXEC", "EXECUTE", "WITH"}},
      {"UPDATE", {"SET"}},
      {"MERGE", {"INSERT", "UPDATE", "DELETE", "SET"}},
      {"WITH", {"SELECT", "INSERT", "UPDATE", "DELETE", "MERGE"}},
      {"DECLARE", {"SELECT", "WITH"}},
  };
  return words;
}

// Whether only blanks stand between the token and the line feed before it.
bool first_on_line(const Token& token, const char* text) {
  for (int at = token.start - 1; at >= 0; --at) {
    if (text[at] == '\n') return true;
    if (text[at] != ' ' && text[at] != '\t' && text[at] != '\r') return false;
  }
  return false;
}

bool is_word(const Token& token) {
  return token.token_type != TT::STRING && token.token_type != TT::IDENTIFIER;
}

// Deeper nesting is skipped. An IF and the block it runs are two levels: generated code nests
// thousands of them, which the analysis's deep stack holds, reader, tree builder and resolver.
constexpr int kMaxNesting = 40'000;

class BodyReader {
 public:
  BodyReader(std::span<const Token> tokens, std::size_t first, const char* text)
      : tokens_(tokens), at_(first), text_(text) {}

  BodySegments read_all() {
    BodySegments read;
    while (!done()) {
      if (skip_separators()) continue;
      if (tokens_[at_].token_type == TT::END || tokens_[at_].token_type == TT::ELSE) {
        ++at_;  // an END or ELSE that closes nothing
        continue;
      }
      read.segments.push_back(read_item());
    }
    read.cut_below_level = cut_below_level_;
    return read;
  }

 private:
  bool done() const { return at_ >= tokens_.size(); }
  const Token& current() const { return tokens_[at_]; }
  std::string word_at(std::size_t i) const {
    return i < tokens_.size() && is_word(tokens_[i]) ? text::upper(tokens_[i].text) : "";
  }

  bool skip_separators() {
    bool skipped = false;
    while (!done() && current().token_type == TT::SEMICOLON) {
      ++at_;
      skipped = true;
    }
    return skipped;
  }

  bool opens_block() const {
    if (current().token_type != TT::BEGIN) return false;
    const std::string next = word_at(at_ + 1);
    return next != "TRAN" && next != "TRANSACTION" && next != "DISTRIBUTED";
  }

  Segment read_item() {
    if (nesting_ >= kMaxNesting || sqlkit::stack_nearly_full()) return skip_to_block_end();
    ++nesting_;
    struct Leave {
      int& nesting;
      ~Leave() { --nesting; }
    } leave{nesting_};
    const std::string word = word_at(at_);
    if (opens_block()) return read_block();
    if (word == "IF") return read_if();
    if (word == "WHILE") return read_while();
    return read_statement();
  }

  // An item too deep to read, and what follows it in its block, as one quiet segment: the tokens
  // up to the END of the innermost block around it, which that block's reading takes.
  Segment skip_to_block_end() {
    cut_below_level_ = std::min(cut_below_level_.value_or(nesting_), nesting_);
    Segment skipped{.kind = Segment::Kind::Quiet, .first = at_, .last = at_};
    int blocks = 0;
    int cases = 0;
    for (; !done(); ++at_) {
      const TT type = current().token_type;
      if (type == TT::CASE) ++cases;
      if (type == TT::END) {
        if (cases > 0) {
          --cases;
        } else if (blocks == 0) {
          break;
        } else {
          --blocks;
        }
      }
      if (opens_block()) ++blocks;
    }
    skipped.last = at_;
    return skipped;
  }

  // BEGIN ... END, BEGIN TRY ... END TRY and BEGIN CATCH ... END CATCH; a TRY block and the
  // CATCH block after it are one block of two.
  Segment read_block() {
    ++at_;  // BEGIN
    const bool is_try = word_at(at_) == "TRY";
    if (is_try || word_at(at_) == "CATCH") ++at_;
    // A natively compiled body: BEGIN ATOMIC WITH (TRANSACTION ISOLATION LEVEL = ..., ...).
    if (word_at(at_) == "ATOMIC") {
      ++at_;
      if (word_at(at_) == "WITH" && at_ + 1 < tokens_.size() &&
          tokens_[at_ + 1].token_type == TT::L_PAREN) {
        at_ += 2;
        for (int depth = 1; !done() && depth > 0; ++at_) {
          if (current().token_type == TT::L_PAREN) ++depth;
          if (current().token_type == TT::R_PAREN) --depth;
        }
      }
    }
    Segment block{.kind = Segment::Kind::Block};
    while (!done()) {
      if (skip_separators()) continue;
      if (current().token_type == TT::END) {
        ++at_;
        const std::string closes = word_at(at_);
        if (closes == "TRY" || closes == "CATCH") ++at_;
        break;
      }
      if (current().token_type == TT::ELSE) {
        ++at_;
        continue;
      }
      block.children.push_back(read_item());
    }
    if (!is_try) return block;
    std::size_t after = at_;
    while (after < tokens_.size() && tokens_[after].token_type == TT::SEMICOLON) ++after;
    if (after < tokens_.size() && tokens_[after].token_type == TT::BEGIN &&
        word_at(after + 1) == "CATCH") {
      at_ = after;
      Segment both{.kind = Segment::Kind::Block};
      both.children.push_back(std::move(block));
      both.children.push_back(read_block());
      return both;
    }
    return block;
  }

  // An IF ... ELSE IF ... chain is read link by link, as long as it runs: each ELSE IF is the
  // ELSE segment of the IF before it.
  Segment read_if() {
    std::vector<Segment> links;
    for (bool more = true; more;) {
      more = false;
      ++at_;  // IF
      Segment& segment = links.emplace_back(Segment{.kind = Segment::Kind::If});
      read_condition(segment);
      if (done()) break;
      segment.children.push_back(read_item());
      std::size_t after = at_;
      while (after < tokens_.size() && tokens_[after].token_type == TT::SEMICOLON) ++after;
      if (after < tokens_.size() && tokens_[after].token_type == TT::ELSE) {
        at_ = after + 1;
        skip_separators();
        more = !done() && word_at(at_) == "IF";
        if (!done() && !more) segment.children.push_back(read_item());
      }
    }
    Segment chain = std::move(links.back());
    links.pop_back();
    while (!links.empty()) {
      Segment link = std::move(links.back());
      links.pop_back();
      link.children.push_back(std::move(chain));
      chain = std::move(link);
    }
    return chain;
  }

  Segment read_while() {
    ++at_;  // WHILE
    Segment segment{.kind = Segment::Kind::While};
    read_condition(segment);
    if (!done()) segment.children.push_back(read_item());
    return segment;
  }

  // UPDATE(col) of a trigger's condition, which begins no statement.
  bool tests_column_update() const {
    return current().token_type == TT::UPDATE && at_ + 1 < tokens_.size() &&
           tokens_[at_ + 1].token_type == TT::L_PAREN;
  }

  // The condition runs to the first statement word outside parentheses: the branch begins there.
  void read_condition(Segment& segment) {
    segment.first = at_;
    segment.last = at_;
    int parens = 0;
    int cases = 0;
    for (bool first = true; !done(); first = false) {
      const Token& token = current();
      if (token.token_type == TT::L_PAREN) ++parens;
      if (token.token_type == TT::R_PAREN && parens > 0) --parens;
      if (token.token_type == TT::CASE) ++cases;
      if (token.token_type == TT::END && cases > 0) --cases;
      if (!first && parens == 0 && cases == 0 &&
          (token.token_type == TT::SEMICOLON ||
           (statement_words().contains(word_at(at_)) && !tests_column_update()))) {
        return;
      }
      segment.last = ++at_;
    }
  }

  // A statement runs to its semicolon, to the END or ELSE of its block, or to a statement word
  // that begins a line and cannot continue it.
  Segment read_statement() {
    Segment segment{.kind = Segment::Kind::Statement, .first = at_, .last = at_};
    read_statement_tokens(segment);
    const std::string first_word = word_at(segment.first);
    if (quiet_words().contains(first_word)) segment.kind = Segment::Kind::Quiet;
    if (first_word == "RETURN") {
      // The grammar reads RETURN only as a routine's whole body.
      segment.kind = Segment::Kind::Return;
      segment.first = std::min(segment.first + 1, segment.last);
    }
    return segment;
  }

  void read_statement_tokens(Segment& segment) {
    const std::string first_word = word_at(at_);
    // What a WITH leads into goes on as that statement would (UPDATE ... SET).
    std::string statement_word = first_word;
    auto continuing = continuing_words().find(first_word);
    std::unordered_set<std::string> used;
    int parens = 0;
    int cases = 0;
    bool declares_cursor = false;
    // An INSERT takes one row source: a SELECT or EXEC after its VALUES or its query is a
    // statement of its own.
    bool rows_given = false;
    for (bool first = true; !done(); first = false) {
      const Token& token = current();
      if (!first && parens == 0 && cases == 0) {
        if (token.token_type == TT::SEMICOLON) {
          ++at_;
          return;
        }
        if (token.token_type == TT::END || token.token_type == TT::ELSE) return;
        const std::string word = word_at(at_);
        // Each clause word once (UPDATE ... SET, INSERT ... SELECT); MERGE has one per action;
        // only a cursor's DECLARE goes on with its query.
        const bool row_source =
            statement_word == "INSERT" && (word == "SELECT" || word == "EXEC" ||
                                           word == "EXECUTE" || token.token_type == TT::VALUES);
        const bool continues =
            continuing != continuing_words().end() && continuing->second.contains(word) &&
            (first_word != "DECLARE" || declares_cursor) && !(row_source && rows_given) &&
            (statement_word == "MERGE" || used.insert(word).second);
        rows_given = rows_given || row_source;
        const TT before = tokens_[at_ - 1].token_type;
        const bool after_set_operator = before == TT::UNION || before == TT::EXCEPT ||
                                        before == TT::INTERSECT || before == TT::ALL ||
                                        before == TT::DISTINCT;
        if (first_on_line(token, text_) && statement_words().contains(word) && !continues &&
            !after_set_operator) {
          return;
        }
        if (continues && statement_word == "WITH") {
          statement_word = word;
          continuing = continuing_words().find(word);
        }
      }
      if (token.token_type == TT::L_PAREN) ++parens;
      if (token.token_type == TT::R_PAREN && parens > 0) --parens;
      if (token.token_type == TT::CASE) ++cases;
      if (token.token_type == TT::END && cases > 0) --cases;
      if (word_at(at_) == "CURSOR") declares_cursor = true;
      segment.last = ++at_;
    }
  }

  std::span<const Token> tokens_;
  std::size_t at_;
  const char* text_;
  int nesting_ = 0;
  std::optional<int> cut_below_level_;
};

}  // namespace

BodySegments read_body_segments(std::span<const Token> tokens, std::size_t first,
                                const char* text) {
  return BodyReader(tokens, first, text).read_all();
}

std::string cut_nesting_message(int level) {
  return "Blocks nested deeper than " + std::to_string(level) +
         " levels: the statements below that level are not read";
}

}  // namespace ostrel::lineage::parser::tsql
