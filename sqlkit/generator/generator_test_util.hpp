#pragma once
// Helpers for the generator's tests. Header-only, so that the helpers stay out of the library.
#include <string>
#include <string_view>

#include "sqlkit/api/sqlkit.hpp"

namespace sqlkit::testing_util {

// `sql` read in `read` and written in `write`: each statement's SQL, one a line.
inline std::string transpiled_lines(std::string_view sql, std::string_view read,
                                    std::string_view write) {
  std::string out;
  for (const std::string& statement : transpile(sql, read, write)) {
    if (!out.empty()) out += "\n";
    out += statement;
  }
  return out;
}

}  // namespace sqlkit::testing_util
