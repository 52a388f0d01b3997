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

  std::unique_ptr<Parser> make_parser(ErrorLevel error_level = ErrorLevel::IMMEDIATE,
                                      int error_message_context = kErrorMessageContextDefault,
                                      int max_errors = 3) const override;
  std::unique_ptr<Generator> make_generator(const GeneratorOptions& options = {}) const override;

 protected:
  // Spark SQL of an aggregation with lower-case function names: how the family's parsers name
  // the pivot columns of unaliased aggregations.
  static std::string pivot_name_sql(const Expr* expression);

  Spark2(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : Hive(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
