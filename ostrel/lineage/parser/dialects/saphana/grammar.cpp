/*
 * Builds the SAP HANA dialect out of sqlkit's generic one and registers it once per process. The
 * settings are derived from the tokenizer, and the constructor hands both to the base class.
 */
#include "ostrel/lineage/parser/dialects/saphana/grammar.hpp"

#include <memory>
#include <mutex>

namespace ostrel::lineage::parser::dialects {

const sqlkit::Tokenizer& SAPHana::class_tokenizer() {
  static const sqlkit::Tokenizer tokenizer = [] {
    // The tables are copied before TOP is added, so the generic tokenizer's keywords stay
    // unchanged.
    sqlkit::Tokenizer::Tables t = sqlkit::Tokenizer::for_dialect("").tables();
    t.keywords["TOP"] = sqlkit::TokenType::TOP;
    return sqlkit::Tokenizer(std::make_shared<const sqlkit::Tokenizer::Tables>(std::move(t)));
  }();
  return tokenizer;
}

const sqlkit::DialectSettings& SAPHana::class_settings() {
  static const sqlkit::DialectSettings settings =
      finish_settings(Dialect::class_settings(), class_tokenizer());
  return settings;
}

SAPHana::SAPHana() : Dialect("saphana", class_settings(), class_tokenizer()) {}

void register_saphana_dialect() {
  static std::once_flag once;
  std::call_once(once, [] { sqlkit::Dialect::register_dialect<SAPHana>("saphana"); });
}

}  // namespace ostrel::lineage::parser::dialects
