#pragma once
// The system's Amazon Redshift dialect: sqlkit's Redshift with CREATE MODEL m FROM query TARGET c
// FUNCTION f ..., read as the INSERT INTO f of the query it trains f on. Registering it replaces
// sqlkit's own entry under "redshift" for the rest of the process.
#include <memory>

#include "sqlkit/dialects/redshift.hpp"

namespace ostrel::lineage::parser::dialects {

class Redshift : public sqlkit::Redshift {
 public:
  Redshift();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
};

// Files this Redshift under "redshift" in sqlkit's dialect registry, once per process; safe from
// any thread. Lookups of "redshift" made before keep sqlkit's own instance.
void register_redshift_dialect();

}  // namespace ostrel::lineage::parser::dialects
