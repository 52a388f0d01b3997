#pragma once
// A ClickHouse server through its HTTP interface: each statement is one request whose answer
// comes back as compact JSON with the result's column names.
#include <memory>
#include <optional>
#include <string>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/catalog/providers/catalog_connection.hpp"

namespace ostrel::server::quality {

// The user and password travel as request headers and the database as an encoded parameter.
std::unique_ptr<catalog::providers::CatalogConnection> open_clickhouse_http(
    const catalog::DataSource& ds, const std::optional<std::string>& password, int connect_seconds,
    int query_seconds);

}  // namespace ostrel::server::quality
