#pragma once
// Teradata.
#include <string>
#include <utility>

#include "sqlkit/dialects/dialect.hpp"

namespace sqlkit {

class Teradata : public Dialect {
 public:
  Teradata();
  // Dialect's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

 protected:
  Teradata(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : Dialect(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
