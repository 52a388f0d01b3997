#pragma once
// Parse error levels and the ParseError with its error records, worded as sqlglot words them.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlkit/tokens/errors.hpp"

namespace sqlkit {

// How a parse reacts to the errors it finds.
enum class ErrorLevel {
  IGNORE,     // ignore all errors
  WARN,       // log all errors (to the parse's diagnostics)
  RAISE,      // collect all errors and raise a single ParseError
  IMMEDIATE,  // raise a ParseError on the first error found
};

std::string_view to_string(ErrorLevel level);  // "IGNORE", ...

// What a WARN parse logs after each statement. The reference logs every error found so far, so a
// script whose early statement fails logs that error once per later statement: callers that keep
// the lines of a long script log each error once instead.
enum class ErrorLogging {
  REPEATED,  // every error so far, after each statement
  ONCE,      // each error once, after the statement that found it
};

inline constexpr int kErrorMessageContextDefault = 100;

// One error of a ParseError: where it is and the text around it.
struct ParseErrorRecord {
  std::string description;
  int line = 0;
  int col = 0;
  std::string start_context;
  std::string highlight;
  std::string end_context;
  std::optional<std::string> into_expression;
};

class ParseError : public SqlkitError {
 public:
  explicit ParseError(const std::string& message, std::vector<ParseErrorRecord> errors = {})
      : SqlkitError(message), errors(std::move(errors)) {}

  std::vector<ParseErrorRecord> errors;
};

// The parts of `sql` around an inclusive byte range [start, end], as sqlglot's highlight_sql
// gives them for one position: the text with the range underlined (ANSI), the up to
// `context_length` code points before it, the range itself and the code points after it.
struct HighlightedSql {
  std::string formatted_sql;
  std::string start_context;
  std::string highlight;
  std::string end_context;
};
HighlightedSql highlight_sql(std::string_view sql, int start, int end,
                             int context_length = kErrorMessageContextDefault);

// The messages of the first `maximum` errors joined by blank lines, then "... and N more".
std::string concat_messages(const std::vector<ParseError>& errors, int maximum);

// All records of all errors, in order.
std::vector<ParseErrorRecord> merge_errors(const std::vector<ParseError>& errors);

}  // namespace sqlkit
