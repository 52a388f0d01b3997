#pragma once
// Apache Hive: identifiers case-insensitive, quoted or not.
#include <string>
#include <utility>

#include "sqlkit/dialects/dialect.hpp"

namespace sqlkit {

class Hive : public Dialect {
 public:
  Hive();
  // Dialect's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

 protected:
  Hive(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : Dialect(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
