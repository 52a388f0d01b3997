#pragma once
// The system's PostgreSQL dialect: sqlkit's Postgres with a parser that gives structure to the
// statements of psql scripts and PL/pgSQL bodies that sqlkit would keep as opaque Commands:
// command words, DO blocks, CALL, OPEN ... FOR, PREPARE/EXECUTE, COPY, GRANT/REVOKE/COMMENT,
// SET search_path, DROP and CREATE of every PostgreSQL kind, temporary tables and multi-action
// ALTER TABLE with partition actions. Its tokenizer takes no backslash as a token of its own,
// so that a psql line continuation cannot stall COPY. Registered under "custompostgres".
#include <memory>

#include "sqlkit/dialects/postgres.hpp"

namespace ostrel::lineage::parser::dialects {

// The grammar's own argument keys, interned once.
namespace postgresql_keys {
inline const sqlkit::ArgKey kBound = sqlkit::ArgKey::intern("bound");
inline const sqlkit::ArgKey kNewPartitions = sqlkit::ArgKey::intern("new_partitions");
inline const sqlkit::ArgKey kSourcePartitions = sqlkit::ArgKey::intern("source_partitions");
}  // namespace postgresql_keys

class CustomPostgres : public sqlkit::Postgres {
 public:
  CustomPostgres();
  static const sqlkit::DialectSettings& class_settings();
  // The Postgres tokenizer's tables without the backslash single token.
  static const sqlkit::Tokenizer& class_tokenizer();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
};

// Registers "custompostgres" (and the procedural node classes) with sqlkit, once per process;
// safe from any thread.
void register_postgresql_dialect();

}  // namespace ostrel::lineage::parser::dialects
