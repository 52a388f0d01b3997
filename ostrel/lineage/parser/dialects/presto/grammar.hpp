#pragma once
// The system's Trino dialect: sqlkit's Trino with MATCH_RECOGNIZE's SUBSET clause. Registering it
// replaces sqlkit's own entry under "trino" for the rest of the process.
#include <memory>

#include "sqlkit/dialects/trino.hpp"

namespace ostrel::lineage::parser::dialects {

class Trino : public sqlkit::Trino {
 public:
  Trino();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
};

// Files this Trino under "trino" in sqlkit's dialect registry, once per process; safe from any
// thread. Lookups of "trino" made before keep sqlkit's own instance.
void register_trino_dialect();

}  // namespace ostrel::lineage::parser::dialects
