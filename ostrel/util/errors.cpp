#include "ostrel/util/errors.hpp"

#include <utility>

namespace ostrel {
namespace {

// The text pydantic prints: a count line, then each field and its indented message.
std::string describe(const std::string& record, const std::vector<FieldError>& errors) {
  std::string text = std::to_string(errors.size()) + " validation error" +
                     (errors.size() == 1 ? "" : "s") + " for " + record;
  for (const FieldError& error : errors) {
    text += "\n" + error.field + "\n  " + error.message;
  }
  return text;
}

}  // namespace

ValidationError::ValidationError(std::string record, std::vector<FieldError> errors)
    : InvalidValue(describe(record, errors)),
      record_(std::move(record)),
      errors_(std::move(errors)) {}

}  // namespace ostrel
