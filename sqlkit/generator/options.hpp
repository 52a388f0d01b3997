#pragma once
// The generator's constructor options and its unsupported-construct error, as the reference's
// Generator takes and raises them.
#include <optional>
#include <string>
#include <vector>

#include "sqlkit/dialect_settings/identifiers.hpp"
#include "sqlkit/dialect_settings/strategies.hpp"
#include "sqlkit/parser/errors.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace sqlkit {

struct GeneratorOptions {
  bool pretty = false;                  // format the SQL over several indented lines
  Identify identify = Identify::NEVER;  // when to quote identifiers that are not quoted
  bool normalize = false;               // lower-case unquoted identifiers
  int pad = 2;                          // indentation of a projection relative to its level
  int indent = 2;                       // indentation of nested clauses and subqueries
  // How function names are cased; unset takes the dialect's setting.
  std::optional<NormalizeFunctions> normalize_functions;
  ErrorLevel unsupported_level = ErrorLevel::WARN;
  int max_unsupported = 3;     // messages joined into a raised UnsupportedError
  bool leading_comma = false;  // pretty projections start lines with the comma
  int max_text_width = 80;     // segment length above which pretty output breaks lines
  bool comments = true;        // keep comments in the output

  bool operator==(const GeneratorOptions&) const = default;
};

// Raised for a construct the target dialect cannot express, under ErrorLevel RAISE/IMMEDIATE.
class UnsupportedError : public SqlkitError {
 public:
  using SqlkitError::SqlkitError;
};

// Raised for a tree nested deeper than the generator renders (the renderers recurse per level).
class TreeTooDeepError : public SqlkitError {
 public:
  using SqlkitError::SqlkitError;
};

// The first `maximum` messages joined by blank lines, then "... and N more".
std::string concat_messages(const std::vector<std::string>& messages, int maximum);

}  // namespace sqlkit
