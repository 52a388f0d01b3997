#pragma once

// The rarely present parts of a node, kept out of line to keep nodes small.

#include <string>
#include <utility>
#include <vector>

#include "sqlkit/tree/expr.hpp"

namespace sqlkit {

struct Expr::Extra {
  std::vector<std::string> comments;
  std::vector<std::pair<std::string, MetaValue>> meta;
};

}  // namespace sqlkit
