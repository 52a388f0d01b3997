#pragma once
// Apache Doris, a MySQL variant with Java-style date formats.
#include <string>
#include <utility>

#include "sqlkit/dialects/mysql.hpp"

namespace sqlkit {

class Doris : public MySQL {
 public:
  Doris();
  // MySQL's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

 protected:
  Doris(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : MySQL(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
