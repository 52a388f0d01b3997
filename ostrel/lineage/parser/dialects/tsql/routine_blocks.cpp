#include "ostrel/lineage/parser/dialects/tsql/routine_blocks.hpp"

#include <algorithm>
#include <cstddef>
#include <span>

#include "ostrel/lineage/parser/blocks/block_builder.hpp"
#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"
#include "ostrel/lineage/parser/dialects/tsql/body_reader.hpp"
#include "ostrel/lineage/parser/dialects/tsql/dynamic_sql.hpp"
#include "ostrel/lineage/parser/dialects/tsql/trigger_header.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::tsql {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using TT = sqlkit::TokenType;
using sqlkit::Token;

using blocks::Segment;

bool is_word(const Token& token) {
  return token.token_type != TT::STRING && token.token_type != TT::IDENTIFIER;
}

// Dynamic SQL of literal text is read in place of its EXEC; each statement tells the texts what
// it assigns.
class DynamicStatements final : public blocks::StatementStandIn {
 public:
  explicit DynamicStatements(DynamicSqlTexts& texts) : texts_(texts) {}
  std::optional<std::string> replacement(std::string_view statement) override {
    std::optional<std::string> text = texts_.text_of(statement);
    texts_.note_assignments(statement);
    return text;
  }

 private:
  DynamicSqlTexts& texts_;
};

bool has_nested_control_flow(const std::vector<Segment>& body) {
  const std::vector<Segment>* statements = &body;
  if (body.size() == 1 && body[0].kind == Segment::Kind::Block) statements = &body[0].children;
  for (const Segment& segment : *statements) {
    if (segment.kind == Segment::Kind::Block || segment.kind == Segment::Kind::If ||
        segment.kind == Segment::Kind::While) {
      return true;
    }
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

// A trigger: its header built from the tokens, its body always read block by block, with the
// trigger's rows read as its table.
std::optional<sqlkit::ParseResult> trigger_blocks(const std::vector<Token>& tokens, std::size_t as,
                                                  const std::string& text,
                                                  std::span<const Segment> statements,
                                                  const sqlkit::Dialect& dialect,
                                                  std::vector<std::string>& diagnostics) {
  sqlkit::ParseResult parsed{
      .arena = sqlkit::Arena::create(), .statements = {}, .log_ends = {}, .statement_starts = {}};
  std::optional<TriggerCreate> trigger = trigger_create(tokens, as, *parsed.arena);
  if (!trigger) return std::nullopt;
  DynamicSqlTexts dynamic_texts;  // the trigger's own variables
  DynamicStatements stand_in(dynamic_texts);
  blocks::BlockBuilder builder({.text = text, .tokens = tokens}, dialect, *parsed.arena,
                               diagnostics, &stand_in);
  sqlkit::Expr* body = nullptr;
  try {
    body = builder.block(statements);
  } catch (const blocks::TooDeep&) {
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
  const BodySegments read = read_body_segments(tokens, 0, text.c_str());
  sqlkit::ParseResult parsed{
      .arena = sqlkit::Arena::create(), .statements = {}, .log_ends = {}, .statement_starts = {}};
  DynamicStatements stand_in(dynamic_texts);
  blocks::BlockBuilder builder({.text = text, .tokens = tokens}, dialect, *parsed.arena,
                               diagnostics, &stand_in);
  try {
    for (const Segment& segment : read.segments) builder.build(segment, parsed.statements);
  } catch (const blocks::TooDeep&) {
    return std::nullopt;
  }
  if (read.cut_below_level) diagnostics.push_back(cut_nesting_message(*read.cut_below_level));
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
  const BodySegments read = read_body_segments(tokens, *as + 1, text.c_str());
  const std::vector<Segment>& body = read.segments;
  const std::span<const Segment> statements =
      body.size() == 1 && body[0].kind == Segment::Kind::Block
          ? std::span<const Segment>(body[0].children)
          : std::span<const Segment>(body);
  // A body nested deeper than the reader goes is read to that depth, and says so.
  const auto note_cut = [&] {
    if (read.cut_below_level) diagnostics.push_back(cut_nesting_message(*read.cut_below_level));
  };
  if (kind == "TRIGGER") {
    std::optional<sqlkit::ParseResult> trigger =
        trigger_blocks(tokens, *as, text, statements, dialect, diagnostics);
    if (trigger) note_cut();
    return trigger;
  }
  // The grammar takes only the first statement of a function's BEGIN ... END as its body, reads
  // ALTER of a routine only as a command, and a procedure's statements only where semicolons
  // end them; a function without a block (RETURNS TABLE AS RETURN ...) is its own.
  const bool function_block = body.size() == 1 && body[0].kind == Segment::Kind::Block;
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
  DynamicStatements stand_in(dynamic_texts);
  blocks::BlockBuilder builder({.text = text, .tokens = tokens}, dialect, *parsed.arena,
                               diagnostics, &stand_in);
  try {
    parsed.statements[0]->set(key::expression, builder.block(statements));
  } catch (const blocks::TooDeep&) {
    return std::nullopt;
  }
  note_cut();
  return parsed;
}

}  // namespace ostrel::lineage::parser::tsql
