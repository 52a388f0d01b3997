/*
 * Defines Teradata on the base dialect's settings, with its own table translating Teradata date
 * formats to strftime-style ones.
 */
#include "sqlkit/dialects/teradata.hpp"

#include "sqlkit/generator/dialects/teradata.hpp"
#include "sqlkit/parser/dialects/teradata.hpp"

namespace sqlkit {

const DialectSettings& Teradata::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = Dialect::class_settings();
    s.typed_division = true;
    // Assignment replaces the inherited table outright. Order matters where several keys share a
    // value, because the inverse mapping keeps the last: "%Y" comes back as YYYY rather than Y4,
    // "%H" as HH24 rather than HH, and "%a" as EEE.
    s.time_mapping = {
        {"YY", "%y"},   {"Y4", "%Y"},   {"YYYY", "%Y"}, {"M4", "%B"},  {"M3", "%b"},
        {"M", "%-M"},   {"MI", "%M"},   {"MM", "%m"},   {"MMM", "%b"}, {"MMMM", "%B"},
        {"D", "%-d"},   {"DD", "%d"},   {"D3", "%j"},   {"DDD", "%j"}, {"H", "%-H"},
        {"HH", "%H"},   {"HH24", "%H"}, {"S", "%-S"},   {"SS", "%S"},  {"SSSSSS", "%f"},
        {"E", "%a"},    {"EE", "%a"},   {"E3", "%a"},   {"E4", "%A"},  {"EEE", "%a"},
        {"EEEE", "%A"},
    };
    // Must follow the table above, as the inverse is derived from it.
    return finish_settings(std::move(s), Tokenizer::for_dialect("teradata"));
  }());
  return settings;
}

Teradata::Teradata() : Dialect("teradata", class_settings(), Tokenizer::for_dialect("teradata")) {}

std::unique_ptr<Parser> Teradata::make_parser(ErrorLevel error_level, int error_message_context,
                                              int max_errors) const {
  return std::make_unique<TeradataParser>(settings(), error_level, error_message_context,
                                          max_errors, &tokenizer());
}

std::unique_ptr<Generator> Teradata::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<TeradataGenerator>(settings(), options);
}

}  // namespace sqlkit
