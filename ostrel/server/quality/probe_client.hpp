#pragma once
// The database clients the quality checker probes tables through: SOCI for SQLite files and
// PostgreSQL and MySQL/MariaDB servers, HTTP for ClickHouse. Connections are made from the data
// source's fields, each handed to the client as its own quoted value, never from the URL text.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/catalog/providers/catalog_connection.hpp"

namespace ostrel::server::quality {

enum class ProbeEngine { SQLITE, POSTGRESQL, MYSQL, CLICKHOUSE };

struct ProbeTimeouts {
  int connect_seconds = 10;
  int query_seconds = 60;
};

struct ProbeClient {
  ProbeEngine engine;
  std::unique_ptr<catalog::providers::CatalogConnection> connection;
};

// Opens one connection that only reads. InternalError for a kind without a client here, for a
// SQLite file outside the data directory, and for a failed connection (the client's reason,
// without the password).
ProbeClient open_probe_client(const catalog::DataSource& ds,
                              const std::optional<std::string>& password,
                              const ProbeTimeouts& timeouts = {});

// A delimited identifier in the engine's own form, its quote character doubled.
std::string quote_identifier(ProbeEngine engine, std::string_view name);

// Hours from the newest value of `column` (already quoted) to the database's current time.
std::string hours_since_newest(ProbeEngine engine, const std::string& column);

}  // namespace ostrel::server::quality
