#include "ostrel/lineage/parser/dialects/tsql/routine_blocks.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"
#include "ostrel/lineage/parser/dialects/tsql/dynamic_sql.hpp"
#include "ostrel/lineage/parser/dialects/tsql/trigger_header.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"
#include "sqlkit/tree/stack_room.hpp"

namespace ostrel::lineage::parser::tsql {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using TT = sqlkit::TokenType;
using sqlkit::Token;

// One piece of a routine body: a statement, or a block around pieces.
struct Piece {
  enum class Kind { Statement, Block, If, While };
  Kind kind = Kind::Statement;
  // The statement's text, or the condition of an IF or WHILE, as offsets into the text.
  std::size_t begin = 0;
  std::size_t end = 0;
  // Block: its pieces. If: the THEN piece and, when there is one, the ELSE piece. While: the body.
  std::vector<Piece> children{};
};

// Words that begin a statement of a body (upper case).
const std::unordered_set<std::string>& statement_words() {
  static const std::unordered_set<std::string> words = {
      "SELECT",  "INSERT",     "UPDATE",   "DELETE", "MERGE",    "SET",     "DECLARE",   "EXEC",
      "EXECUTE", "RETURN",     "TRUNCATE", "DROP",   "CREATE",   "ALTER",   "FETCH",     "OPEN",
      "CLOSE",   "DEALLOCATE", "IF",       "WHILE",  "BEGIN",    "PRINT",   "RAISERROR", "THROW",
      "BREAK",   "CONTINUE",   "GOTO",     "COMMIT", "ROLLBACK", "WAITFOR", "WITH",      "SAVE"};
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

// Blocks nested deeper than this, or too deep for the stack, are left to the grammar's flat
// reading. An IF and the block it runs are two levels: generated code nests thousands of them,
// which the analysis's deep stack holds.
constexpr int kMaxNesting = 40'000;

struct TooDeep : std::runtime_error {
  TooDeep() : std::runtime_error("blocks nested too deep") {}
};

class BodyReader {
 public:
  BodyReader(const std::vector<Token>& tokens, std::size_t first, const char* text)
      : tokens_(tokens), at_(first), text_(text) {}

  std::vector<Piece> read_all() {
    std::vector<Piece> pieces;
    while (!done()) {
      if (skip_separators()) continue;
      if (tokens_[at_].token_type == TT::END || tokens_[at_].token_type == TT::ELSE) {
        ++at_;  // an END or ELSE that closes nothing
        continue;
      }
      pieces.push_back(read_item());
    }
    return pieces;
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

  Piece read_item() {
    if (++nesting_ > kMaxNesting || sqlkit::stack_nearly_full()) {
      --nesting_;
      throw TooDeep();
    }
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

  // BEGIN ... END, BEGIN TRY ... END TRY and BEGIN CATCH ... END CATCH; a TRY block and the
  // CATCH block after it are one block of two.
  Piece read_block() {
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
    Piece block{.kind = Piece::Kind::Block};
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
      Piece both{.kind = Piece::Kind::Block};
      both.children.push_back(std::move(block));
      both.children.push_back(read_block());
      return both;
    }
    return block;
  }

  // An IF ... ELSE IF ... chain is read link by link, as long as it runs: each ELSE IF is the
  // ELSE piece of the IF before it.
  Piece read_if() {
    std::vector<Piece> links;
    for (bool more = true; more;) {
      more = false;
      ++at_;  // IF
      Piece& piece = links.emplace_back(Piece{.kind = Piece::Kind::If});
      read_condition(piece);
      if (done()) break;
      piece.children.push_back(read_item());
      std::size_t after = at_;
      while (after < tokens_.size() && tokens_[after].token_type == TT::SEMICOLON) ++after;
      if (after < tokens_.size() && tokens_[after].token_type == TT::ELSE) {
        at_ = after + 1;
        skip_separators();
        more = !done() && word_at(at_) == "IF";
        if (!done() && !more) piece.children.push_back(read_item());
      }
    }
    Piece chain = std::move(links.back());
    links.pop_back();
    while (!links.empty()) {
      Piece link = std::move(links.back());
      links.pop_back();
      link.children.push_back(std::move(chain));
      chain = std::move(link);
    }
    return chain;
  }

  Piece read_while() {
    ++at_;  // WHILE
    Piece piece{.kind = Piece::Kind::While};
    read_condition(piece);
    if (!done()) piece.children.push_back(read_item());
    return piece;
  }

  // UPDATE(col) of a trigger's condition, which begins no statement.
  bool tests_column_update() const {
    return current().token_type == TT::UPDATE && at_ + 1 < tokens_.size() &&
           tokens_[at_ + 1].token_type == TT::L_PAREN;
  }

  // The condition runs to the first statement word outside parentheses: the branch begins there.
  void read_condition(Piece& piece) {
    piece.begin = done() ? 0 : static_cast<std::size_t>(current().start);
    piece.end = piece.begin;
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
      piece.end = static_cast<std::size_t>(token.end) + 1;
      ++at_;
    }
  }

  // A statement runs to its semicolon, to the END or ELSE of its block, or to a statement word
  // that begins a line and cannot continue it.
  Piece read_statement() {
    Piece piece{.kind = Piece::Kind::Statement, .begin = static_cast<std::size_t>(current().start)};
    piece.end = piece.begin;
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
          return piece;
        }
        if (token.token_type == TT::END || token.token_type == TT::ELSE) return piece;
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
          return piece;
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
      piece.end = static_cast<std::size_t>(token.end) + 1;
      ++at_;
    }
    return piece;
  }

  const std::vector<Token>& tokens_;
  std::size_t at_;
  const char* text_;
  int nesting_ = 0;
};

std::optional<std::vector<Piece>> read_pieces(const std::vector<Token>& tokens, std::size_t first,
                                              const char* text) {
  try {
    return BodyReader(tokens, first, text).read_all();
  } catch (const TooDeep&) {
    return std::nullopt;
  }
}

bool has_nested_control_flow(const std::vector<Piece>& body) {
  const std::vector<Piece>* statements = &body;
  if (body.size() == 1 && body[0].kind == Piece::Kind::Block) statements = &body[0].children;
  for (const Piece& piece : *statements) {
    if (piece.kind != Piece::Kind::Statement) return true;
  }
  return false;
}

// The token of the AS that opens the body: the first AS outside parentheses that does not follow
// EXECUTE (WITH EXECUTE AS OWNER).
std::optional<std::size_t> body_as(const std::vector<Token>& tokens) {
  int parens = 0;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.token_type == TT::L_PAREN) ++parens;
    if (token.token_type == TT::R_PAREN && parens > 0) --parens;
    if (parens == 0 && token.token_type == TT::ALIAS && upper_equals(token.text, "AS") &&
        tokens[i - 1].token_type != TT::EXECUTE) {
      return i;
    }
  }
  return std::nullopt;
}

// The kind of routine a CREATE, CREATE OR ALTER or ALTER statement defines (PROCEDURE for PROC);
// "" for any other statement.
std::string routine_kind(const std::vector<Token>& tokens) {
  if (tokens.empty() || (tokens[0].token_type != TT::CREATE && tokens[0].token_type != TT::ALTER)) {
    return "";
  }
  std::size_t at = 1;
  if (tokens[0].token_type == TT::CREATE && at + 1 < tokens.size() &&
      upper_equals(tokens[at].text, "OR")) {
    at += 2;
  }
  if (at >= tokens.size()) return "";
  const std::string kind = text::upper(tokens[at].text);
  if (kind == "PROC" || kind == "PROCEDURE") return "PROCEDURE";
  return kind == "FUNCTION" || kind == "TRIGGER" ? kind : "";
}

// Whether a routine word stands among the first words of the text: CREATE TABLE, CREATE VIEW and
// the like are let go without reading their tokens.
bool may_create_routine(std::string_view text) {
  std::size_t at = 0;
  for (int word = 0; word < 4 && at < text.size(); ++word) {
    at = text.find_first_not_of(" \t\r\n", at);
    if (at == std::string_view::npos) return false;
    const std::size_t end = std::min(text.find_first_of(" \t\r\n(", at), text.size());
    const std::string_view current = text.substr(at, end - at);
    if (upper_equals(current, "PROC") || upper_equals(current, "PROCEDURE") ||
        upper_equals(current, "FUNCTION") || upper_equals(current, "TRIGGER")) {
      return true;
    }
    // A comment between the words: the tokens decide.
    if (current.starts_with("--") || current.starts_with("/*")) return true;
    at = end;
  }
  return false;
}

class TreeBuilder {
 public:
  TreeBuilder(std::string_view text, const sqlkit::Dialect& dialect, sqlkit::Arena& arena,
              std::vector<std::string>& diagnostics, DynamicSqlTexts& dynamic_texts)
      : text_(text),
        dialect_(dialect),
        arena_(arena),
        diagnostics_(diagnostics),
        dynamic_texts_(dynamic_texts) {}

  // The nodes of a piece in the routine's arena; a statement may parse into several. Throws
  // TooDeep where the stack runs short.
  void build(const Piece& piece, sqlkit::Exprs& out) {
    if (sqlkit::stack_nearly_full()) throw TooDeep();
    switch (piece.kind) {
      case Piece::Kind::Statement:
        if (moves_no_data(piece)) return;
        if (std::optional<std::size_t> value = returned_value(piece)) {
          out.push_back(arena_.make(exp::Return, {{key::this_, first(parse(*value, piece.end))}}));
          return;
        }
        {
          const std::string_view statement = text_.substr(piece.begin, piece.end - piece.begin);
          std::optional<std::string> dynamic = dynamic_texts_.text_of(statement);
          dynamic_texts_.note_assignments(statement);
          for (sqlkit::Expr* node :
               dynamic ? parse_text(*dynamic) : parse(piece.begin, piece.end)) {
            out.push_back(node);
          }
        }
        return;
      case Piece::Kind::Block:
        out.push_back(block(piece.children));
        return;
      case Piece::Kind::If: {
        sqlkit::Expr* condition = first(parse(piece.begin, piece.end));
        const std::span<const Piece> branches(piece.children);
        sqlkit::Expr* then_branch =
            block(branches.first(std::min<std::size_t>(1, branches.size())));
        sqlkit::Expr* else_branch = branches.size() < 2 ? nullptr : block(branches.subspan(1));
        out.push_back(arena_.make(
            exp::IfBlock,
            {{key::this_, condition}, {key::true_, then_branch}, {key::false_, else_branch}}));
        return;
      }
      case Piece::Kind::While: {
        sqlkit::Expr* condition = first(parse(piece.begin, piece.end));
        out.push_back(arena_.make(exp::WhileBlock,
                                  {{key::this_, condition}, {key::body, block(piece.children)}}));
        return;
      }
    }
  }

  sqlkit::Expr* block(std::span<const Piece> pieces) {
    sqlkit::Exprs statements;
    for (const Piece& piece : pieces) build(piece, statements);
    return arena_.make(exp::Block, {{key::expressions, statements}});
  }

 private:
  // Messages, errors and jumps: statements that read and write no data.
  bool moves_no_data(const Piece& piece) const {
    static const std::unordered_set<std::string> kWords = {
        "PRINT", "RAISERROR", "THROW", "BREAK", "CONTINUE", "GOTO", "WAITFOR"};
    const std::string_view statement = text_.substr(piece.begin, piece.end - piece.begin);
    const std::size_t end = statement.find_first_of(" \t\r\n(;'");
    return kWords.contains(text::upper(statement.substr(0, end)));
  }

  // Where the value of a RETURN statement begins (its end when it returns none); nothing for
  // any other statement. The grammar reads RETURN only as a routine's whole body.
  std::optional<std::size_t> returned_value(const Piece& piece) const {
    constexpr std::string_view kReturn = "RETURN";
    const std::string_view statement = text_.substr(piece.begin, piece.end - piece.begin);
    if (statement.size() < kReturn.size() ||
        !upper_equals(statement.substr(0, kReturn.size()), kReturn)) {
      return std::nullopt;
    }
    if (statement.size() > kReturn.size()) {
      const unsigned char after = static_cast<unsigned char>(statement[kReturn.size()]);
      if (std::isalnum(after) || after == '_' || after == '@' || after == '#' || after >= 0x80) {
        return std::nullopt;
      }
    }
    return piece.begin + kReturn.size();
  }

  static sqlkit::Expr* first(const sqlkit::Exprs& nodes) {
    return nodes.empty() ? nullptr : nodes.front();
  }

  sqlkit::Exprs parse(std::size_t begin, std::size_t end) {
    return parse_text(text_.substr(begin, end - begin));
  }

  sqlkit::Exprs parse_text(std::string_view text) {
    sqlkit::Exprs nodes;
    const std::string piece = strip(text);
    if (piece.empty()) return nodes;
    sqlkit::ParseResult parsed;
    try {
      parsed = sqlkit::parse(piece, dialect_, sqlkit::ErrorLevel::WARN, &diagnostics_,
                             sqlkit::ErrorLogging::ONCE);
    } catch (const sqlkit::SqlkitError& error) {
      // A statement the grammar cannot read costs only itself.
      diagnostics_.push_back(error.what());
      return nodes;
    }
    for (sqlkit::Expr* statement : parsed.statements) {
      if (statement != nullptr) nodes.push_back(statement->copy(arena_));
    }
    return nodes;
  }

  std::string_view text_;
  const sqlkit::Dialect& dialect_;
  sqlkit::Arena& arena_;
  std::vector<std::string>& diagnostics_;
  // The texts the variables of the body (or the batch) hold so far.
  DynamicSqlTexts& dynamic_texts_;
};

// A trigger: its header built from the tokens, its body always read block by block, with the
// trigger's rows read as its table.
std::optional<sqlkit::ParseResult> trigger_blocks(const std::vector<Token>& tokens, std::size_t as,
                                                  const std::string& text,
                                                  std::span<const Piece> statements,
                                                  const sqlkit::Dialect& dialect,
                                                  std::vector<std::string>& diagnostics) {
  sqlkit::ParseResult parsed{
      .arena = sqlkit::Arena::create(), .statements = {}, .log_ends = {}, .statement_starts = {}};
  std::optional<TriggerCreate> trigger = trigger_create(tokens, as, *parsed.arena);
  if (!trigger) return std::nullopt;
  DynamicSqlTexts dynamic_texts;  // the trigger's own variables
  TreeBuilder builder(text, dialect, *parsed.arena, diagnostics, dynamic_texts);
  sqlkit::Expr* body = nullptr;
  try {
    body = builder.block(statements);
  } catch (const TooDeep&) {
    return std::nullopt;
  }
  if (!trigger->table_parts.empty()) read_trigger_rows(*body, trigger->table_parts, *parsed.arena);
  trigger->create->set(key::expression, body);
  parsed.statements.push_back(trigger->create);
  return parsed;
}

}  // namespace

std::optional<sqlkit::ParseResult> parse_control_flow(std::string_view statement,
                                                      const sqlkit::Dialect& dialect,
                                                      std::vector<std::string>& diagnostics,
                                                      DynamicSqlTexts& dynamic_texts) {
  const std::string text(statement);
  const std::vector<Token> tokens = statement_tokens(text);
  if (tokens.empty()) return std::nullopt;
  const std::string first = is_word(tokens[0]) ? text::upper(tokens[0].text) : "";
  const std::string second = tokens.size() > 1 ? text::upper(tokens[1].text) : "";
  const bool opens_block = tokens[0].token_type == TT::BEGIN && second != "TRAN" &&
                           second != "TRANSACTION" && second != "DISTRIBUTED";
  if (first != "IF" && first != "WHILE" && !opens_block) return std::nullopt;
  const std::optional<std::vector<Piece>> pieces = read_pieces(tokens, 0, text.c_str());
  if (!pieces) return std::nullopt;
  sqlkit::ParseResult parsed{
      .arena = sqlkit::Arena::create(), .statements = {}, .log_ends = {}, .statement_starts = {}};
  TreeBuilder builder(text, dialect, *parsed.arena, diagnostics, dynamic_texts);
  try {
    for (const Piece& piece : *pieces) builder.build(piece, parsed.statements);
  } catch (const TooDeep&) {
    return std::nullopt;
  }
  return parsed;
}

std::optional<sqlkit::ParseResult> parse_routine_blocks(std::string_view statement,
                                                        const sqlkit::Dialect& dialect,
                                                        std::vector<std::string>& diagnostics) {
  if (!may_create_routine(statement)) return std::nullopt;
  const std::string text(statement);
  const std::vector<Token> tokens = statement_tokens(text);
  const std::string kind = routine_kind(tokens);
  if (kind.empty()) return std::nullopt;
  const std::optional<std::size_t> as = body_as(tokens);
  if (!as || *as + 1 >= tokens.size()) return std::nullopt;
  const std::optional<std::vector<Piece>> read = read_pieces(tokens, *as + 1, text.c_str());
  if (!read) return std::nullopt;
  const std::vector<Piece>& body = *read;
  const std::span<const Piece> statements = body.size() == 1 && body[0].kind == Piece::Kind::Block
                                                ? std::span<const Piece>(body[0].children)
                                                : std::span<const Piece>(body);
  if (kind == "TRIGGER") return trigger_blocks(tokens, *as, text, statements, dialect, diagnostics);
  // The grammar takes only the first statement of a function's BEGIN ... END as its body, reads
  // ALTER of a routine only as a command, and a procedure's statements only where semicolons
  // end them; a function without a block (RETURNS TABLE AS RETURN ...) is its own.
  const bool function_block = body.size() == 1 && body[0].kind == Piece::Kind::Block;
  const bool altered = tokens[0].token_type == TT::ALTER;
  if (kind == "FUNCTION" && !function_block && !altered && !has_nested_control_flow(body)) {
    return std::nullopt;
  }

  // The header is parsed as a CREATE with an empty block in place of the body, which the blocks
  // then fill.
  const std::size_t header_end = static_cast<std::size_t>(tokens[*as].end) + 1;
  const std::size_t header_start = altered ? static_cast<std::size_t>(tokens[0].end) + 1 : 0;
  const std::string header = (altered ? "CREATE" : "") +
                             text.substr(header_start, header_end - header_start) +
                             "\nBEGIN\nSELECT 1\nEND";
  // What the grammar says of the stand-in body is kept only when the blocks are used.
  std::vector<std::string> header_diagnostics;
  sqlkit::ParseResult parsed;
  try {
    parsed = sqlkit::parse(header, dialect, sqlkit::ErrorLevel::WARN, &header_diagnostics,
                           sqlkit::ErrorLogging::ONCE);
  } catch (const sqlkit::SqlkitError&) {
    return std::nullopt;  // the grammar's own reading of the statement reports it
  }
  if (parsed.statements.size() != 1 || parsed.statements[0] == nullptr ||
      !parsed.statements[0]->is(exp::Create)) {
    return std::nullopt;
  }
  diagnostics.insert(diagnostics.end(), header_diagnostics.begin(), header_diagnostics.end());
  DynamicSqlTexts dynamic_texts;  // the routine's own variables
  TreeBuilder builder(text, dialect, *parsed.arena, diagnostics, dynamic_texts);
  try {
    parsed.statements[0]->set(key::expression, builder.block(statements));
  } catch (const TooDeep&) {
    return std::nullopt;
  }
  return parsed;
}

}  // namespace ostrel::lineage::parser::tsql
