#pragma once
// MySQL: identifiers case-sensitive as on Linux, `||` is OR, safe division.
#include <string>
#include <utility>

#include "sqlkit/dialects/dialect.hpp"

namespace sqlkit {

class MySQL : public Dialect {
 public:
  MySQL();
  // Dialect's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

 protected:
  MySQL(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : Dialect(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
