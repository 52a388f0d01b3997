// DuckDB: edits over the default tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer once from an edited copy of the base tables and returns that object on
// every call. The edits to `$`, spread over several tables, belong together: it can open a heredoc
// string or mark a parameter.
const Tokenizer& duckdb() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = base().tables();
    // The prefix is listed in both cases because each entry is an exact opening text.
    t.byte_strings = {{"e'", "'"}, {"E'", "'"}};
    // This set applies to `e'...'` strings alone; plain strings keep the escapes inherited from
    // base, so a backslash can escape in one kind without doing so in the other.
    t.byte_string_escapes = std::string("'\\");
    t.heredoc_strings = {{"$", "$"}};
    t.var_single_tokens = std::string("$");
    t.heredoc_tag_is_identifier = true;
    t.numbers_can_be_underscore_separated = true;
    // The fallback type for a `$` that turns out not to open a heredoc, as in `$1`. It matches the
    // type `$` is given in `single_tokens` below.
    t.heredoc_string_alternative = TokenType::PARAMETER;
    // Only the command set changes; the SHOW keyword itself stays as base defines it.
    t.commands.erase(TokenType::SHOW);
    t.single_tokens['$'] = TokenType::PARAMETER;
    // INT8 counts bytes, not bits, hence BIGINT. Plain TIMESTAMP is remapped to TIMESTAMPNTZ,
    // while TIMESTAMP_US takes the TIMESTAMP type, so the two names give different tokens.
    put(t.keywords, {
                        {"ROW", TokenType::STRUCT},
                        {"INT8", TokenType::BIGINT},
                        {"CHAR", TokenType::TEXT},
                        {"VARCHAR", TokenType::TEXT},
                        {"BPCHAR", TokenType::TEXT},
                        {"BINARY", TokenType::VARBINARY},
                        {"TIMESTAMP", TokenType::TIMESTAMPNTZ},
                        {"DATETIME", TokenType::TIMESTAMPNTZ},
                        {"//", TokenType::DIV},
                        {"**", TokenType::DSTAR},
                        {"^@", TokenType::CARET_AT},
                        {"@>", TokenType::AT_GT},
                        {"<@", TokenType::LT_AT},
                        {"ATTACH", TokenType::ATTACH},
                        {"BITSTRING", TokenType::BIT},
                        {"DETACH", TokenType::DETACH},
                        {"FORCE", TokenType::FORCE},
                        {"INSTALL", TokenType::INSTALL},
                        {"LOGICAL", TokenType::BOOLEAN},
                        {"MACRO", TokenType::FUNCTION},
                        {"ONLY", TokenType::ONLY},
                        {"PIVOT_WIDER", TokenType::PIVOT},
                        {"POSITIONAL", TokenType::POSITIONAL},
                        {"RESET", TokenType::COMMAND},
                        {"SIGNED", TokenType::INT},
                        {"SUMMARIZE", TokenType::SUMMARIZE},
                        {"TIMESTAMP_S", TokenType::TIMESTAMP_S},
                        {"TIMESTAMP_MS", TokenType::TIMESTAMP_MS},
                        {"TIMESTAMP_NS", TokenType::TIMESTAMP_NS},
                        {"TIMESTAMP_US", TokenType::TIMESTAMP},
                        {"UBIGINT", TokenType::UBIGINT},
                        {"UINTEGER", TokenType::UINT},
                        {"USMALLINT", TokenType::USMALLINT},
                        {"UTINYINT", TokenType::UTINYINT},
                    });
    t.keywords.erase("/*+");
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
