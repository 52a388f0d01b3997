/*
 * Defines StarRocks as MySQL with two settings changed, plus its own parser and generator.
 */
#include "sqlkit/dialects/starrocks.hpp"

#include "sqlkit/generator/dialects/starrocks.hpp"
#include "sqlkit/parser/dialects/starrocks.hpp"

namespace sqlkit {

const DialectSettings& StarRocks::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    // Copies MySQL's finished settings, so later edits there reach StarRocks unless overridden
    // below.
    DialectSettings s = MySQL::class_settings();
    s.strict_json_path_syntax = false;
    // With an offset of 1, the first array element is index 1, not 0.
    s.index_offset = 1;
    // Finishing comes after the edits, since the result is stored as const.
    return finish_settings(std::move(s), Tokenizer::for_dialect("starrocks"));
  }());
  return settings;
}

StarRocks::StarRocks()
    : MySQL("starrocks", class_settings(), Tokenizer::for_dialect("starrocks")) {}

std::unique_ptr<Parser> StarRocks::make_parser(ErrorLevel error_level, int error_message_context,
                                               int max_errors) const {
  return std::make_unique<StarRocksParser>(settings(), error_level, error_message_context,
                                           max_errors, &tokenizer());
}

std::unique_ptr<Generator> StarRocks::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<StarRocksGenerator>(settings(), options);
}

}  // namespace sqlkit
