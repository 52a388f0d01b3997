#pragma once
// SAP HANA: the generic dialect whose tokenizer reads TOP as a TOP token, so that SELECT TOP n
// limits the rows. Registered under "saphana".
#include "sqlkit/dialects/dialect.hpp"

namespace ostrel::lineage::parser::dialects {

class SAPHana : public sqlkit::Dialect {
 public:
  SAPHana();
  static const sqlkit::DialectSettings& class_settings();
  // The generic tokenizer's tables with TOP -> TOP.
  static const sqlkit::Tokenizer& class_tokenizer();
};

// Registers "saphana" with sqlkit's dialect registry, once per process; safe from any thread.
void register_saphana_dialect();

}  // namespace ostrel::lineage::parser::dialects
