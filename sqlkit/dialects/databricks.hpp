#pragma once
// Databricks, a Spark variant.
#include <string>
#include <utility>

#include "sqlkit/dialects/spark.hpp"

namespace sqlkit {

class Databricks : public Spark {
 public:
  Databricks();
  // Spark's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

 protected:
  Databricks(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : Spark(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
