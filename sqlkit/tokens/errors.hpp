#pragma once

#include <stdexcept>

namespace sqlkit {

// Root of every error sqlkit raises for the text it reads.
class SqlkitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An unknown dialect or setting, a malformed setting value, or a value of the wrong shape.
class ValueError : public SqlkitError {
 public:
  using SqlkitError::SqlkitError;
};

// Text the tokenizer cannot read: "Error tokenizing '<context>'", as the reference words it.
class TokenError : public SqlkitError {
 public:
  using SqlkitError::SqlkitError;
};

// Where the reference fails inside a parse or a generation with one of Python's built-in errors
// (an index out of range, an attribute of None, a wrong argument, an unmet assertion, the
// recursion limit). The text causes them, so they share the root with the parse errors.
class KeyError : public SqlkitError {
 public:
  using SqlkitError::SqlkitError;
};

class IndexError : public SqlkitError {
 public:
  using SqlkitError::SqlkitError;
};

class AttributeError : public SqlkitError {
 public:
  using SqlkitError::SqlkitError;
};

class TypeError : public SqlkitError {
 public:
  using SqlkitError::SqlkitError;
};

class AssertionError : public SqlkitError {
 public:
  using SqlkitError::SqlkitError;
};

class RecursionError : public SqlkitError {
 public:
  using SqlkitError::SqlkitError;
};

}  // namespace sqlkit
