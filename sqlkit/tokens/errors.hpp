#pragma once

#include <stdexcept>

namespace sqlkit {

// Root of every error sqlkit raises for the text it reads.
class SqlkitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Text the tokenizer cannot read: "Error tokenizing '<context>'", as the reference words it.
class TokenError : public SqlkitError {
 public:
  using SqlkitError::SqlkitError;
};

}  // namespace sqlkit
