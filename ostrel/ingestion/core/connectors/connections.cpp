/*
 * Opens PostgreSQL, MySQL and SQLite connections through SOCI and runs queries on them. Each
 * opener writes its settings into one option string and hands it to a shared helper that makes the
 * connection object. The two network databases share the building of host, port, database, user
 * and password and differ in the database key and the timeouts.
 */
#include "ostrel/ingestion/core/connectors/connections.hpp"

#include "ostrel/catalog/providers/soci/soci_connection.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::ingestion::core {
namespace {

using catalog::providers::SociCatalogConnection;

std::string or_empty(const std::optional<std::string>& value) { return value.value_or(""); }

std::shared_ptr<CatalogConnection> open_session(catalog::providers::SociBackend backend,
                                                const std::string& options,
                                                const std::optional<std::string>& secret) {
  return std::make_shared<SociCatalogConnection>(backend, options, secret.value_or(""));
}

// The common network options; an empty host is left to the client library's default.
std::string network_options(const SourceConfig& source, std::string_view database_key,
                            std::string_view user_key) {
  std::string out;
  if (!source.host.empty())
    out += "host=" + catalog::providers::soci_quoted_value(source.host) + " ";
  // Zero, the default of the settings, means no port was given and leaves the choice to the client
  // library.
  if (source.port > 0) out += "port=" + std::to_string(source.port) + " ";
  // Database, user and password are written even when empty, unlike host and port. Quoting keeps a
  // value with blanks from being read as several options.
  out += std::string(database_key) + "=" + catalog::providers::soci_quoted_value(source.database) +
         " ";
  out += std::string(user_key) + "=" +
         catalog::providers::soci_quoted_value(or_empty(source.username)) + " ";
  // Ends without a blank, so callers must begin what they append with one.
  out += "password=" + catalog::providers::soci_quoted_value(or_empty(source.password));
  return out;
}

}  // namespace

std::shared_ptr<CatalogConnection> open_postgresql(const SourceConfig& source,
                                                   int timeout_seconds) {
  const std::string options = network_options(source, "dbname", "user") +
                              " connect_timeout=" + std::to_string(timeout_seconds);
  return open_session(catalog::providers::SociBackend::POSTGRESQL, options, source.password);
}

std::shared_ptr<CatalogConnection> open_mysql(const SourceConfig& source, int timeout_seconds) {
  const std::string seconds = std::to_string(timeout_seconds);
  // The one timeout bounds connecting and also each read and write; for PostgreSQL it bounds only
  // connecting.
  const std::string options = network_options(source, "db", "user") +
                              " connect_timeout=" + seconds + " read_timeout=" + seconds +
                              " write_timeout=" + seconds;
  return open_session(catalog::providers::SociBackend::MYSQL, options, source.password);
}

std::shared_ptr<CatalogConnection> open_sqlite(const std::filesystem::path& path, bool read_only,
                                               int timeout_seconds) {
  // An empty path opens a database in memory that ends with its connection.
  const std::string text = path.empty() ? ":memory:" : path.string();
  // SOCI's SQLite options take a double-quoted value with no escape.
  if (text.find('"') != std::string::npos) throw InvalidValue("Unsupported database file name");
  std::string options = "db=\"" + text + "\" timeout=" + std::to_string(timeout_seconds);
  // read_only has no effect on a database in memory, which has no existing file to open. For a
  // file, nocreate makes a missing one an error.
  if (read_only && !path.empty()) options += " readonly=1 nocreate=1";
  return open_session(catalog::providers::SociBackend::SQLITE3, options, std::nullopt);
}

std::vector<CatalogRow> query_rows(CatalogConnection& connection, const std::string& sql,
                                   std::vector<std::string> values) {
  auto cursor = connection.cursor();
  cursor->execute({.sql = sql, .values = std::move(values)});
  // All rows are copied out before the cursor is closed, so the whole result is held in memory.
  std::vector<CatalogRow> rows = cursor->fetch_all();
  cursor->close();
  return rows;
}

}  // namespace ostrel::ingestion::core
