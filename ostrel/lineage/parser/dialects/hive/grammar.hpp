#pragma once
// The system's Apache Hive dialect: sqlkit's Hive with parser rules of its own (and the INSERT
// forms of Hive's family, insert_forms.hpp).
//  - SET reads only `[SET] name[:name] = field` into one SET item keyed by plain text
//    ("hivevar:x"); every other SET statement is kept as a Command.
//  - CAST ... FORMAT 'fmt' stays a cast that keeps the format text as written, where sqlkit's
//    Hive turns it into StrToDate/StrToTime with a translated format.
//  - Constraint states (DISABLE NOVALIDATE RELY, ...) and SKEWED BY ... ON ... layouts are read
//    and dropped; ALTER TABLE a EXCHANGE PARTITION (...) WITH TABLE b is the INSERT INTO a
//    SELECT * FROM b it amounts to.
// Registering it replaces sqlkit's own entry under "hive" for the rest of the process; sqlkit's
// Hive class itself, and the Spark family built on it, are unchanged.
#include <memory>

#include "sqlkit/dialects/hive.hpp"

namespace ostrel::lineage::parser::dialects {

class Hive : public sqlkit::Hive {
 public:
  Hive();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
};

// Files this Hive under "hive" in sqlkit's dialect registry, once per process; safe from any
// thread. Lookups of "hive" made before keep sqlkit's own instance.
void register_hive_dialect();

}  // namespace ostrel::lineage::parser::dialects
