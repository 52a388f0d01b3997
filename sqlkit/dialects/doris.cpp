#include "sqlkit/dialects/doris.hpp"

namespace sqlkit {

const DialectSettings& Doris::class_settings() {
  static const DialectSettings settings = [] {
    DialectSettings s = MySQL::class_settings();
    s.date_format = "'yyyy-MM-dd'";
    s.dateint_format = "'yyyyMMdd'";
    s.time_format = "'yyyy-MM-dd HH:mm:ss'";
    return finish_settings(std::move(s), Tokenizer::for_dialect("doris"));
  }();
  return settings;
}

Doris::Doris() : MySQL("doris", class_settings(), Tokenizer::for_dialect("doris")) {}

}  // namespace sqlkit
