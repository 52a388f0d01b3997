/*
 * Builds the Informix dialect from the generic one by changing two keywords; tokenizer and
 * settings are function-local statics, built once on first use and shared by every instance.
 */
#include "ostrel/lineage/parser/dialects/informix/grammar.hpp"

#include <memory>
#include <mutex>

namespace ostrel::lineage::parser::dialects {

const sqlkit::Tokenizer& Informix::class_tokenizer() {
  static const sqlkit::Tokenizer tokenizer = [] {
    // A copy, so the generic dialect's own keywords stay as they are.
    sqlkit::Tokenizer::Tables t = sqlkit::Tokenizer::for_dialect("").tables();
    t.keywords["MATCHES"] = sqlkit::TokenType::LIKE;
    t.keywords["FIRST"] = sqlkit::TokenType::TOP;
    return sqlkit::Tokenizer(std::make_shared<const sqlkit::Tokenizer::Tables>(std::move(t)));
  }();
  return tokenizer;
}

const sqlkit::DialectSettings& Informix::class_settings() {
  static const sqlkit::DialectSettings settings =
      finish_settings(Dialect::class_settings(), class_tokenizer());
  return settings;
}

// The settings are finished with the same tokenizer that is passed here.
Informix::Informix() : Dialect("informix", class_settings(), class_tokenizer()) {}

void register_informix_dialect() {
  static std::once_flag once;
  std::call_once(once, [] { sqlkit::Dialect::register_dialect<Informix>("informix"); });
}

}  // namespace ostrel::lineage::parser::dialects
