#include "sqlkit/dialects/spark.hpp"

namespace sqlkit {

const DialectSettings& Spark::class_settings() {
  static const DialectSettings settings = [] {
    DialectSettings s = Spark2::class_settings();
    s.supports_order_by_all = true;
    s.supports_limit_all = true;
    s.supports_null_type = true;
    s.array_funcs_propagates_nulls = true;
    return finish_settings(std::move(s), Tokenizer::for_dialect("spark"));
  }();
  return settings;
}

Spark::Spark() : Spark2("spark", class_settings(), Tokenizer::for_dialect("spark")) {}

}  // namespace sqlkit
