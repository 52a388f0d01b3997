#pragma once
// ClickHouse: case-sensitive identifiers, function names kept as written.
#include <string>
#include <utility>

#include "sqlkit/dialects/dialect.hpp"

namespace sqlkit {

class ClickHouse : public Dialect {
 public:
  ClickHouse();
  // Dialect's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

 protected:
  ClickHouse(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : Dialect(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
