#pragma once
// Trino, the Presto fork.
#include <string>
#include <utility>

#include "sqlkit/dialects/presto.hpp"

namespace sqlkit {

class Trino : public Presto {
 public:
  Trino();
  // Presto's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

 protected:
  Trino(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : Presto(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
