#pragma once
// The system's exception hierarchy, named after the failures callers distinguish.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace ostrel {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InvalidValue : public Error {
 public:
  using Error::Error;
};

class WrongType : public Error {
 public:
  using Error::Error;
};

class MissingKey : public Error {
 public:
  using Error::Error;
};

class OutOfRange : public Error {
 public:
  using Error::Error;
};

class NotSupported : public Error {
 public:
  using Error::Error;
};

class InternalError : public Error {
 public:
  using Error::Error;
};

class IoError : public Error {
 public:
  using Error::Error;
};

// Where a failed field sits: object keys and list indices from the record down. Kept apart from
// the dotted path because keys may themselves hold dots ("mydb.public.orders").
using FieldLocation = std::vector<std::variant<std::string, std::size_t>>;

// One failed field of a validated record.
struct FieldError {
  std::string field;    // dotted path of the field ("edges.0.source")
  std::string message;  // what is wrong with it
  std::string type{};   // kind of failure ("missing", "string_type"); empty when not classified
  FieldLocation location{};  // the path as steps; empty when only `field` is known
};

// A validated record rejected its input; names every offending field.
class ValidationError : public InvalidValue {
 public:
  ValidationError(std::string record, std::vector<FieldError> errors);
  const std::string& record() const { return record_; }
  const std::vector<FieldError>& errors() const { return errors_; }

 private:
  std::string record_;
  std::vector<FieldError> errors_;
};

}  // namespace ostrel
