/*
 * Defines the Doris dialect as MySQL's settings with other date and time formats, plus factories
 * for its own parser and generator.
 */
#include "sqlkit/dialects/doris.hpp"

#include "sqlkit/generator/dialects/doris.hpp"
#include "sqlkit/parser/dialects/doris.hpp"

namespace sqlkit {

const DialectSettings& Doris::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = MySQL::class_settings();
    // The single quotes are part of each stored value, not just C++ syntax.
    s.date_format = "'yyyy-MM-dd'";
    s.dateint_format = "'yyyyMMdd'";
    s.time_format = "'yyyy-MM-dd HH:mm:ss'";
    return finish_settings(std::move(s), Tokenizer::for_dialect("doris"));
  }());
  return settings;
}

// Goes through MySQL's three-argument constructor so that the name, settings and tokenizer are
// those of Doris.
Doris::Doris() : MySQL("doris", class_settings(), Tokenizer::for_dialect("doris")) {}

std::unique_ptr<Parser> Doris::make_parser(ErrorLevel error_level, int error_message_context,
                                           int max_errors) const {
  return std::make_unique<DorisParser>(settings(), error_level, error_message_context, max_errors,
                                       &tokenizer());
}

std::unique_ptr<Generator> Doris::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<DorisGenerator>(settings(), options);
}

}  // namespace sqlkit
