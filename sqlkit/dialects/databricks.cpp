#include "sqlkit/dialects/databricks.hpp"

namespace sqlkit {

const DialectSettings& Databricks::class_settings() {
  static const DialectSettings settings = [] {
    DialectSettings s = Spark::class_settings();
    s.safe_division = false;
    s.copy_params_are_csv = false;
    return finish_settings(std::move(s), Tokenizer::for_dialect("databricks"));
  }();
  return settings;
}

Databricks::Databricks()
    : Spark("databricks", class_settings(), Tokenizer::for_dialect("databricks")) {}

}  // namespace sqlkit
