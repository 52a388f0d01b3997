#pragma once
// The connectors by name: each reads one engine family's catalog into a harvest.
#include <filesystem>
#include <string>
#include <string_view>

#include "ostrel/catalog/models/constraint_type.hpp"
#include "ostrel/ingestion/core/config.hpp"
#include "ostrel/ingestion/core/connectors/harvest_builder.hpp"

namespace ostrel::ingestion::core {

struct ConnectorOptions {
  std::string prefix{};                // the data source's FQN prefix
  std::filesystem::path local_root{};  // database files must lie inside it
  int timeout_seconds = 10;
};

// Reads the source's whole catalog; throws MissingKey "No ingestion connector for '<name>'" for a
// connector name no family has, and the driver's error when the source cannot be read.
Harvest read_source(const SourceConfig& source, const ConnectorOptions& options);

// The namespace layers of a connector's FQNs follow this dialect.
std::string_view hierarchy_dialect(std::string_view connector);

void read_sqlite(const SourceConfig& source, const ConnectorOptions& options,
                 HarvestBuilder& builder);
void read_postgresql(const SourceConfig& source, const ConnectorOptions& options,
                     HarvestBuilder& builder);
void read_mysql(const SourceConfig& source, const ConnectorOptions& options,
                HarvestBuilder& builder);

// The query of a CREATE VIEW text: everything after its first AS outside quotes and brackets.
std::string view_query_of(std::string_view create_view);

// The kind of a constraint as a catalog's constraint_type column names it; kinds other than the
// keys and UNIQUE are read as checks.
inline catalog::ConstraintType constraint_type_of(std::string_view text) {
  if (text == "PRIMARY KEY") return catalog::ConstraintType::PRIMARY_KEY;
  if (text == "FOREIGN KEY") return catalog::ConstraintType::FOREIGN_KEY;
  if (text == "UNIQUE") return catalog::ConstraintType::UNIQUE;
  return catalog::ConstraintType::CHECK;
}

}  // namespace ostrel::ingestion::core
