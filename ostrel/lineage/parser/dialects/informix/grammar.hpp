#pragma once
// IBM Informix: the generic dialect whose tokenizer reads MATCHES as LIKE and FIRST as TOP, so
// that SELECT FIRST n limits the rows. Registered under "informix".
#include "sqlkit/dialects/dialect.hpp"

namespace ostrel::lineage::parser::dialects {

class Informix : public sqlkit::Dialect {
 public:
  Informix();
  static const sqlkit::DialectSettings& class_settings();
  // The generic tokenizer's tables with MATCHES -> LIKE and FIRST -> TOP.
  static const sqlkit::Tokenizer& class_tokenizer();
};

// Registers "informix" with sqlkit's dialect registry, once per process; safe from any thread.
void register_informix_dialect();

}  // namespace ostrel::lineage::parser::dialects
