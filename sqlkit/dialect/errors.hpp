#pragma once
// Errors the dialect layer raises, named after sqlglot's: an unknown dialect or setting, or a
// malformed setting value.
#include "sqlkit/tokens/errors.hpp"

namespace sqlkit {

class ValueError : public SqlkitError {
 public:
  using SqlkitError::SqlkitError;
};

}  // namespace sqlkit
