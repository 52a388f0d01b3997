#pragma once
// Apache Spark 2, a Hive variant.
#include <string>
#include <utility>

#include "sqlkit/dialects/hive.hpp"

namespace sqlkit {

class Spark2 : public Hive {
 public:
  Spark2();
  // Hive's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

 protected:
  Spark2(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : Hive(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
