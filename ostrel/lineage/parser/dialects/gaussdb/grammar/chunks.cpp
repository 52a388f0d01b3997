// The cut of a script into statements. sqlkit cuts at every semicolon; a cursor FOR loop and a
// nested subprogram hold semicolon-terminated statements, so the chunks of each are joined back
// into one statement, which then reaches the loop or subprogram rule whole. Chunks are runs of
// the script's tokens, so a joined chunk is the run from its first chunk to its last, the
// semicolons between them included (the body scans rely on them to see where a statement ends).
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/blocks.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using sqlkit::Token;
using TT = sqlkit::TokenType;
namespace blocks = gaussdb_blocks;

struct Run {
  size_t begin = 0;
  size_t end = 0;  // one past the last token
};

// sqlkit's cut: a chunk per statement; a semicolon with comments is a chunk of its own; a
// trailing semicolon opens no chunk.
std::vector<Run> cut(std::span<const Token> tokens) {
  std::vector<Run> runs{Run{}};
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].token_type != TT::SEMICOLON) {
      runs.back().end = i + 1;
      continue;
    }
    if (!tokens[i].comments.empty()) runs.push_back(Run{i, i + 1});
    if (i + 1 < tokens.size()) runs.push_back(Run{i + 1, i + 1});
  }
  return runs;
}

// A label (<<name>>) ends its statement: the statement it labels follows without a semicolon.
// Labels are looked for where a statement starts: first in the chunk, or after BEGIN, LOOP,
// THEN, ELSE or DECLARE.
std::vector<Run> split_after_labels(std::span<const Token> tokens, std::vector<Run> runs) {
  std::vector<Run> out;
  out.reserve(runs.size());
  auto label_end = [&](size_t i, size_t end) -> size_t {
    if (i + 3 >= end || tokens[i].token_type != TT::LT || tokens[i + 1].token_type != TT::LT ||
        tokens[i + 3].token_type != TT::GT) {
      return 0;
    }
    size_t after = i + 4;
    if (after < end && tokens[after].token_type == TT::GT) ++after;
    return after < end ? after : 0;
  };
  for (Run run : runs) {
    size_t begin = run.begin;
    for (size_t i = run.begin; i < run.end; ++i) {
      bool statement_start =
          i == begin ||
          (i > begin &&
           (blocks::is_word(tokens[i - 1], "BEGIN") || blocks::is_word(tokens[i - 1], "LOOP") ||
            blocks::is_word(tokens[i - 1], "THEN") || blocks::is_word(tokens[i - 1], "ELSE") ||
            blocks::is_word(tokens[i - 1], "DECLARE")));
      if (!statement_start || tokens[i].token_type != TT::LT) continue;
      if (size_t after = label_end(i, run.end)) {
        out.push_back(Run{begin, after});
        begin = after;
        i = after - 1;
      }
    }
    out.push_back(Run{begin, run.end});
  }
  return out;
}

bool holds_statement(std::span<const Token> tokens, Run run) {
  for (size_t i = run.begin; i < run.end; ++i) {
    if (tokens[i].token_type != TT::SEMICOLON) return true;
  }
  return false;
}

std::span<const Token> span_of(std::span<const Token> tokens, Run run) {
  return std::span<const Token>(tokens.data() + run.begin, run.end - run.begin);
}

// Joins each run that `starts` accepts with the runs after it until `closes` (fed every token
// from the start run's first one on, with the tokens of the whole script) reports the end.
template <typename Starts, typename Scanner>
std::vector<Run> merge(std::span<const Token> tokens, const std::vector<Run>& runs, Starts starts) {
  std::vector<Run> out;
  std::span<const Token> all(tokens);
  for (size_t idx = 0; idx < runs.size(); ++idx) {
    Run run = runs[idx];
    if (!holds_statement(tokens, run)) continue;
    if (!starts(span_of(tokens, run))) {
      out.push_back(run);
      continue;
    }
    Scanner scanner;
    bool closed = false;
    for (size_t i = run.begin; i < run.end && !closed; ++i) {
      closed = scanner.feed(all, i, i == run.begin);
    }
    while (!closed && idx + 1 < runs.size()) {
      const Run& next = runs[++idx];
      for (size_t i = next.begin; i < next.end && !closed; ++i) closed = scanner.feed(all, i);
      run.end = std::max(run.end, next.end);
    }
    out.push_back(run);
  }
  return out;
}

// LoopScanner's feed with the signature merge() calls.
struct LoopEnd {
  blocks::LoopScanner scanner;
  bool feed(std::span<const Token> tokens, size_t i, bool = false) {
    return scanner.feed(tokens, i);
  }
};

// A heading without IS, AS or BEGIN before its first semicolon declares a subprogram defined
// elsewhere: nothing follows it that belongs to it.
bool has_body(std::span<const Token> chunk) {
  for (const Token& token : chunk) {
    if (blocks::is_word(token, "IS") || blocks::is_word(token, "AS") ||
        blocks::is_word(token, "BEGIN")) {
      return true;
    }
  }
  return false;
}

// Whether anything in the script may need its chunks joined, split or dropped: a FOR, PROCEDURE
// or FUNCTION keyword, a label's "<<", or an empty statement (a leading or doubled semicolon, or
// one carrying comments). Most scripts have none and take sqlkit's own cut.
bool may_need_merging(std::span<const Token> tokens) {
  if (tokens.empty()) return true;
  for (size_t i = 0; i < tokens.size(); ++i) {
    switch (tokens[i].token_type) {
      case TT::FOR:
      case TT::PROCEDURE:
      case TT::FUNCTION:
        return true;
      case TT::LT:
        if (i + 1 < tokens.size() && tokens[i + 1].token_type == TT::LT) return true;
        break;
      case TT::SEMICOLON:
        if (i == 0 || tokens[i - 1].token_type == TT::SEMICOLON || !tokens[i].comments.empty()) {
          return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

bool GaussDBParser::opens_for_loop(std::span<const Token> chunk) {
  bool for_seen = false;
  bool in_seen = false;
  for (const Token& token : chunk) {
    if (!for_seen) {
      for_seen = blocks::is_word(token, "FOR");
    } else if (!in_seen) {
      in_seen = blocks::is_word(token, "IN");
    } else if (blocks::is_word(token, "LOOP")) {
      return true;
    }
  }
  return false;
}

bool GaussDBParser::starts_nested_subprogram(std::span<const Token> chunk) {
  return !chunk.empty() && (blocks::is_word(chunk.front(), "PROCEDURE") ||
                            blocks::is_word(chunk.front(), "FUNCTION"));
}

std::vector<sqlkit::Expr*> GaussDBParser::parse_batch(StatementMethod,
                                                      std::span<const Token> raw_tokens,
                                                      std::string_view sql) {
  auto statement = [](Parser& p) { return p.parse_statement(); };
  if (!may_need_merging(raw_tokens)) return Parser::parse_batch(statement, raw_tokens, sql);
  std::vector<Run> runs = split_after_labels(raw_tokens, cut(raw_tokens));
  std::vector<Run> loops_joined =
      merge<decltype(&opens_for_loop), LoopEnd>(raw_tokens, runs, &opens_for_loop);
  std::vector<Run> joined = merge<bool (*)(std::span<const Token>), blocks::BlockScanner>(
      raw_tokens, loops_joined, [](std::span<const Token> chunk) {
        return starts_nested_subprogram(chunk) && has_body(chunk);
      });

  start_token_parse(raw_tokens, sql);
  token_chunks.reserve(joined.size());
  for (Run run : joined) token_chunks.push_back(span_of(raw_tokens, run));
  return parse_batch_statements(statement, false);
}

}  // namespace ostrel::lineage::parser::dialects
