/*
 * Opens a connection to a data source in the way its engine needs and builds the engine-specific
 * pieces of SQL for it. open_probe_client chooses by the source's type; each helper writes the
 * host, credentials and time limits into an address for the client and returns it with the
 * ProbeEngine tag. Callers pass that tag on to quote_identifier and then hours_since_newest, so
 * that the SQL matches the connection.
 */
#include "ostrel/server/quality/probe_client.hpp"

#include <filesystem>

#include "ostrel/catalog/providers/soci/soci_connection.hpp"
#include "ostrel/server/quality/clickhouse_http.hpp"
#include "ostrel/server/quality/connection_url.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/paths.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::server::quality {
namespace {

namespace fs = std::filesystem;
using catalog::DataSourceType;
using catalog::providers::soci_quoted_value;
using catalog::providers::SociBackend;
using catalog::providers::SociCatalogConnection;

// Resolves the path first, then checks it, then opens it. The path put in the address is the
// resolved one that was checked, not the text of the data source. The user and password of the
// source play no part.
ProbeClient open_sqlite(const catalog::DataSource& ds, const ProbeTimeouts& timeouts) {
  const fs::path data = fs::weakly_canonical(runtime::data_dir());
  // A relative path counts from the working directory. Resolving removes ".." and follows links,
  // so a link inside the data directory that leads elsewhere is compared by its target. The weak
  // form also accepts a path that does not exist, which the file check below then reports.
  const fs::path file = fs::weakly_canonical(fs::absolute(ds.database));
  if (!is_below(file, data)) throw InternalError("Path outside the data directory");
  if (!fs::is_regular_file(file)) throw InternalError("unable to open database file");
  // The path stands between double quotes in the address, so a quote inside it would end the value
  // early.
  if (file.string().find('"') != std::string::npos) {
    throw InternalError("unsupported character in the database path");
  }
  // Read-only opening never creates the file; the path comes last, quoted, so blanks in it
  // start no other option.
  const std::string address = "readonly=true timeout=" + std::to_string(timeouts.query_seconds) +
                              " db=\"" + file.string() + "\"";
  return {ProbeEngine::SQLITE,
          std::make_unique<SociCatalogConnection>(SociBackend::SQLITE3, address, "")};
}

// The limits travel as server options: 60 query seconds become "statement_timeout=60000", as the
// server counts in milliseconds, and transactions start read-only by default. The blanks and "="
// inside that one value must be encoded. percent_encode is used rather than quote_plus because
// libpq does not turn "+" back into a blank.
ProbeClient open_postgresql(const catalog::DataSource& ds,
                            const std::optional<std::string>& password,
                            const ProbeTimeouts& timeouts) {
  // A URI whose every value is a percent-encoded query parameter: the client's own splitting of
  // the text at blanks and quotes then leaves it whole, and libpq decodes each value apart.
  std::string address =
      "postgresql://?host=" + percent_encode(ds.host.empty() ? LOCAL_HOST : ds.host) +
      "&port=" + port_or(ds.port, 5432) +
      "&connect_timeout=" + std::to_string(timeouts.connect_seconds) + "&options=" +
      percent_encode("-c statement_timeout=" + std::to_string(timeouts.query_seconds * 1000) +
                     " -c default_transaction_read_only=on");
  // Empty fields are left out rather than sent empty, so libpq applies its own defaults for them.
  if (!ds.database.empty()) address += "&dbname=" + percent_encode(ds.database);
  if (ds.username && !ds.username->empty()) address += "&user=" + percent_encode(*ds.username);
  if (password && !password->empty()) address += "&password=" + percent_encode(*password);
  return {ProbeEngine::POSTGRESQL, std::make_unique<SociCatalogConnection>(
                                       SociBackend::POSTGRESQL, address, password.value_or(""))};
}

// Writes blank-separated key=value pairs. Texts from the data source pass through
// soci_quoted_value, while the port and time limits are numbers and need no quoting. An empty
// database, user or password is left out.
ProbeClient open_mysql(const catalog::DataSource& ds, const std::optional<std::string>& password,
                       const ProbeTimeouts& timeouts) {
  // The client library takes "localhost" for its socket file; the local server is reached over
  // TCP instead, at the port the data source names.
  const std::string host = ds.host.empty() || ds.host == LOCAL_HOST ? "127.0.0.1" : ds.host;
  std::string address = "host=" + soci_quoted_value(host) + " port=" + port_or(ds.port, 3306) +
                        " connect_timeout=" + std::to_string(timeouts.connect_seconds) +
                        " read_timeout=" + std::to_string(timeouts.query_seconds);
  if (!ds.database.empty()) address += " db=" + soci_quoted_value(ds.database);
  if (ds.username && !ds.username->empty()) address += " user=" + soci_quoted_value(*ds.username);
  if (password && !password->empty()) address += " password=" + soci_quoted_value(*password);
  return {ProbeEngine::MYSQL, std::make_unique<SociCatalogConnection>(SociBackend::MYSQL, address,
                                                                      password.value_or(""))};
}

}  // namespace

// The types handled here are fewer than those build_url has a form for: DuckDB, for one, has a URL
// but ends in the exception below.
ProbeClient open_probe_client(const catalog::DataSource& ds,
                              const std::optional<std::string>& password,
                              const ProbeTimeouts& timeouts) {
  switch (ds.type) {
    case DataSourceType::SQLITE:
      return open_sqlite(ds, timeouts);
    case DataSourceType::POSTGRESQL:
      return open_postgresql(ds, password, timeouts);
    case DataSourceType::MYSQL:
      return open_mysql(ds, password, timeouts);
    case DataSourceType::CLICKHOUSE:
      return {ProbeEngine::CLICKHOUSE,
              open_clickhouse_http(ds, password, timeouts.connect_seconds, timeouts.query_seconds)};
    default:
      throw InternalError("no database client for " + std::string(catalog::to_string(ds.type)) +
                          " data sources");
  }
}

// Takes one name, not a dotted path: "main.orders" would come back as a single identifier, so each
// part has to be quoted apart.
std::string quote_identifier(ProbeEngine engine, std::string_view name) {
  if (engine == ProbeEngine::MYSQL || engine == ProbeEngine::CLICKHOUSE) {
    // MySQL doubles a backtick inside the name; ClickHouse escapes it, and a backslash, with a
    // backslash.
    std::string out = "`";
    for (char c : name) {
      // For MySQL a`b becomes `a``b`.
      if (engine == ProbeEngine::MYSQL && c == '`') out += '`';
      // For ClickHouse a`b\c becomes `a\`b\\c`. The backslash needs its own escape, or it would
      // swallow the character after it.
      if (engine == ProbeEngine::CLICKHOUSE && (c == '`' || c == '\\')) out += '\\';
      out += c;
    }
    return out + "`";
  }
  std::string out = "\"";
  for (char c : name) {
    // SQLite and PostgreSQL: a"b becomes "a""b".
    if (c == '"') out += c;
    out += c;
  }
  return out + "\"";
}

// Returns an SQL expression, not a value. The column goes in as it stands, so it must come from
// quote_identifier for the same engine. A newest value in the future gives a negative number. On
// an empty table MAX is NULL in SQLite, MySQL and PostgreSQL, and so is the whole expression.
std::string hours_since_newest(ProbeEngine engine, const std::string& column) {
  switch (engine) {
    case ProbeEngine::SQLITE:
      // julianday counts days, so half a day gives 0.5 * 24.0 = 12 hours.
      return "(julianday('now') - julianday(MAX(" + column + "))) * 24.0";
    case ProbeEngine::MYSQL:
      // Microseconds per hour: 90 minutes are 5400000000, which gives 1.5.
      return "TIMESTAMPDIFF(MICROSECOND, MAX(" + column + "), NOW(6)) / 3600000000.0";
    case ProbeEngine::CLICKHOUSE:
      return "dateDiff('second', MAX(" + column + "), now()) / 3600.0";
    case ProbeEngine::POSTGRESQL:
      // PostgreSQL uses the return after the switch, which also gives the function a result on
      // every path.
      break;
  }
  return "EXTRACT(EPOCH FROM (NOW() - MAX(" + column + "))) / 3600.0";
}

}  // namespace ostrel::server::quality
