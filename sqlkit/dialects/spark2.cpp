#include "sqlkit/dialects/spark2.hpp"

namespace sqlkit {

const DialectSettings& Spark2::class_settings() {
  static const DialectSettings settings = [] {
    DialectSettings s = Hive::class_settings();
    s.alter_table_supports_cascade = false;
    s.initcap_default_delimiter_chars = std::string(" ");  // a literal here trips GCC 12 -Wrestrict
    return finish_settings(std::move(s), Tokenizer::for_dialect("spark2"));
  }();
  return settings;
}

Spark2::Spark2() : Hive("spark2", class_settings(), Tokenizer::for_dialect("spark2")) {}

}  // namespace sqlkit
