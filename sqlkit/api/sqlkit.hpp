#pragma once
// sqlkit's entry points, as sqlglot's top-level functions: text in a named dialect in, tokens,
// trees and SQL out.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/dialects/dialect.hpp"
#include "sqlkit/generator/options.hpp"
#include "sqlkit/parser/errors.hpp"
#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tokens/token.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace sqlkit {

// The tokens of `sql` in `dialect`, a name as Dialect::get_or_raise takes it ("" for the
// generic dialect). Throws ValueError for an unknown dialect and TokenError for unreadable text.
std::vector<Token> tokenize(std::string_view sql, std::string_view dialect = "");
std::vector<Token> tokenize(std::string_view sql, const Dialect& dialect);

// Whether parse() reads `sql` a statement at a time, each up to its semicolon, as it reads a
// long text (its tokens would take several times the text), rather than from all its tokens.
bool parses_statement_at_a_time(std::string_view sql);

// Parses `sql` as a script: one tree per statement, null for an empty one. The lines the parse
// logs (warnings such as the fall-back to Command, the error lines of ErrorLevel::WARN, and
// grammar diagnostics) are appended to *diagnostics when given, also when the call throws;
// `logging` says how often an error of ErrorLevel::WARN is logged, and the result's log_ends
// count the lines this call logged. Throws ParseError, TokenError, ValueError for an unknown
// dialect, or another SqlkitError where the reference fails with one of Python's built-in errors.
ParseResult parse(std::string_view sql, std::string_view dialect = "",
                  ErrorLevel error_level = ErrorLevel::IMMEDIATE,
                  std::vector<std::string>* diagnostics = nullptr,
                  ErrorLogging logging = ErrorLogging::REPEATED);
ParseResult parse(std::string_view sql, const Dialect& dialect,
                  ErrorLevel error_level = ErrorLevel::IMMEDIATE,
                  std::vector<std::string>* diagnostics = nullptr,
                  ErrorLogging logging = ErrorLogging::REPEATED);

// parse() from tokens a caller has read already: what the dialect's tokenizer gives for `sql`,
// or a run of them that starts a statement and ends one (its trees hold positions in `sql`).
// The tokens are read where they are, never copied.
ParseResult parse_tokens(std::span<const Token> tokens, std::string_view sql,
                         const Dialect& dialect, ErrorLevel error_level = ErrorLevel::IMMEDIATE,
                         std::vector<std::string>* diagnostics = nullptr,
                         ErrorLogging logging = ErrorLogging::REPEATED);
// A run of the statements of a text: from its start or just past a boundary, to `end` (just
// past a later semicolon, or the text's end).
struct StatementRun {
  std::optional<StatementBoundary> after;
  size_t end = 0;
};
// parse() of the statements of a run, as the parse of the whole text reads them when the run's
// ends are tokens of it (its trees hold positions in `sql`); `last_token` gets the run's last
// token. The run is read a statement at a time.
ParseResult parse_statement_run(std::string_view sql, const StatementRun& run,
                                const Dialect& dialect, ErrorLevel error_level,
                                std::vector<std::string>* diagnostics, ErrorLogging logging,
                                std::optional<Token>* last_token);
// The one statement of `sql`; throws ParseError "No expression was parsed from '...'" when
// there is none. The result's statements hold exactly that statement.
ParseResult parse_one(std::string_view sql, std::string_view dialect = "",
                      ErrorLevel error_level = ErrorLevel::IMMEDIATE);

// The SQL of a tree in `dialect`, rendered from a copy with the thread's TreeOverlay laid on.
std::string generate(const Expr* expression, std::string_view dialect = "",
                     const GeneratorOptions& options = {});
std::string generate(const Expr* expression, const Dialect& dialect,
                     const GeneratorOptions& options = {});
// As generate, on the tree itself, which may change: for callers that own the tree and are done
// with it.
std::string generate_in_place(Expr* expression, std::string_view dialect = "",
                              const GeneratorOptions& options = {});
std::string generate_in_place(Expr* expression, const Dialect& dialect,
                              const GeneratorOptions& options = {});

// Each statement of `sql`, read in `read`, written in `write` ("" for an empty statement).
std::vector<std::string> transpile(std::string_view sql, std::string_view read = "",
                                   std::string_view write = "",
                                   const GeneratorOptions& options = {});

}  // namespace sqlkit
