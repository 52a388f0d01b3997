#pragma once
// The GaussDB grammar: sqlkit's PostgreSQL dialect with GaussDB's Oracle-compatible procedural
// statements (cursors, FETCH, OPEN ... FOR, cursor FOR loops, EXECUTE IMMEDIATE, labels, GOTO,
// nested subprograms, FORALL) and its distributed DDL (DISTRIBUTE BY, partitions and
// subpartitions, tablespaces, row movement, routine properties). Registered under
// "customgaussdb".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/dialects/postgres.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::dialects {

// The grammar's own argument keys, interned once.
namespace gaussdb_keys {
inline const sqlkit::ArgKey kForallLo = sqlkit::ArgKey::intern("forall_lo");
inline const sqlkit::ArgKey kForallHi = sqlkit::ArgKey::intern("forall_hi");
inline const sqlkit::ArgKey kEnable = sqlkit::ArgKey::intern("enable");
inline const sqlkit::ArgKey kInterval = sqlkit::ArgKey::intern("interval");
inline const sqlkit::ArgKey kSubpartitions = sqlkit::ArgKey::intern("subpartitions");
}  // namespace gaussdb_keys

// The grammar's own node classes, in declaration order. RatioToReport is an aggregate function;
// the others derive from Expression or Property as noted.
struct GaussDBNodes {
  const sqlkit::NodeClass* PartitionRangeStartEnd;   // this*, start, end, every
  const sqlkit::NodeClass* RowMovementProperty;      // Property: enable*
  const sqlkit::NodeClass* TableSpaceProperty;       // Property: this*
  const sqlkit::NodeClass* LocalProperty;            // Property: no arguments
  const sqlkit::NodeClass* PartialClusterKey;        // expressions*
  const sqlkit::NodeClass* ExecuteImmediate;         // this*, using, into
  const sqlkit::NodeClass* OpenFor;                  // this*, expression*, using
  const sqlkit::NodeClass* Explain;                  // this*
  const sqlkit::NodeClass* PartitionByHashProperty;  // Property: partition_expressions*,
                                                     // create_expressions*
  const sqlkit::NodeClass* RatioToReport;            // AggFunc: this*
};

// Registers the classes once per process (thread-safe) and returns them. Explain and
// PartitionByHashProperty enter sqlkit's node namespace, as readers find them by name.
const GaussDBNodes& gaussdb_nodes();

class CustomGaussDB : public sqlkit::Postgres {
 public:
  CustomGaussDB();
  static const sqlkit::DialectSettings& class_settings();
  // Postgres's tokenizer tables with the GaussDB keywords, and RENAME no longer a command.
  static const sqlkit::Tokenizer& class_tokenizer();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
  std::unique_ptr<sqlkit::Generator> make_generator(
      const sqlkit::GeneratorOptions& options = {}) const override;
};

// Registers "customgaussdb" with sqlkit's dialect registry (with the procedural and GaussDB node
// classes), once per process; safe from any thread.
void register_gaussdb_dialect();

}  // namespace ostrel::lineage::parser::dialects
