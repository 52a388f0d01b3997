#include "ostrel/ingestion/core/connectors/connections.hpp"

#include <soci/soci.h>

#include "ostrel/catalog/providers/soci/soci_connection.hpp"
#include "ostrel/util/errors.hpp"

extern "C" {
soci::backend_factory const* factory_sqlite3();
soci::backend_factory const* factory_postgresql();
soci::backend_factory const* factory_mysql();
}

namespace ostrel::ingestion::core {
namespace {

using catalog::providers::SociCatalogConnection;

std::string or_empty(const std::optional<std::string>& value) { return value.value_or(""); }

// The driver's own message, with the secret cut out should the driver ever echo it.
std::string scrubbed(std::string message, const std::optional<std::string>& secret) {
  if (!secret || secret->empty()) return message;
  for (std::size_t at = message.find(*secret); at != std::string::npos;
       at = message.find(*secret, at)) {
    message.replace(at, secret->size(), "***");
  }
  return message;
}

std::shared_ptr<CatalogConnection> open_session(const soci::backend_factory& factory,
                                                const std::string& options,
                                                const std::optional<std::string>& secret) {
  try {
    return std::make_shared<SociCatalogConnection>(
        std::make_unique<soci::session>(factory, options));
  } catch (const std::exception& error) {
    throw RuntimeError(scrubbed(error.what(), secret));
  }
}

// The common network options; an empty host is left to the client library's default.
std::string network_options(const SourceConfig& source, std::string_view database_key,
                            std::string_view user_key) {
  std::string out;
  if (!source.host.empty()) out += "host=" + quoted_option(source.host) + " ";
  if (source.port > 0) out += "port=" + std::to_string(source.port) + " ";
  out += std::string(database_key) + "=" + quoted_option(source.database) + " ";
  out += std::string(user_key) + "=" + quoted_option(or_empty(source.username)) + " ";
  out += "password=" + quoted_option(or_empty(source.password));
  return out;
}

}  // namespace

std::string quoted_option(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  out += '\'';
  return out;
}

std::shared_ptr<CatalogConnection> open_postgresql(const SourceConfig& source,
                                                   int timeout_seconds) {
  const std::string options = network_options(source, "dbname", "user") +
                              " connect_timeout=" + std::to_string(timeout_seconds);
  return open_session(*factory_postgresql(), options, source.password);
}

std::shared_ptr<CatalogConnection> open_mysql(const SourceConfig& source, int timeout_seconds) {
  const std::string seconds = std::to_string(timeout_seconds);
  const std::string options = network_options(source, "db", "user") +
                              " connect_timeout=" + seconds + " read_timeout=" + seconds +
                              " write_timeout=" + seconds;
  return open_session(*factory_mysql(), options, source.password);
}

std::shared_ptr<CatalogConnection> open_sqlite(const std::filesystem::path& path, bool read_only,
                                               int timeout_seconds) {
  const std::string text = path.empty() ? ":memory:" : path.string();
  // SOCI's SQLite options take a double-quoted value with no escape.
  if (text.find('"') != std::string::npos) throw ValueError("Unsupported database file name");
  std::string options = "db=\"" + text + "\" timeout=" + std::to_string(timeout_seconds);
  if (read_only && !path.empty()) options += " readonly=1 nocreate=1";
  return open_session(*factory_sqlite3(), options, std::nullopt);
}

std::vector<CatalogRow> query_rows(CatalogConnection& connection, const std::string& sql,
                                   std::vector<std::string> values) {
  auto cursor = connection.cursor();
  cursor->execute({.sql = sql, .values = std::move(values)});
  std::vector<CatalogRow> rows = cursor->fetch_all();
  cursor->close();
  return rows;
}

}  // namespace ostrel::ingestion::core
