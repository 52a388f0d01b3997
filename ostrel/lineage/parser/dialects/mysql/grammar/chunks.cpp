// Cutting a script into statement chunks: at semicolons as sqlkit does, then a leading EXIT or
// QUIT split off the statement after it, and the chunks of a routine, trigger or event body
// between BEGIN and its END joined into the statement that owns them.
#include <span>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using sqlkit::Token;
using TT = sqlkit::TokenType;
using Chunk = std::span<const Token>;

// Client commands that take no words: written without a semicolon, the next statement follows
// in the same chunk. Those that take words (FLUSH PRIVILEGES, XA START 'x', DELIMITER //) are
// whole statements and stay one chunk.
bool is_wordless_client_command(const Token& token) {
  if (token.token_type != TT::VAR && token.token_type != TT::COMMAND) return false;
  return CustomMySQLParser::is_word(&token, "EXIT") || CustomMySQLParser::is_word(&token, "QUIT");
}

// Whether the chunk creates a routine, trigger or event (after OR REPLACE, DEFINER = u@h and
// the view-style options); only those own a BEGIN ... END body.
bool creates_body_owner(Chunk chunk) {
  if (chunk.empty() || chunk[0].token_type != TT::CREATE) return false;
  for (size_t i = 1; i < chunk.size() && i < 16; ++i) {
    switch (chunk[i].token_type) {
      case TT::TABLE:
      case TT::VIEW:
      case TT::INDEX:
      case TT::L_PAREN:
        return false;
      default:
        break;
    }
    const Token* token = &chunk[i];
    if (CustomMySQLParser::is_word(token, "PROCEDURE") ||
        CustomMySQLParser::is_word(token, "FUNCTION") ||
        CustomMySQLParser::is_word(token, "TRIGGER") ||
        CustomMySQLParser::is_word(token, "EVENT")) {
      return true;
    }
  }
  return false;
}

// How the depth of BEGIN ... END blocks changes over the tokens of a chunk.
struct BlockDepth {
  int depth = 0;
  bool opened = false;

  void scan(Chunk chunk) {
    using P = CustomMySQLParser;
    for (size_t i = 0; i < chunk.size(); ++i) {
      const Token* token = &chunk[i];
      if (!P::is_block_word(*token)) continue;
      bool begin = P::is_word(token, "BEGIN");
      if (begin || (P::is_word(token, "CASE") && !(i > 0 && P::is_word(&chunk[i - 1], "END")))) {
        ++depth;
        opened = opened || begin;
      } else if (P::is_word(token, "END")) {
        const Token* next = i + 1 < chunk.size() ? &chunk[i + 1] : nullptr;
        bool ends_other =
            next != nullptr && (P::is_word(next, "IF") || P::is_word(next, "LOOP") ||
                                P::is_word(next, "WHILE") || P::is_word(next, "REPEAT"));
        if (!ends_other) --depth;
      }
    }
  }
};

}  // namespace

std::vector<sqlkit::Expr*> CustomMySQLParser::parse_batch(StatementMethod parse_method,
                                                          std::span<const Token> raw_tokens,
                                                          std::string_view sql) {
  start_token_parse(raw_tokens, sql);

  token_chunks.clear();
  size_t total = raw_tokens.size();
  size_t start = 0;
  bool rework = false;
  for (size_t i = 0; i <= total; ++i) {
    if (i < total && raw_tokens[i].token_type != TT::SEMICOLON) continue;
    Chunk chunk(raw_tokens.data() + start, i - start);
    rework = rework || (chunk.size() > 1 && is_wordless_client_command(chunk[0])) ||
             creates_body_owner(chunk);
    token_chunks.push_back(chunk);
    if (i == total) break;
    if (!raw_tokens[i].comments.empty()) token_chunks.emplace_back(&raw_tokens[i], 1);
    if (i + 1 == total) break;
    start = i + 1;
  }
  if (!rework) return parse_batch_statements(parse_method, false);

  std::vector<Chunk> chunks = std::move(token_chunks);
  token_chunks.clear();
  for (size_t c = 0; c < chunks.size(); ++c) {
    Chunk chunk = chunks[c];
    if (chunk.size() > 1 && is_wordless_client_command(chunk[0])) {
      token_chunks.push_back(chunk.first(1));
      token_chunks.push_back(chunk.subspan(1));
      continue;
    }
    if (creates_body_owner(chunk)) {
      BlockDepth block;
      block.scan(chunk);
      // The body's statements and its END join the CREATE (through the semicolons between
      // them, which the chunks share with the token list).
      while (block.opened && block.depth > 0 && c + 1 < chunks.size()) {
        Chunk next = chunks[++c];
        if (next.empty()) continue;
        block.scan(next);
        chunk = Chunk(chunk.data(), static_cast<size_t>(next.data() + next.size() - chunk.data()));
      }
    }
    token_chunks.push_back(chunk);
  }
  return parse_batch_statements(parse_method, false);
}

}  // namespace ostrel::lineage::parser::dialects
