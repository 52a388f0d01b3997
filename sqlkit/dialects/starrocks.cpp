#include "sqlkit/dialects/starrocks.hpp"

namespace sqlkit {

const DialectSettings& StarRocks::class_settings() {
  static const DialectSettings settings = [] {
    DialectSettings s = MySQL::class_settings();
    s.strict_json_path_syntax = false;
    s.index_offset = 1;
    return finish_settings(std::move(s), Tokenizer::for_dialect("starrocks"));
  }();
  return settings;
}

StarRocks::StarRocks()
    : MySQL("starrocks", class_settings(), Tokenizer::for_dialect("starrocks")) {}

}  // namespace sqlkit
