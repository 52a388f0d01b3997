#include "sqlkit/dialects/trino.hpp"

namespace sqlkit {

const DialectSettings& Trino::class_settings() {
  static const DialectSettings settings = [] {
    DialectSettings s = Presto::class_settings();
    s.supports_user_defined_types = false;
    s.log_base_first = true;
    s.concat_ws_coalesce = true;
    return finish_settings(std::move(s), Tokenizer::for_dialect("trino"));
  }();
  return settings;
}

Trino::Trino() : Presto("trino", class_settings(), Tokenizer::for_dialect("trino")) {}

}  // namespace sqlkit
