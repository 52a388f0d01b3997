/*
 * Reads boolean query values and builds the refusal for values that do not fit.
 */
#include "ostrel/server/api/routers/ingestion_support/query_values.hpp"

#include <algorithm>
#include <cctype>

namespace ostrel::server::api::routers::ingestion_support {

std::optional<bool> parse_bool(std::string text) {
  // Lower-cases the copy, so "TRUE" matches "true". The unsigned char matters because std::tolower
  // is undefined for negative values.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* yes : {"true", "1", "yes", "on", "t", "y"}) {
    if (text == yes) return true;
  }
  for (const char* no : {"false", "0", "no", "off", "f", "n"}) {
    if (text == no) return false;
  }
  // Nothing is trimmed: "", "2" and " yes" all end here, and the caller decides what to answer.
  return std::nullopt;
}

// Never returns normally. The parameter's name serves as both the field and its location in the
// entry.
void throw_query_error(const std::string& name, std::string type, std::string message) {
  throw RequestValidationError(ValidationError("query", {FieldError{.field = name,
                                                                    .message = std::move(message),
                                                                    .type = std::move(type),
                                                                    .location = {name}}}),
                               "query");
}

}  // namespace ostrel::server::api::routers::ingestion_support
