#pragma once
// Connections to users' databases through SOCI. Every value a client gives is quoted into the
// connection string, so it can never add an option of its own.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/catalog/providers/catalog_connection.hpp"
#include "ostrel/ingestion/core/config.hpp"

namespace ostrel::ingestion::core {

using catalog::providers::CatalogConnection;
using catalog::providers::CatalogRow;

std::shared_ptr<CatalogConnection> open_postgresql(const SourceConfig& source, int timeout_seconds);
std::shared_ptr<CatalogConnection> open_mysql(const SourceConfig& source, int timeout_seconds);
// An empty path opens an in-memory database. Read-only connections never create the file.
std::shared_ptr<CatalogConnection> open_sqlite(const std::filesystem::path& path, bool read_only,
                                               int timeout_seconds);

// All rows of one statement whose "?" markers take `values`, in order.
std::vector<CatalogRow> query_rows(CatalogConnection& connection, const std::string& sql,
                                   std::vector<std::string> values = {});

// The text of a value, empty for NULL.
inline std::string text_of(const CatalogRow& row, std::size_t index) {
  return index < row.size() && row[index] ? *row[index] : std::string();
}

}  // namespace ostrel::ingestion::core
